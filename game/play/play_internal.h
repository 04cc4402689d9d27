// Pieces the play sections share among themselves; not called from the frame.
#pragma once

// Paddle placements (paddle.cpp), called from the ball's steps.
void PlaceHeldPaddle();         // held ball: every size at stylusMoveX - 8
void PlaceFlightPaddleFirst();  // flight, before the move: stylusMoveX - 8
void PlaceFlightPaddleSecond(); // flight, after the ramp: wide and narrow clamps and places

// The eight segment rectangles from the paddle's place, size and reach
// (paddle_collision.cpp).
void BuildPaddleSegments();

// Double to int the way the game converts positions: toward zero.
inline int Trunc(double value) { return static_cast<int>(value); }
