// The ending: the credits panel scrolls up, holds, then the title.
#include "flow.h"
#include "graphics/atlas.h"
#include "graphics/blit.h"
#include "states.h"
#include "variables.h"

void EndingFrame() {
    frameInterval = 25;
    creditsY -= 1.0;
    if (creditsY <= -207.0) creditsY = -207.0;
    // creditsY is never reset, so a later ending in the same run only holds.
    if (creditsY == -207.0) {
        int held = creditsHold++;
        if (held >= 75) {
            gameState = TitleState;
            creditsHold = 0;
        }
    }
    // The panel ends at the sheet's last row; its two rightmost columns are clipped.
    BlitSheet(2, static_cast<int>(creditsY), CreditsPanel);
}
