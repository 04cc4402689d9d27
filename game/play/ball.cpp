// The ball: its sprite, the held-ball and flight steps, and its probes.
#include "game/flow/variables.h"
#include "graphics/atlas.h"
#include "graphics/blit.h"
#include "play.h"
#include "play_internal.h"

void PutBallOnPaddle() {
    ballState = 0;
    paddleX = 120;
    paddleY = 250;
    ballX = paddleX;
    ballY = paddleY - 20;
    ballDirX = 1.0;
    ballDirY = 1.0;
    speedBoostX = 0.0;
    speedBoostY = 0.0;
}

namespace {

// Product first, then added to the position as a double, then truncated
// toward zero: each frame's fraction is dropped.
void MoveBall() {
    ballStepX = ballSpeedX + speedBoostX;
    ballStepY = ballSpeedY + speedBoostY;
    ballX = Trunc(double(ballX) + ballStepX * ballDirX);
    ballY = Trunc(double(ballY) - ballStepY * ballDirY);
}

// Both speeds grow together every speedRampFrames flight frames, up to the cap.
void RampSpeed() {
    rampTick += 1;
    if (rampTick >= speedRampFrames) {
        ballSpeedX += 0.5;
        ballSpeedY += 0.5;
        if (ballSpeedX >= double(ballMaxSpeed)) ballSpeedX = double(ballMaxSpeed);
        if (ballSpeedY >= double(ballMaxSpeed)) ballSpeedY = double(ballMaxSpeed);
        rampTick = 0;
    }
}

// The ball has fallen out or a brick came down onto the paddle: every
// lasting effect ends and a life is gone. The skin, the crush flag, the
// reset flag, the play time, the field and the items stay as they are.
void LoseBall() {
    paddleSize = 0;
    paddleAnim = 0;
    wallFrozen = 0;
    ballSkinChange = 0;
    ballMode = 0;
    PutBallOnPaddle();
    ballSpeedX = double(ballBaseSpeedX);
    ballSpeedY = double(ballBaseSpeedY);
    rampTick = 0;
    lives -= 1;
}

// The ball is not pushed back inside; the turned direction carries it back.
void BounceOffEdges() {
    if (ballX <= 4 && ballDirX < 0.0) ballDirX = -ballDirX;
    if (ballX >= 226 && ballDirX > 0.0) ballDirX = -ballDirX;
    if (ballY <= 4 && ballDirY > 0.0) {
        // A shallow ball rises at 0.2 or 0.4 but falls at 0.3 or 0.6.
        if (ballDirY == 0.2)
            ballDirY = -0.3;
        else if (ballDirY == 0.4)
            ballDirY = -0.6;
        else if (ballDirY == 0.8)
            ballDirY = -0.8;
        else if (ballDirY == 1.0)
            ballDirY = -1.0;
    }
}

}  // namespace

void DrawBall() { BlitSheet(ballX, ballY, BallSkin(ballSkin)); }

void HeldBallStep() {
    paddleCrushed = 0;
    // Key and button are levels, so a held key launches as soon as the banner is over.
    if (stageBannerTick >= 10 && (keyDown[38] != 0 || buttonA == 1)) ballState = 1;
    DrawBricks();
    ballX = stylusMoveX + 23;
    ballY = paddleY - 5;
    PlaceHeldPaddle();
}

// Counted in flight frames only; 10000 ends the stage.
void TickPlayTime() { playTime += 0.02; }

void FlightStep() {
    TickWallFreeze();
    if (ballSkinChange == 1) ballSkin = ce::rand() % 7;
    PlaceFlightPaddleFirst();
    MoveBall();
    if (ballResetFlag == 0) RampSpeed();
    // After the speed item the move above ran backwards; now the base speeds return.
    if (ballResetFlag == 1) {
        ballSpeedX = double(ballBaseSpeedX);
        ballSpeedY = double(ballBaseSpeedY);
        ballResetFlag = 0;
    }
    PlaceFlightPaddleSecond();
    if (ballY >= 310 || paddleCrushed == 1) LoseBall();
    BounceOffEdges();
}

void BuildPaddleProbe() { SetRect(&ballProbe[0], ballX + 2, ballY + 2, ballX + 10, ballY + 10); }

void BuildBrickProbes() {
    SetRect(&ballProbe[0], ballX + 4, ballY, ballX + 5, ballY + 1);          // top-centre pixel
    SetRect(&ballProbe[1], ballX + 4, ballY + 8, ballX + 5, ballY + 9);      // bottom-centre pixel
    SetRect(&ballProbe[2], ballX, ballY + 3, ballX + 1, ballY + 6);          // left strip
    SetRect(&ballProbe[3], ballX + 8, ballY + 3, ballX + 9, ballY + 6);      // right strip
}
