// Placeholders until the play sections land.
#include "play.h"

// Empty bodies that let callers of play.h link while doing nothing; linked beside items.cpp or
// paddle.cpp, they would define the same functions twice.
void DrawPaddle() {}
void DrawItems() {}
void DrawBall() {}
void ClampStylus() {}
void HeldBallStep() {}
void FlightStep() {}
void BuildPaddleRects() {}
void BuildPaddleProbe() {}
void CollidePaddle() {}
void BuildBrickProbes() {}
void BuildItemRects() {}
void CollideHardBricks() {}
void CollideColouredBricks() {}
void CollideThroughBricks() {}
void DrawBricks() {}
void CollectItems() {}
void AdvanceWall() {}
void TickWallFreeze() {}
void FallItem(int) {}
