// The values of gameState, each the screen that GameFrame runs.
#pragma once

constexpr int BootState = 1;     // the program's first frame, drawn black
constexpr int TitleState = -1;
constexpr int OptionState = -2;
constexpr int PlayState = 50;

// The setup of stage n (1 to 10) is 50 + n, which is also the stage's code
// in stageCode; the code after the last stage's is the ending.
constexpr int StageCount = 10;
constexpr int SetupState(int stage) { return PlayState + stage; }
constexpr int StageOf(int code) { return code - PlayState; }
constexpr bool IsSetupState(int code) { return code >= SetupState(1) && code <= SetupState(StageCount); }
constexpr int EndingState = SetupState(StageCount) + 1;
