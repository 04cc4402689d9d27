// One title frame as the loop runs it: GameFrame then Present, Present
// alone on both display layouts, and its floor: one memcpy of the buffer.
#include <benchmark/benchmark.h>

#include <cstring>

#include "game/flow/game.h"
#include "game/flow/variables.h"
#include "graphics/surfaces.h"
#include "device/headless/headless.h"
#include "device/device.h"
#include "play_frame.h"
#include "shell/shell.h"

namespace {

void StartUp(int xPitch, int yPitch) {
    headless::Reset();
    ResetGameVariables();
    device::SetRootFolder(BenchRoot());  // the title reads the progress file every frame
    headless::SetDisplayLayout(xPitch, yPitch, 16);
    InitInstance(reinterpret_cast<HINSTANCE>(1), SW_SHOW);
    LoadImages();
}

void BM_TitleFrame(benchmark::State& state) {
    StartUp(2, 480);
    game.GameFrame();  // boot
    for (auto _ : state) {
        game.GameFrame();
        Present();
        benchmark::DoNotOptimize(backBuffer[0]);
    }
    if (gameState != -1) state.SkipWithError("not on the title");
}
BENCHMARK(BM_TitleFrame);

void BM_Present(benchmark::State& state) {
    StartUp(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        Present();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 153600);
}
BENCHMARK(BM_Present)->Args({2, 480})->Args({-640, 2});

// The same draw calls around one copy of the 153,600 bytes.
void BM_PresentFloor(benchmark::State& state) {
    StartUp(2, 480);
    for (auto _ : state) {
        void* frame = GXBeginDraw();
        if (frame) std::memcpy(frame, backBuffer, sizeof backBuffer);
        GXEndDraw();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 153600);
}
BENCHMARK(BM_PresentFloor);

}  // namespace
