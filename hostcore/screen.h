// The device's screen as every host sees it: its size, where the window's
// client area starts, and the client coordinates a stylus message carries.
// Plain arithmetic, no host library.
#pragma once

#include <cstdint>

#include "device/platform.h"
#include "display_size.h"

namespace hostcore {

// The device's client area starts 20 pixels below the top of the display.
constexpr int clientTop = 20;
// The display row along which keyboard steering moves the stylus: the
// middle of the paddle's sprite cell (rows 250 to 264 in play).
constexpr int paddleLine = 257;

// A display pixel as the client coordinates a mouse message carries: y is
// 20 less, and each coordinate is packed as 16 bits, so a point above the
// client area gives the unsigned 16-bit value of a negative y.
constexpr LPARAM ClientPosition(int x, int y) {
    uint32_t packed = (static_cast<uint32_t>(x) & 0xFFFF) | ((static_cast<uint32_t>(y - clientTop) & 0xFFFF) << 16);
    return static_cast<LPARAM>(packed);
}

// An RGB565 pixel as 8-bit channels, the low bits copied from the high ones,
// so that 0x1F becomes 0xFF and a picture read back gives the same RGB565
// value.
struct Rgb {
    uint32_t r, g, b;
};
constexpr Rgb Expand(uint16_t p) {
    uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

}  // namespace hostcore
