// The title screen: new-game reset, artwork and menu, progress read.
#include "buttons.h"
#include "flow.h"
#include "game.h"
#include "game/play/play.h"
#include "graphics/atlas.h"
#include "graphics/blit.h"
#include "game/score/score.h"
#include "states.h"
#include "variables.h"

namespace {

// Runs on every title frame, so the play variables stay at their new-game
// values for as long as the title is shown.
void NewGameReset() {
    PutBallOnPaddle();
    bricksBroken = 0;
    hardHitCount = 0;
    paddleSize = 0;
    paddleAnim = 0;
    paddleSpriteX = PaddleNormalFrameX;
    ballMode = 0;
    ballSkinChange = 0;
    MoveAllItems(300, 100);  // the parking place
    lives = 3;
    ScoreReset();
    bonusCounter = 0;
}

}  // namespace

void TitleFrame() {
    NewGameReset();
    BlitBackground(0, 0);
    BlitSheet(89, 229, MenuStart);
    BlitSheet(89, 246, MenuOption);
    BlitSheet(89, 263, MenuExit);
    LoadProgress(progressPath);
    if (Tapped(StartButton)) gameState = SetupState(1);
    if (Tapped(OptionButton)) gameState = OptionState;
    if (Tapped(ExitButton)) {
        bonusCounter = 0;
        ScoreReset();
        // The stage of the last game of this run, or stage 1's before any stage.
        SaveStageReached();
        game.quit = 1;
    }
}
