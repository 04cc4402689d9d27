// The device's screen as every host sees it: its size, where the window's
// client area starts, and the client coordinates a stylus message carries.
// Plain arithmetic, no host library.
#pragma once

#include <cstdint>

#include "platform.h"

namespace screen {

constexpr int width = 240;
constexpr int height = 320;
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

}  // namespace screen
