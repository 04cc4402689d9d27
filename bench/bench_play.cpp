// One play frame (GameFrame then Present) and its copy floor: the same
// rectangles copied row by row without the key test, then one memcpy.
#include <benchmark/benchmark.h>

#include "flow/variables.h"
#include "play_frame.h"

namespace {

void BM_PlayFrame(benchmark::State& state) {
    StartPlayFrame();
    for (auto _ : state) {
        ResetPlayFrame();
        RunPlayFrame();
        benchmark::DoNotOptimize(backBuffer[0]);
    }
    if (gameState != 50 || ballState != 1) state.SkipWithError("the frame left play or lost the ball");
}
BENCHMARK(BM_PlayFrame);

void BM_PlayFrameFloor(benchmark::State& state) {
    StartPlayFrame();
    std::vector<FrameBlit> blits = PlayFrameBlits();
    if (!DrawsTheFrame(blits)) {
        state.SkipWithError("the blit list does not draw the play frame");
        return;
    }
    for (auto _ : state) {
        ResetPlayFrame();  // as the frame does, so the two differ only in their work
        RunCopyFloor(blits);
        benchmark::DoNotOptimize(backBuffer[0]);
    }
}
BENCHMARK(BM_PlayFrameFloor);

}  // namespace
