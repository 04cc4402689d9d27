// Placeholders until the flow sections land.
#include "flow.h"
#include "graphics/blit.h"
#include "variables.h"

// Only the title draws; no handler here writes gameState, so none leads to another screen.
void TitleFrame() { BlitBackground(0, 0); }
void OptionFrame() {}
void StageSetupFrame(int) {}
void EndingFrame() {}
void StageScript() {}
void LivesStep() {}
void TestQuitButton() {}
void QuitDialog() {}
// The caller's grid keeps its contents, whatever the stage.
void LoadStage(int, int*) {}
