// One play frame (GameFrame then Present) and its copy floor: the same
// rectangles copied row by row without the key test, then one memcpy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "game/flow/variables.h"
#include "play_frame.h"
#include "hostcore/hostcore.h"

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

// The same frame once an animation frame (60 a second), as a host shows
// them: the time between lets the caches go cold, as the page's frames in
// tests/browser/bench.mjs find them. Only the frame is timed.
void BM_PlayFrameEveryAnimationFrame(benchmark::State& state) {
    StartPlayFrame();
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
        auto start = std::chrono::steady_clock::now();
        ResetPlayFrame();
        RunPlayFrame();
        benchmark::DoNotOptimize(backBuffer[0]);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (gameState != 50 || ballState != 1) state.SkipWithError("the frame left play or lost the ball");
}
BENCHMARK(BM_PlayFrameEveryAnimationFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// The play frame with run-ahead (1 or 2 frames): the frame, then the core's
// snapshot, the frames run ahead and the restore, as a host with
// --run-ahead N pays for each frame (without the window's picture).
void BM_RunAheadFrame(benchmark::State& state) {
    StartPlayFrame();
    hostcore::Reset();
    hostcore::Settings settings;
    settings.runAhead = static_cast<int>(state.range(0));
    // The loop reports a frame at its next poll, which this one has not:
    // the frames run ahead right here instead.
    settings.runAheadWhenShown = true;
    hostcore::Start(nullptr, settings, 0);
    for (auto _ : state) {
        ResetPlayFrame();
        RunPlayFrame();
        hostcore::RunAhead();
        benchmark::DoNotOptimize(backBuffer[0]);
    }
    hostcore::Reset();
    if (gameState != 50 || ballState != 1) state.SkipWithError("the frame left play or lost the ball");
}
BENCHMARK(BM_RunAheadFrame)->Arg(1)->Arg(2);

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
