// Where the 240 x 320 display sits in a window of any size, and how window
// pixels map back to display pixels. Pure arithmetic, no SDL.
#pragma once

#include <algorithm>

#include "hostcore/screen.h"

namespace desktop {

constexpr int displayWidth = hostcore::width;
constexpr int displayHeight = hostcore::height;
constexpr int maxDefaultScale = 3;

struct Placement {
    int x, y, width, height;  // the picture inside the output, in output pixels
};

// The largest whole scale at which the display fits the given area, at most
// maxDefaultScale and never below 1.
inline int FittingScale(int areaWidth, int areaHeight) {
    int s = std::min(areaWidth / displayWidth, areaHeight / displayHeight);
    return std::clamp(s, 1, maxDefaultScale);
}

// The picture scaled by the largest whole number that fits and centred, the
// rest letterboxed. An output smaller than the display gets the largest
// picture of the right shape instead, so something is still seen.
inline Placement Place(int outputWidth, int outputHeight) {
    int s = std::min(outputWidth / displayWidth, outputHeight / displayHeight);
    int w, h;
    if (s >= 1) {
        w = displayWidth * s;
        h = displayHeight * s;
    } else if (outputWidth * displayHeight <= outputHeight * displayWidth) {
        w = std::max(outputWidth, 1);
        h = std::max(w * displayHeight / displayWidth, 1);
    } else {
        h = std::max(outputHeight, 1);
        w = std::max(h * displayWidth / displayHeight, 1);
    }
    return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

// An output pixel as a display pixel. The stylus cannot leave the device's
// screen, so a point over the letterbox (or outside the window, while the
// button is held) lands on the nearest display edge.
inline void ToDisplay(const Placement& p, int outX, int outY, int* x, int* y) {
    auto map = [](int v, int origin, int size, int span) {
        long d = static_cast<long>(v - origin) * span;
        long q = d >= 0 ? d / size : -((-d + size - 1) / size);  // floor
        return static_cast<int>(std::clamp<long>(q, 0, span - 1));
    };
    *x = map(outX, p.x, p.width, displayWidth);
    *y = map(outY, p.y, p.height, displayHeight);
}

}  // namespace desktop
