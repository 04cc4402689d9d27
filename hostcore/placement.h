// Where the 240 x 320 picture sits in a window of any size, at which whole
// scale a window opens, and how window pixels map back to display pixels:
// the one rule of every host that scales the picture (the desktop window,
// the Windows window, the replay window; the page's site/placement.js is
// held to it by a test). Pure arithmetic, no host library.
#pragma once

#include <algorithm>

#include "display_size.h"

namespace hostcore {

// A window opens at most this many times the display's size unless asked.
constexpr int maxStartScale = 3;

struct Placement {
    int x, y, width, height;  // the picture inside the output, in output pixels
};

// The largest whole scale at which a picture of pictureHeight rows (the
// display, or the display with a bar under it) fits the area; never below 1.
constexpr int FittingScale(int areaWidth, int areaHeight, int pictureHeight = height) {
    return std::max(1, std::min(areaWidth / width, areaHeight / pictureHeight));
}

// The scale a window opens at in a usable area: the one asked for (0: the
// largest that fits, at most maxStartScale), lowered to the largest that
// fits when the area cannot hold it, *lowered then saying so.
constexpr int StartScale(int asked, int areaWidth, int areaHeight, int pictureHeight = height, bool* lowered = nullptr) {
    int fits = FittingScale(areaWidth, areaHeight, pictureHeight);
    if (lowered) *lowered = asked > fits;
    if (asked <= 0) return std::min(fits, maxStartScale);
    return std::min(asked, fits);
}

// The picture scaled by the largest whole number that fits and centred, the
// rest letterboxed. An output smaller than the picture gets the largest
// picture of the right shape instead, so something is still seen.
constexpr Placement Place(int outputWidth, int outputHeight, int pictureWidth = width, int pictureHeight = height) {
    int s = std::min(outputWidth / pictureWidth, outputHeight / pictureHeight);
    int w = 0, h = 0;
    if (s >= 1) {
        w = pictureWidth * s;
        h = pictureHeight * s;
    } else if (outputWidth * pictureHeight <= outputHeight * pictureWidth) {
        w = std::max(outputWidth, 1);
        h = std::max(w * pictureHeight / pictureWidth, 1);
    } else {
        h = std::max(outputHeight, 1);
        w = std::max(h * pictureWidth / pictureHeight, 1);
    }
    return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

// An output pixel as a display pixel. The stylus cannot leave the device's
// screen, so a point over the letterbox (or outside the window, while the
// button is held) lands on the nearest display edge.
constexpr void ToDisplay(const Placement& p, int outX, int outY, int* x, int* y) {
    auto map = [](int v, int origin, int size, int span) {
        long d = static_cast<long>(v - origin) * span;
        long q = d >= 0 ? d / size : -((-d + size - 1) / size);  // floor
        return static_cast<int>(std::clamp<long>(q, 0, span - 1));
    };
    *x = map(outX, p.x, p.width, width);
    *y = map(outY, p.y, p.height, height);
}

}  // namespace hostcore
