// brickplay_frames N [XPITCH,YPITCH]: runs N play frames of the benchmark's
// frame, for counting instructions with callgrind (bench/callgrind.sh counts
// only inside RunFrames).
#include <cstdio>
#include <cstdlib>

#include "game/flow/variables.h"
#include "play_frame.h"

__attribute__((noinline)) void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        ResetPlayFrame();
        RunPlayFrame();
    }
}

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 0;
    int xPitch = 2, yPitch = 480;
    if (frames <= 0 || (argc > 2 && std::sscanf(argv[2], "%d,%d", &xPitch, &yPitch) != 2) || argc > 3) {
        std::fprintf(stderr, "usage: brickplay_frames N [XPITCH,YPITCH]  (N > 0 play frames)\n");
        return 2;
    }
    StartPlayFrame(xPitch, yPitch);
    RunFrames(frames);
    if (gameState != 50 || ballState != 1) {
        std::fprintf(stderr, "brickplay_frames: the frame left play or lost the ball\n");
        return 1;
    }
    return 0;
}
