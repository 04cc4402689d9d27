// The quit button and the quit dialog over the running game.
#include "buttons.h"
#include "flow.h"
#include "graphics/atlas.h"
#include "graphics/blit.h"
#include "variables.h"

namespace {

// One step of the countdown: glyphs 9..4 on row 0, then 3..0 on row 30.
void CountdownStep() {
    ++dialogCountdown;
    if (dialogCountdown >= 6 && dialogDigitRow == 0) dialogCountdown = 6;
    if (dialogCountdown == 6) {
        dialogDigitRow = 30;
        dialogCountdown = 0;
    }
    if (dialogCountdown >= 4 && dialogDigitRow == 30) {
        // Run out: the blank glyph at index 4 is drawn once.
        dialogCountdown = 4;
        QuitToTitle();
    }
    dialogTick = 0;
}

void CloseDialog() {
    quitDialog = 0;
    dialogCountdown = 0;
    dialogDigitRow = 0;
}

}  // namespace

void TestQuitButton() {
    // The tap stays recorded, so this reopens the dialog every frame until
    // another tap is made.
    if (Tapped(QuitButton)) quitDialog = 1;
}

void QuitDialog() {
    // dialogTick is not reset on closing, so a reopened dialog steps sooner.
    ++dialogTick;
    if (dialogTick >= 45) CountdownStep();
    BlitPanel(50, 75, DialogQuestion);
    BlitPanel(95, 120, DialogDigit(dialogCountdown, dialogDigitRow));
    BlitPanel(50, 165, DialogAnswers);
    if (Tapped(YesButton)) {
        QuitToTitle();
        CloseDialog();
    }
    if (Tapped(NoButton)) CloseDialog();
}
