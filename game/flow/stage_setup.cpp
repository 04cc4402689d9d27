// The setup state of each stage: common reset, items, layout, then play.
#include "flow.h"
#include "game/play/play.h"
#include "stages.h"
#include "states.h"
#include "variables.h"

void StageSetupFrame(int stage) {
    const StageInfo& info = stageTable[stage - 1];
    stageCode = SetupState(stage);
    PutBallOnPaddle();
    ballSpeedX = ballBaseSpeedX;
    ballSpeedY = ballBaseSpeedY;
    rampTick = 0;
    ballResetFlag = 0;
    paddleSize = 0;
    paddleAnim = 0;
    paddleSpriteX = PaddleNormalFrameX;
    ballMode = 0;
    wallFrozen = 0;
    bricksBroken = 0;
    hardHitCount = 0;
    wallOffset = 0.0;
    stageBannerTick = 0;
    quitDialog = 0;
    dialogCountdown = 0;
    dialogDigitRow = 0;
    // Only stage 1 picks a ball sprite, anew on every setup frame; the other
    // stages keep the one in use.
    if (stage == 1) {
        ballSkinChange = 0;
        ballSkin = ce::rand() % 7;
    }
    for (int i = 0; i < info.itemCount; ++i) {
        itemX[info.items[i].slot] = info.items[i].x;
        itemY[info.items[i].slot] = info.items[i].y;
    }
    // From the difficulty in force now, on every setup frame.
    wallSpeed = info.descends ? wallSpeedBase + info.wallSpeedAdd : 0.0;
    LoadStage(stage, bricks);
    // Tested on the value before the increment: 31 frames on the first entry,
    // 1 on every later one, since the counter is never reset.
    int waited = setupWait[stage - 1]++;
    if (waited >= 30) {
        gameState = PlayState;
        setupWait[stage - 1] = 30;
    }
}
