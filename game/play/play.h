// Play mechanics: sections of the play state, in the order GameFrame runs them.
#pragma once

void DrawPaddle();              // paddle sprite and its size animation step
void DrawItems();               // item capsules of slots 0..4
void DrawBall();                // ball sprite of the current skin
void ClampStylus();             // stylus clamp of the normal-size paddle
void HeldBallStep();            // ball held: lives step, launch test, bricks drawn, placement
void FlightStep();              // ball in flight: descent, timers, move, ramp, loss, edges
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
void AdvanceWall();             // the field descends unless frozen
void TickWallFreeze();          // the wall-freeze timer
void FallItem(int slot);        // one fall step of an item slot
void PutBallOnPaddle();         // ball held at the start place, heading up and right, no boost
void MoveAllItems(int x, int y);  // every item slot to (x, y): parking or out of the stage
