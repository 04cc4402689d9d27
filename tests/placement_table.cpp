// The host core's placement over a table of output sizes, one line each
// ("W H PW PH x y width height"), for the page's copy to be held to
// (tests/node/placement.mjs).
#include <cstdio>

#include "hostcore/placement.h"

int main() {
    const int sizes[] = {1, 2, 50, 119, 120, 239, 240, 241, 319, 320, 321, 479, 480, 481, 640, 700, 720, 959,
                         960, 1024, 1080, 1366, 1920, 2220, 3840};
    for (int pictureHeight : {hostcore::height, hostcore::height + 20})
        for (int w : sizes)
            for (int h : sizes) {
                hostcore::Placement p = hostcore::Place(w, h, hostcore::width, pictureHeight);
                std::printf("%d %d %d %d %d %d %d %d\n", w, h, hostcore::width, pictureHeight, p.x, p.y, p.width, p.height);
            }
    return 0;
}
