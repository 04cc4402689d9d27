// The flow's transitions out of play and the save of the stage reached: the
// stage clear, the stage end by field or time, the game over and the quit.
#include "flow.h"
#include "game/play/play.h"
#include "game/score/score.h"
#include "states.h"
#include "variables.h"

void SaveStageReached() {
    saveStage = stageCode;
    saveValue2 = playerValue;
    SaveProgress(progressPath);
}

namespace {

// Every item out of sight and reach, the banner from the start, and the next
// stage's setup from the next frame on (after the last stage, the ending).
void StartNextStage() {
    MoveAllItems(500, 100);
    stageBannerTick = 0;
    gameState = stageCode + 1;
}

}  // namespace

void StageCleared() {
    StartNextStage();
    // The changing sprite ends here; the through mode only with the next setup.
    ballSkinChange = 0;
}

void EndStageByFieldOrTime() {
    if (!(wallOffset >= double(paddleY) || playTime >= 10000.0)) return;
    // Counted on the game-over timer, which is never below 0 here, so the
    // stage always ends; a game-over wait in progress starts again.
    deathTimer += 1.0;
    if (deathTimer > 0.0) {
        StartNextStage();
        playTime = 0.0;
        wallOffset = 0.0;
        deathTimer = 0.0;
    }
}

void GameOver() {
    SaveStageReached();
    gameState = TitleState;
    deathTimer = 0.0;
}

void QuitToTitle() {
    gameState = TitleState;
    bonusCounter = 0;
    ScoreReset();
    SaveStageReached();
}
