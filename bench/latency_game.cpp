// Linked into brickplay_timed only: the desktop game that writes, for every
// frame it runs, when it started and when its Present returned (the window
// has its picture by then), on the monotonic clock, with the stylus and the
// paddle as the frame found them, and whether it was a frame run ahead, to
// $BRICKPLAY_LATENCY_LOG. The latency benchmark (bench/latency.py) matches
// its pointer moves against these lines.
// The calls are caught at link time (--wrap), so the game's own code and the
// shipped host stay as they are.
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "game/flow/game.h"
#include "game/flow/variables.h"
#include "hostcore/hostcore.h"
#include "shell/variables.h"

extern "C" {
void __real__ZN4Game9GameFrameEv(Game* self);
void __real__Z7Presentv();
}

namespace {

std::FILE* out = nullptr;
long long frameStart = 0;
int startStylus = 0, startPaddle = 0, startState = 0;

long long NowNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct Log {
    Log() {
        const char* path = std::getenv("BRICKPLAY_LATENCY_LOG");
        if (!path || !*path) return;
        out = std::fopen(path, "w");
        if (!out) {
            std::fprintf(stderr, "brickplay: cannot write the latency log %s\n", path);
            std::exit(1);
        }
    }
    ~Log() {
        if (out) std::fclose(out);
    }
} theLog;

}  // namespace

extern "C" {

void __wrap__ZN4Game9GameFrameEv(Game* self) {
    frameStart = NowNs();
    startStylus = stylusMoveX;
    startPaddle = paddleX;  // what this frame draws: it draws before it moves
    startState = gameState;
    __real__ZN4Game9GameFrameEv(self);
}

void __wrap__Z7Presentv() {
    __real__Z7Presentv();
    if (!out) return;
    // start_ns present_end_ns gameState stylusMoveX paddleX [ahead]
    std::fprintf(out, "%lld %lld %d %d %d%s\n", frameStart, NowNs(), startState, startStylus, startPaddle,
                 hostcore::RunningAhead() ? " ahead" : "");
    std::fflush(out);
}

}
