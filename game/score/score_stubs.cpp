// Placeholders until the score sections land.
#include "score.h"

void ScoreReset() {}
void ScoreAddPoint() {}
void ScoreTick() {}
void ChooseLivesGlyph() {}
void DrawHudFirst() {}
void DrawHudSecond() {}
void SaveProgress(const WCHAR*) {}
void LoadProgress(const WCHAR*) {}
