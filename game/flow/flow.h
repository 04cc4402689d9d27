// Game flow: screens, stages, lives and the quit dialog.
#pragma once

// Screens dispatched by GameFrame.
void BootFrame();                 // first frame: pacing 25 ms, then the title
void TitleFrame();                // new-game reset, artwork, menu, progress read
void OptionFrame();               // difficulty presets, back, continue
void StageSetupFrame(int stage);  // setup of stage 1..10: reset, items, layout, wait
void EndingFrame();               // credits scroll, then the title

// Play-state sections owned by the flow.
void StageScript();            // banner, item releases, clear test of the current stage
void LivesStep();              // game-over wait, lives cap, lives glyph
void EndStageByFieldOrTime();  // the field at the paddle's line or the time up: next stage
void TestQuitButton();         // a tap on the quit icon opens the dialog
void QuitDialog();             // countdown, drawing and answers while the dialog is open

// The transitions out of play; each takes effect from the next frame on,
// and the rest of the frame still runs.
void StageCleared();      // the next stage's setup, or the ending after the last stage
void GameOver();          // the game-over wait has run out: save, then the title
void QuitToTitle();       // the quit dialog's yes or run-out: save, score reset, the title
void SaveStageReached();  // the progress file: the current stage code and the carried value

// Fills grid with layout stage (1..40); any other number leaves it alone.
void LoadStage(int stage, int* grid);
