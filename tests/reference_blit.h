// The colour-keyed copy pixel by pixel, as plainly as it can be written: the
// yardstick the blitter's faster loops are held to, bit for bit.
#pragma once

#include <cstdint>

inline void ReferenceBlit(uint16_t* destination, int x, int y, int width, int height, int destinationWidth,
                          int destinationHeight, const uint16_t* source, int sourceX, int sourceY, int sourceWidth) {
    for (long long r = 0; r < height; ++r)
        for (long long c = 0; c < width; ++c) {
            long long dx = x + c, dy = y + r;
            if (dx < 0 || dy < 0 || dx >= destinationWidth || dy >= destinationHeight) continue;
            uint16_t p = source[(sourceY + r) * sourceWidth + sourceX + c];
            if (p != 0) destination[dy * destinationWidth + dx] = p;
        }
}
