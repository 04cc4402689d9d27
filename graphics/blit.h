// The colour-keyed blitter and its three entry points onto the back buffer.
#pragma once

#include <cstdint>

#include "atlas.h"

// Copies a width x height rectangle from source (sx, sy) to destination (x, y),
// clipped to the destination; source pixels of value 0 are skipped. The
// source is trusted to hold the rectangle: sourceHeight completes the
// routine's twelve arguments but is not consulted.
void BlitTransparent(uint16_t* destination, int x, int y, int width, int height, int destinationWidth,
                     int destinationHeight, const uint16_t* source, int sourceX, int sourceY, int sourceWidth,
                     int sourceHeight);

void BlitBackground(int x, int y);
void BlitSheet(int x, int y, int width, int height, int sourceX, int sourceY);
void BlitPanel(int x, int y, int width, int height, int sourceX, int sourceY);

// An atlas rectangle drawn at (x, y) with its sheet's entry point.
inline void BlitSheet(int x, int y, const SpriteRect& r) { BlitSheet(x, y, r.width, r.height, r.x, r.y); }
inline void BlitPanel(int x, int y, const SpriteRect& r) { BlitPanel(x, y, r.width, r.height, r.x, r.y); }
