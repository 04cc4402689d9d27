// Score, bonus lives, HUD and the progress file.
#pragma once

#include "device/platform.h"

void ScoreReset();     // all five digits to 0
void ScoreAddPoint();  // one point, then the bonus step
void ScoreTick();      // the bonus step: a life at 100, 300, 500, 700, 900 of every 1000
void ChooseLivesGlyph();  // livesIconOffset from lives

void DrawHudFirst();   // backdrop, quit icon, score label and digits
void DrawHudSecond();  // lives caption and digit

void SaveProgress(const WCHAR* path);  // saveStage and saveValue2 as "%d %d"
void LoadProgress(const WCHAR* path);  // savedStageCode and savedValue2

// The progress file in the device's root folder.
inline const WCHAR* const progressPath = u"\\dazED.dat";
