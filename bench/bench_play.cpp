// One play frame with the full field of stage 9, the ball in flight and all
// five items on screen: GameFrame then Present.
#include <benchmark/benchmark.h>

#include "flow/flow.h"
#include "flow/game.h"
#include "flow/variables.h"
#include "graphics/surfaces.h"
#include "host.h"
#include "shell/shell.h"

namespace {

// The moving parts back where the frame started, so every frame is alike:
// the ball high over the paddle between the field and the items, which
// hang below the field where neither ball nor paddle reaches them.
void ResetFrame() {
    ballX = 116;
    ballY = 200;
    ballDirX = 1.0;
    ballDirY = 1.0;
    ballSpeedX = ballSpeedY = 3.0;
    for (int k = 0; k < 5; ++k) {
        itemX[k] = 20 + 45 * k;
        itemY[k] = 170;
    }
}

void BM_PlayFrame(benchmark::State& state) {
    host::Reset();
    ResetGameVariables();
    LoadImages();
    InitInstance(reinterpret_cast<HINSTANCE>(1), SW_SHOW);
    gameState = 50;
    stageCode = 59;
    LoadStage(9, bricks);
    lives = 3;
    paddleX = 120;
    paddleY = 250;
    paddleSpriteX = 657;
    stylusMoveX = 100;
    stageBannerTick = 100;
    ballState = 1;
    wallSpeed = 0.0;
    ResetFrame();
    for (auto _ : state) {
        ResetFrame();
        game.GameFrame();
        Present();
        benchmark::DoNotOptimize(backBuffer[0]);
    }
    if (gameState != 50 || ballState != 1) state.SkipWithError("the frame left play or lost the ball");
}
BENCHMARK(BM_PlayFrame);

}  // namespace
