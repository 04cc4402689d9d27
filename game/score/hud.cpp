// The play screen's head-up display: backdrop, quit icon, score and lives.
#include "game/flow/variables.h"
#include "graphics/atlas.h"
#include "graphics/blit.h"
#include "score.h"

void DrawHudFirst() {
    BlitSheet(0, 0, PlayfieldBackdrop);
    BlitSheet(20, 273, QuitIcon);
    BlitPanel(60, 270, ScoreLabel);
    // The 16-pixel cells overlap at a 10-pixel pitch; their keyed margins keep
    // the glyphs apart.
    const int digits[5] = {scoreDigit0, scoreDigit1, scoreDigit2, scoreDigit3, scoreDigit4};
    for (int i = 0; i < 5; ++i) BlitPanel(106 + 10 * i, 269, ScoreDigit(digits[i]));
}

void DrawHudSecond() {
    BlitSheet(174, 268, LivesLabel);
    BlitSheet(208, 268, LivesDigit(livesIconOffset));
}
