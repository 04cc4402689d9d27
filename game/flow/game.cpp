// The frame driver: clear, then the handler of the current state.
#include "game.h"

#include <algorithm>

#include "flow.h"
#include "game/play/play.h"
#include "game/score/score.h"
#include "states.h"
#include "variables.h"

Game game;

Game::~Game() {}

namespace {

// The play state: its sections in the order the game runs them. Sprites are
// drawn before anything moves, so they show where the last frame left them.
// The steps marked "->" can leave play; the rest of the frame still runs.
void PlayFrame() {
    DrawHudFirst();                             // 1: backdrop, quit icon, score
    DrawPaddle();                               // 2: paddle and its size animation
    DrawItems();                                // 3: item capsules
    DrawBall();                                 // 4: ball
    ClampStylus();                              // 5: stylus clamp of the normal paddle
    if (ballState == 0) {                       // 6: held ball
        LivesStep();                            //    game-over wait, lives cap -> title
        HeldBallStep();                         //    launch test (may launch), bricks, placement
    }
    if (ballState == 1) {                       // 7: flight, also in the launch frame, which
        LivesStep();                            //    so counts the game-over wait twice -> title
        AdvanceWall();                          //    field descent unless frozen
        TickPlayTime();                         //    play time
        EndStageByFieldOrTime();                //    field at the paddle or time up -> next stage
        FlightStep();                           //    freeze, skin, paddle, move, ramp, loss, edges
    }
    BuildPaddleRects();                         // 8: reach, segments, pickup rectangle
    BuildPaddleProbe();                         // 9: paddle probe...
    if (ballState == 1) CollidePaddle();        //    ...and the paddle-ball test
    BuildBrickProbes();                         // 10: brick probes...
    BuildItemRects();                           //     ...and item rectangles
    CollideHardBricks();                        // 11: hard bricks, both ball modes
    if (ballMode == 0) CollideColouredBricks(); // 12: coloured bricks, normal ball
    if (ballMode == 1) CollideThroughBricks();  // 13: coloured bricks, through ball
    StageScript();                              // 14: banner, item releases, clear -> next stage
    DrawBricks();                               // 15: brick field
    CollectItems();                             // 16: item pickups
    DrawHudSecond();                            // 17: lives caption and digit...
    TestQuitButton();                           //     ...and the quit icon's tap
    if (quitDialog == 1) QuitDialog();          // 18: quit dialog over the game -> title
}

}  // namespace

void BootFrame() {
    frameInterval = 25;
    gameState = TitleState;
}

void Game::GameFrame() {
    // Black is also the colour key: whatever a screen leaves undrawn stays black.
    std::fill(backBuffer, backBuffer + 240 * 320, uint16_t{0});
    int state = gameState;
    if (state == BootState)
        BootFrame();
    else if (state == TitleState)
        TitleFrame();
    else if (state == OptionState)
        OptionFrame();
    else if (state == PlayState)
        PlayFrame();
    else if (IsSetupState(state))
        StageSetupFrame(StageOf(state));
    else if (state == EndingState)
        EndingFrame();
    // Any other state draws only the cleared buffer; continue never sets one.
}
