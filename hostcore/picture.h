// The picture a host shows, made in display pixels: the frame as the game
// drew it, with the core's overlay (the pause notice, the gamepad's cursor)
// over it. For hosts that scale one 240 x 320 picture by a whole number;
// every rectangle of the overlay covers whole display pixels, so the
// scaled picture is what drawing the overlay at the output's size gives.
#pragma once

#include <cstdint>

#include "hostcore.h"

namespace hostcore {

// The overlay's shapes as rectangles in display pixels, in the order they
// are drawn: the launch hint and a notice, each on a black band, the
// gamepad's cursor; then, while paused, the dimming over all of it and the
// pause notice's letters, so the pause dims everything under its words on
// every host. A host that draws at its output's size maps and paints each.
enum class Paint {
    Black,
    White,
    Dim,  // black at alpha 160 over what is there (each channel to 95/255)
};
using OverlayFill = void (*)(void* context, int x, int y, int width, int height, Paint paint);
void DrawOverlay(const Overlay& overlay, OverlayFill fill, void* context);
// A line of the host's letters (those of the pause notice, digits, / : . x N;
// others are left blank) with its top left at (left, top), each font pixel
// unit display pixels square, every letter 6 units apart, painted white.
void DrawText(const char* text, int left, int top, int unit, OverlayFill fill, void* context);

// frame: 240 x 320 RGB565, top row first; out: the same size as 0x00RRGGBB,
// with the overlay over it.
void ComposePicture(const uint16_t* frame, const Overlay& overlay, uint32_t* out);

}  // namespace hostcore
