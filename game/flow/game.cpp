// The frame driver: clear, then the handler of the current state.
#include "game.h"

#include <algorithm>

#include "flow.h"
#include "play/play.h"
#include "score/score.h"
#include "variables.h"

Game game;

Game::~Game() {}

namespace {

// The play state: its sections in the order the game runs them. Sprites are
// drawn before anything moves, so they show where the last frame left them.
void PlayFrame() {
    DrawHudFirst();                             // 1: backdrop, quit icon, score
    DrawPaddle();                               // 2: paddle and its size animation
    DrawItems();                                // 3: item capsules
    DrawBall();                                 // 4: ball
    ClampStylus();                              // 5: stylus clamp of the normal paddle
    if (ballState == 0) HeldBallStep();         // 6: held ball (may launch it)
    if (ballState == 1) FlightStep();           // 7: flight, also in the launch frame
    BuildPaddleRects();                         // 8: reach, segments, pickup rectangle
    BuildPaddleProbe();                         // 9: paddle probe...
    if (ballState == 1) CollidePaddle();        //    ...and the paddle-ball test
    BuildBrickProbes();                         // 10: brick probes...
    BuildItemRects();                           //     ...and item rectangles
    CollideHardBricks();                        // 11: hard bricks, both ball modes
    if (ballMode == 0) CollideColouredBricks(); // 12: coloured bricks, normal ball
    if (ballMode == 1) CollideThroughBricks();  // 13: coloured bricks, through ball
    StageScript();                              // 14: banner, item releases, clear
    DrawBricks();                               // 15: brick field
    CollectItems();                             // 16: item pickups
    DrawHudSecond();                            // 17: lives caption and digit...
    TestQuitButton();                           //     ...and the quit icon's tap
    if (quitDialog == 1) QuitDialog();          // 18: quit dialog over the game
}

}  // namespace

void BootFrame() {
    frameInterval = 25;
    gameState = -1;
}

void Game::GameFrame() {
    // Black is also the colour key: whatever a screen leaves undrawn stays black.
    std::fill(backBuffer, backBuffer + 240 * 320, uint16_t{0});
    int state = gameState;
    if (state == 1)
        BootFrame();
    else if (state == -1)
        TitleFrame();
    else if (state == -2)
        OptionFrame();
    else if (state == 50)
        PlayFrame();
    else if (state >= 51 && state <= 60)
        StageSetupFrame(state - 50);
    else if (state == 61)
        EndingFrame();
    // Any other state draws only the cleared buffer; continue never sets one.
}
