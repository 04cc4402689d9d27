// The blitter: destination fully clipped, source trusted to the caller.
#include "blit.h"

#include "flow/variables.h"

void BlitTransparent(uint16_t* destination, int x, int y, int width, int height, int destinationWidth,
                     int destinationHeight, const uint16_t* source, int sourceX, int sourceY, int sourceWidth,
                     int /*sourceHeight*/) {
    if (!destination || !source) return;
    int skipLeft = x < 0 ? -x : 0;
    int skipTop = y < 0 ? -y : 0;
    int skipRight = (x + width - 1 >= destinationWidth) ? (x + width - 1) - (destinationWidth - 1) : 0;
    int skipBottom = (y + height - 1 >= destinationHeight) ? (y + height - 1) - (destinationHeight - 1) : 0;
    int sourceBase = sourceX + sourceY * sourceWidth;
    int first = skipLeft, last = width - skipRight;  // columns drawn, last exclusive
    for (int r = skipTop; r < height - skipBottom; ++r) {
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
