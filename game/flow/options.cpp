// The option screen: difficulty presets, back and continue.
#include "buttons.h"
#include "flow.h"
#include "graphics/atlas.h"
#include "graphics/blit.h"
#include "states.h"
#include "variables.h"

namespace {

struct Preset {
    double itemFallSpeed, wallSpeedBase;
    int speedRampFrames, ballMaxSpeed, hardBrickHits;
    DWORD frameInterval;
};

constexpr Preset Easy{2.0, 0.1, 20, 5, 5, 25};
constexpr Preset Normal{3.0, 0.3, 10, 5, 25, 10};
constexpr Preset Hard{3.0, 0.4, 0, 7, 45, 0};

void Apply(const Preset& p) {
    itemFallSpeed = p.itemFallSpeed;
    wallSpeedBase = p.wallSpeedBase;
    speedRampFrames = p.speedRampFrames;
    ballMaxSpeed = p.ballMaxSpeed;
    hardBrickHits = p.hardBrickHits;
    frameInterval = p.frameInterval;
}

}  // namespace

void OptionFrame() {
    // The tapped preset is set again on every frame and its lit label drawn
    // first: the dim label's letters are transparent, so the lit ones show through.
    if (Tapped(EasyButton)) {
        Apply(Easy);
        BlitSheet(106, 110, OptionEasyLit);
    }
    if (Tapped(NormalButton)) {
        Apply(Normal);
        BlitSheet(106, 140, OptionNormalLit);
    }
    if (Tapped(HardButton)) {
        Apply(Hard);
        BlitSheet(106, 170, OptionHardLit);
    }
    BlitSheet(25, 110, OptionLevel);
    BlitSheet(106, 110, OptionEasy);
    BlitSheet(106, 140, OptionNormal);
    BlitSheet(106, 170, OptionHard);
    BlitSheet(67, 198, OptionContinue);
    BlitSheet(190, 270, OptionBack);
    if (Tapped(BackButton)) gameState = TitleState;
    // Only a stage setup code resumes a game; without a saved stage (0) or
    // with any other value from a damaged file the tap does nothing.
    if (Tapped(ContinueButton) && IsSetupState(savedStageCode)) {
        gameState = savedStageCode;
        playerValue = savedValue2;
    }
}
