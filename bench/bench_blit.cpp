// The blitter alone on the workload of one play frame: full-screen backdrop,
// 80 bricks, paddle, ball, 5 items, score label and 5 digits, lives.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "game/flow/variables.h"
#include "graphics/blit.h"
#include "graphics/surfaces.h"
#include "device/headless/headless.h"
#include "device/device.h"

namespace {

void PlayBlits() {
    BlitSheet(0, 0, PlayfieldBackdrop);
    BlitSheet(20, 273, QuitIcon);
    BlitPanel(60, 270, ScoreLabel);
    for (int i = 0; i < 5; ++i) BlitPanel(106 + 10 * i, 269, ScoreDigit(i + 3));
    BlitSheet(81, 250, PaddleFrame(657, 0));
    for (int k = 0; k < 5; ++k) BlitSheet(20 + 45 * k, 170, ItemCapsule(k));
    BlitSheet(116, 200, BallSkin(0));
    for (int cell = 0; cell < 80; ++cell)
        BlitSheet(4 + 29 * (cell % 8), 3 + 15 * (cell / 8), BrickTile(1 + cell % 7));
    BlitSheet(174, 268, LivesLabel);
    BlitSheet(208, 268, LivesDigit(30));
}

void BM_PlayFrameBlits(benchmark::State& state) {
    headless::Reset();
    ResetGameVariables();
    LoadImages();
    for (auto _ : state) {
        std::fill(std::begin(backBuffer), std::end(backBuffer), uint16_t{0});
        PlayBlits();
        benchmark::DoNotOptimize(backBuffer[0]);
    }
}
BENCHMARK(BM_PlayFrameBlits);

// The backdrop alone: 76,800 keyed pixels, the bulk of the frame.
void BM_BackdropBlit(benchmark::State& state) {
    headless::Reset();
    ResetGameVariables();
    LoadImages();
    for (auto _ : state) {
        BlitSheet(0, 0, PlayfieldBackdrop);
        benchmark::DoNotOptimize(backBuffer[0]);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 240 * 320);
}
BENCHMARK(BM_BackdropBlit);

}  // namespace
