// Display output: the back buffer copied through the display's own pitches.
#include <cstring>

#include "flow/variables.h"
#include "shell.h"

void Present() {
    uint16_t* frame = static_cast<uint16_t*>(GXBeginDraw());
    if (!frame) return;
    // Byte pitches to pixel steps; either may be negative.
    int xStep = displayProps.cbxPitch / 2;
    int yStep = displayProps.cbyPitch / 2;
    if (displayProps.cBPP == 16) {
        for (int y = 0; y < 320; ++y) {
            // Offsets, not moving pointers: a negative pitch would step before the row's start.
            long row = static_cast<long>(y) * yStep;
            const uint16_t* from = backBuffer + y * 240;
            if (xStep == 1) {
                // Neighbouring pixels are neighbours in memory: the row is one copy.
                std::memcpy(frame + row, from, 240 * sizeof(uint16_t));
                continue;
            }
            for (int x = 0; x < 240; ++x) frame[row + static_cast<long>(x) * xStep] = from[x];
        }
    }
    GXEndDraw();
}
