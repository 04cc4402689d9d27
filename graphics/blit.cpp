// The blitter: destination fully clipped, source trusted to the caller.
#include "blit.h"

#include "flow/variables.h"

void BlitTransparent(uint16_t* destination, int x, int y, int width, int height, int destinationWidth,
                     int destinationHeight, const uint16_t* source, int sourceX, int sourceY, int sourceWidth,
                     int /*sourceHeight*/) {
    if (!destination || !source) return;
    // The clip sums in 64 bits: near the ends of the int range a 32-bit sum
    // would wrap and the clip would let writes past the surface through.
    using Wide = long long;
    Wide skipLeft = x < 0 ? -Wide{x} : 0;
    Wide skipTop = y < 0 ? -Wide{y} : 0;
    Wide lastX = Wide{x} + width - 1, lastY = Wide{y} + height - 1;
    Wide skipRight = lastX >= destinationWidth ? lastX - (destinationWidth - 1) : 0;
    Wide skipBottom = lastY >= destinationHeight ? lastY - (destinationHeight - 1) : 0;
    if (skipLeft >= width - skipRight || skipTop >= height - skipBottom) return;
    // What is left lies inside the destination, so it fits in an int again.
    int first = static_cast<int>(skipLeft), last = static_cast<int>(width - skipRight);  // columns, last exclusive
    int top = static_cast<int>(skipTop), bottom = static_cast<int>(height - skipBottom);  // rows, bottom exclusive
    int sourceBase = sourceX + sourceY * sourceWidth;
    for (int r = top; r < bottom; ++r) {
        const uint16_t* __restrict from = source + r * sourceWidth + sourceBase + first;
        uint16_t* __restrict to = destination + (y + r) * destinationWidth + (x + first);
        // A key pixel stores the destination's own value back: the same picture,
        // but a loop without a branch, which the compiler turns into vector code.
        for (int c = 0; c < last - first; ++c) {
            uint16_t p = from[c];
            to[c] = p != 0 ? p : to[c];
        }
    }
}

void BlitBackground(int x, int y) {
    BlitTransparent(backBuffer, x, y, 240, 320, 240, 320, BackgroundSurface, 0, 0, 240, 320);
}

void BlitSheet(int x, int y, int width, int height, int sourceX, int sourceY) {
    BlitTransparent(backBuffer, x, y, width, height, 240, 320, SpriteSheet, sourceX, sourceY, 1000, 480);
}

void BlitPanel(int x, int y, int width, int height, int sourceX, int sourceY) {
    BlitTransparent(backBuffer, x, y, width, height, 240, 320, PanelSheet, sourceX, sourceY, 240, 370);
}
