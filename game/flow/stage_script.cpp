// The stage script of the play state: banner, item releases, clear test.
#include "flow.h"
#include "graphics/atlas.h"
#include "graphics/blit.h"
#include "game/play/play.h"
#include "stages.h"
#include "states.h"
#include "variables.h"

void StageScript() {
    // stageCode is only ever written by a setup, so it always names a stage here.
    if (!IsSetupState(stageCode)) return;
    int stage = StageOf(stageCode);
    const StageInfo& info = stageTable[stage - 1];
    ++stageBannerTick;
    if (stageBannerTick >= 1 && stageBannerTick <= 10) {
        BlitSheet(80, 160, StageBanner);
        BlitSheet(150, 160, StageNumber(stage));
    }
    // A broken brick stays 0, so a released item keeps falling every frame.
    for (int i = 0; i < info.itemCount; ++i)
        if (bricks[info.items[i].releaseCell] == 0) FallItem(info.items[i].slot);
    // Equality: the clear comes in the frame of the last coloured brick, hard
    // bricks still standing or not.
    if (bricksBroken == info.clearCount) StageCleared();
}
