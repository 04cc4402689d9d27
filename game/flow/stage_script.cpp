// The stage script of the play state: banner, item releases, clear test.
#include "flow.h"
#include "graphics/atlas.h"
#include "graphics/blit.h"
#include "play/play.h"
#include "stages.h"
#include "variables.h"

void StageScript() {
    int stage = stageCode - 50;
    // stageCode is only ever written by a setup, so it is always 51..60 here.
    if (stage < 1 || stage > 10) return;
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
    if (bricksBroken == info.clearCount) {
        MoveAllItems(500, 100);
        ballSkinChange = 0;
        stageBannerTick = 0;
        gameState = stageCode + 1;
    }
}
