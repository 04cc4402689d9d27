// Play mechanics: sections of the play state, in the order GameFrame runs them.
#pragma once

// The five item slots, one kind of item each (the capsule's colour).
constexpr int LongPaddleItem = 0;   // blue: the wide paddle
constexpr int SpeedResetItem = 1;   // yellow: one step backwards, then the base speed
constexpr int ShortPaddleItem = 2;  // green: the narrow paddle
constexpr int WallFreezeItem = 3;   // magenta: the field stands still
constexpr int ThroughBallItem = 4;  // red: the through ball with its changing sprite
constexpr int ItemSlots = 5;

void DrawPaddle();              // paddle sprite and its size animation step
void DrawItems();               // item capsules of slots 0..4
void DrawBall();                // ball sprite of the current skin
void ClampStylus();             // stylus clamp of the normal-size paddle
void HeldBallStep();            // ball held: launch test, bricks drawn, placement
void AdvanceWall();             // ball in flight: the field descends unless frozen...
void TickPlayTime();            // ...the play time grows...
void FlightStep();              // ...then freeze timer, skin, move, ramp, loss, edges
void BuildPaddleRects();        // paddleReach, the eight segments, paddleRect
void BuildPaddleProbe();        // the ball's 8 x 8 paddle probe
void CollidePaddle();           // the deciding segment turns the ball
void BuildBrickProbes();        // the ball's four brick probes
void BuildItemRects();          // the five item rectangles
void CollideHardBricks();       // hard-brick passes, both ball modes
void CollideColouredBricks();   // coloured-brick passes of the normal ball
void CollideThroughBricks();    // coloured-brick passes of the through ball
void DrawBricks();              // the brick field
void CollectItems();            // item pickups and their effects

// Called from elsewhere in the frame.
void TickWallFreeze();          // the wall-freeze timer
void FallItem(int slot);        // one fall step of an item slot
void PutBallOnPaddle();         // ball held at the start place, heading up and right, no boost
void MoveAllItems(int x, int y);  // every item slot to (x, y): parking or out of the stage
