// The four-digit score, the bonus lives and the choice of the lives glyph.
#include "score.h"

#include "game/flow/variables.h"

void ScoreReset() {
    scoreDigit0 = 0;
    scoreDigit1 = 0;
    scoreDigit2 = 0;
    scoreDigit3 = 0;
    scoreDigit4 = 0;
}

void ScoreAddPoint() {
    ++scoreDigit3;
    if (scoreDigit3 > 9) {
        scoreDigit3 = 0;
        ++scoreDigit2;
    }
    if (scoreDigit2 > 9) {
        scoreDigit2 = 0;
        ++scoreDigit1;
    }
    if (scoreDigit1 > 9) {
        scoreDigit1 = 0;
        ++scoreDigit0;
    }
    // The thousands digit saturates, but the lower digits have already carried:
    // a point at 9999 gives 9000, not 9999.
    if (scoreDigit0 >= 9) {
        scoreDigit0 = 9;
        if (scoreDigit1 >= 9) scoreDigit1 = 9;
        if (scoreDigit2 >= 9) scoreDigit2 = 9;
        if (scoreDigit3 >= 9) scoreDigit3 = 9;
    }
    ScoreTick();
}

void ScoreTick() {
    ++bonusCounter;
    if (bonusCounter >= 1000) bonusCounter = 0;
    if (bonusCounter == 100 || bonusCounter == 300 || bonusCounter == 500 || bonusCounter == 700 ||
        bonusCounter == 900)
        ++lives;
}

void ChooseLivesGlyph() {
    // Any other count keeps the glyph it had; the cap keeps lives at 4 or less.
    switch (lives) {
        case 0: livesIconOffset = -10; break;
        case 1: livesIconOffset = 0; break;
        case 2: livesIconOffset = 15; break;
        case 3: livesIconOffset = 30; break;
        case 4: livesIconOffset = 45; break;
        default: break;
    }
}
