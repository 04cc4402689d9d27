// Image surfaces: the three bitmap resources decoded into RGB565.
#pragma once

#include <cstdint>

#include "device/platform.h"

// Decodes the three bitmaps into BackgroundSurface, SpriteSheet and PanelSheet.
void LoadImages();

// Decodes bitmap resource id into destination (width x height RGB565 pixels).
// Returns 0 and leaves the destination alone when the resource is missing, is
// not an 8-bit uncompressed bottom-up bitmap, is shorter than its header says,
// or is not exactly width x height.
int DecodeBitmapResource(HINSTANCE instance, int id, uint16_t* destination, int width, int height);

// The palette entry's colour as the decoder converts it; 0 is transparent.
inline uint16_t Rgb565(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}
