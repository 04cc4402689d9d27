// Game flow: screens, stages, lives and the quit dialog.
#pragma once

// Screens dispatched by GameFrame.
void BootFrame();                 // first frame: pacing 25 ms, then the title
void TitleFrame();                // new-game reset, artwork, menu, progress read
void OptionFrame();               // difficulty presets, back, continue
void StageSetupFrame(int stage);  // setup of stage 1..10: reset, items, layout, wait
void EndingFrame();               // credits scroll, then the title

// Play-state sections owned by the flow.
void StageScript();     // banner, item releases, clear test of the current stage
void LivesStep();       // game-over wait, lives cap, lives glyph
void TestQuitButton();  // a tap on the quit icon opens the dialog
void QuitDialog();      // countdown, drawing and answers while the dialog is open

// Fills grid with layout stage (1..40); any other number leaves it alone.
void LoadStage(int stage, int* grid);
