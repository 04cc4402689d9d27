// Ball motion: launch, the move in doubles, the ramp, the restore, the loss,
// the edges, the skin roll and the stage end by field or time.
#include "game/flow/flow.h"
#include "game/flow/game.h"
#include "play_fixture.h"

namespace {

using BallTest = PlayTest;

// The new position is the old one plus direction times step on x, minus it on y, cut to a whole
// number toward zero. For y 200, step 4.0 and direction -0.3 that is 200 + 1.2 = 201.2, so 201.
// The product must be rounded to a double before it is added: 5.0 * 0.8 rounds to exactly 4.0 and
// leaves 1, while a fused operation keeps the tiny excess of 0.8 and falls just below 1, which
// truncates to 0.
TEST_F(BallTest, MoveIsFormedInDoublesAndTruncatedTowardZero) {
    struct Case {
        int x, y;
        double speed, dirX, dirY;
        int newX, newY;
    } cases[] = {
        {100, 200, 4.0, 1.0, -0.3, 104, 201},  // 201.2
        {100, 200, 4.0, 1.0, 0.2, 104, 199},   // 199.2
        {100, 100, 4.5, 0.5, 0.8, 102, 96},    // 102.25, 96.4
        {100, 100, 4.5, -0.5, 0.8, 97, 96},    // 97.75
        {100, 5, 5.0, 1.0, 0.8, 105, 1},       // 5 - 4.0: a fused multiply-add would reach 0
        {5, 100, 5.0, -0.8, 0.2, 1, 99},       // 5 + -4.0 on x: the same, fused, would reach 0
        {10, 200, 7.5, -0.8, -0.2, 4, 201},    // 10 + -6.0, fused 3.9999999999999996
        {100, 1, 4.5, 1.0, 0.8, 104, -2},      // -2.6 truncates up to -2
    };
    for (const Case& c : cases) {
        StillBall(c.x, c.y);
        // Speed and boost add up to the step.
        ballSpeedX = ballSpeedY = c.speed - 1.0;
        speedBoostX = speedBoostY = 1.0;
        ballDirX = c.dirX;
        ballDirY = c.dirY;
        FlightStep();
        // The step is the sum of speed and boost, formed again in each flight step.
        EXPECT_EQ(ballStepX, c.speed);
        EXPECT_EQ(ballX, c.newX) << c.x << "," << c.y << " dir " << c.dirX << "," << c.dirY;
        EXPECT_EQ(ballY, c.newY) << c.x << "," << c.y << " dir " << c.dirX << "," << c.dirY;
    }
    // The last case went above the top edge rising, so it was turned.
    EXPECT_EQ(ballDirY, -0.8);
}

// The held step places the ball at (123, 245) from the stylus position and then launches it,
// without moving it. The flight step that follows adds 3 to x and takes 3 from y, because y grows
// downward.
TEST_F(BallTest, LaunchFramePlacesThenMoves) {
    ballState = 0;
    stylusMoveX = 100;
    ballSpeedX = ballSpeedY = 3.0;
    buttonA = 1;
    HeldBallStep();
    EXPECT_EQ(ballX, 123);
    EXPECT_EQ(ballY, 245);
    // The check stops the test here if the launch failed, as the positions after a flight step
    // would then mean nothing.
    ASSERT_EQ(ballState, 1);
    FlightStep();
    EXPECT_EQ(ballX, 126);
    EXPECT_EQ(ballY, 242);
}

// A whole play frame: the flight step runs in the frame of the launch, so
// the ball leaves the paddle at once; without a launch it stays held.
TEST_F(BallTest, LaunchFrameOfThePlayStateAlreadyMoves) {
    struct Case {
        int up, a, state, x, y;
    } cases[] = {{0, 0, 0, 123, 245}, {1, 0, 1, 126, 242}, {0, 1, 1, 126, 242}};
    for (const Case& c : cases) {
        // A whole frame changes more globals than a row sets, so the fixture is set up again for
        // each row.
        SetUp();
        ballState = 0;
        stylusMoveX = 100;
        // Entry 38 is the key the rows call up; either it or button A launches the ball.
        keyDown[38] = c.up;
        buttonA = c.a;
        game.GameFrame();
        EXPECT_EQ(ballState, c.state) << "up " << c.up << " a " << c.a;
        EXPECT_EQ(ballX, c.x) << "up " << c.up << " a " << c.a;
        EXPECT_EQ(ballY, c.y) << "up " << c.up << " a " << c.a;
        // The paddle stands at the same place in all three rows, so launching has no effect on it.
        EXPECT_EQ(paddleX, 92) << "up " << c.up << " a " << c.a;
    }
}

// The limit is a banner tick of 10: at 9 neither input launches, at 10 either one does, and a much
// later tick or both inputs together make no difference.
TEST_F(BallTest, LaunchNeedsTheBannerOverAndTheKeyOrButtonA) {
    struct Case {
        int banner, up, a, launched;
    } cases[] = {
        {9, 1, 0, 0}, {9, 0, 1, 0}, {10, 0, 0, 0}, {10, 1, 0, 1}, {10, 0, 1, 1}, {500, 1, 1, 1},
    };
    for (const Case& c : cases) {
        ballState = 0;
        stageBannerTick = c.banner;
        keyDown[38] = c.up;
        buttonA = c.a;
        // Set anew for each row to show that the held step clears the flag whether or not the ball
        // is launched.
        paddleCrushed = 1;
        HeldBallStep();
        EXPECT_EQ(ballState, c.launched) << "banner " << c.banner << " up " << c.up << " a " << c.a;
        EXPECT_EQ(paddleCrushed, 0);
    }
}

// Brick 0 with value 3 must appear at (4, 3) with that value's tile. Only the top 40 rows are
// compared, which leaves the held ball at y 245 out of it.
TEST_F(BallTest, HeldStepDrawsTheField) {
    ballState = 0;
    bricks[0] = 3;
    auto expected = Picture([] { BlitSheet(4, 3, BrickTile(3)); });
    auto drawn = Picture(HeldBallStep);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 240; ++x) ASSERT_EQ(drawn[y * 240 + x], expected[y * 240 + x]) << x << "," << y;
}

// An edge acts only on a ball that is past it and still heading outward: x above 225 going right,
// x below 5 going left, y below 5 going up. A ball already on its way back is left alone;
// otherwise, as it is not pushed inside, it would be turned again each frame. The top also
// steepens flat angles: 0.2 comes back as -0.3 and 0.4 as -0.6, while 0.8 and 1.0 only change
// sign. In a corner both axes turn in one step.
TEST_F(BallTest, EdgesTurnTheBallWithoutPushingItBack) {
    struct Case {
        int x, y;
        double dirX, dirY, newX, newY;
    } cases[] = {
        {226, 100, 1.0, 1.0, -1.0, 1.0},   {225, 100, 1.0, 1.0, 1.0, 1.0},    {230, 100, -1.0, 1.0, -1.0, 1.0},
        {226, 100, 0.5, 0.8, -0.5, 0.8},   {4, 100, -1.0, 0.2, 1.0, 0.2},     {5, 100, -1.0, 0.2, -1.0, 0.2},
        {4, 100, -0.5, -0.8, 0.5, -0.8},   {2, 100, 1.0, 1.0, 1.0, 1.0},      {100, 4, 1.0, 0.2, 1.0, -0.3},
        {100, 4, -1.0, 0.4, -1.0, -0.6},   {100, 4, 0.5, 0.8, 0.5, -0.8},     {100, 4, 1.0, 1.0, 1.0, -1.0},
        {100, 5, 1.0, 1.0, 1.0, 1.0},      {100, 2, 1.0, -0.3, 1.0, -0.3},    {230, 2, 1.0, 0.2, -1.0, -0.3},
    };
    for (const Case& c : cases) {
        StillBall(c.x, c.y);
        ballDirX = c.dirX;
        ballDirY = c.dirY;
        FlightStep();
        EXPECT_EQ(ballX, c.x);
        EXPECT_EQ(ballY, c.y);
        EXPECT_EQ(ballDirX, c.newX) << c.x << "," << c.y << " dir " << c.dirX << "," << c.dirY;
        EXPECT_EQ(ballDirY, c.newY) << c.x << "," << c.y << " dir " << c.dirX << "," << c.dirY;
    }
}

TEST_F(BallTest, LossAt310Not309) {
    // The last row that keeps the ball: one pixel further down costs a life.
    StillBall(100, 309);
    FlightStep();
    EXPECT_EQ(ballState, 1);
    EXPECT_EQ(lives, 3);

    StillBall(100, 310);
    // From here each variable gets a value other than the one a loss restores, so that every
    // reset, and everything left alone, can be seen.
    paddleSize = 1;
    paddleAnim = 3;
    wallFrozen = 1;
    ballSkinChange = 1;
    ballMode = 1;
    ballDirX = -0.5;
    ballDirY = -0.8;
    speedBoostX = speedBoostY = 1.0;
    ballSpeedX = ballSpeedY = 0.0;
    rampTick = 7;
    ballResetFlag = 0;
    wallOffset = 12.5;
    paddleReach = 1.5;
    itemX[2] = 77;
    FlightStep();
    EXPECT_EQ(lives, 2);
    EXPECT_EQ(ballState, 0);
    EXPECT_EQ(paddleSize, 0);
    EXPECT_EQ(paddleAnim, 0);
    EXPECT_EQ(wallFrozen, 0);
    EXPECT_EQ(ballSkinChange, 0);
    EXPECT_EQ(ballMode, 0);
    ExpectBallOnPaddle();
    EXPECT_EQ(ballSpeedX, 3.0);
    EXPECT_EQ(ballSpeedY, 3.0);
    EXPECT_EQ(rampTick, 0);
    // Left as they were; the skin is the one rolled earlier in this frame.
    EXPECT_EQ(wallOffset, 12.5);
    EXPECT_EQ(paddleReach, 1.5);
    EXPECT_EQ(itemX[2], 77);
    // The skin is copied before the generator goes back to its start. The first number after that
    // must match, so the frame rolled the skin once, before the loss turned the skin change off.
    int skin = ballSkin;
    headless::Reset();
    EXPECT_EQ(skin, ce::rand() % 7);
}

// The flag costs a life wherever the ball is, here at y 100, far above the loss line. It stays set
// after the loss, and the next held step clears it.
TEST_F(BallTest, CrushedPaddleLosesTheBallAndKeepsTheFlag) {
    StillBall(100, 100);
    paddleCrushed = 1;
    FlightStep();
    EXPECT_EQ(ballState, 0);
    EXPECT_EQ(lives, 2);
    EXPECT_EQ(paddleCrushed, 1);
}

// With an interval of 0 the ramp adds 0.5 in each flight frame: from 3.0 it takes eight steps to
// reach 7.0, and the ninth frame stays at the cap.
TEST_F(BallTest, RampWithZeroFramesReachesTheCapInEightFrames) {
    StillBall(100, 200);
    speedRampFrames = 0;
    ballMaxSpeed = 7;
    ballSpeedX = ballSpeedY = 3.0;
    std::vector<double> seen;
    for (int i = 0; i < 9; ++i) {
        // Putting the ball back each time keeps the moves from adding up, so nothing but the ramp
        // differs between frames.
        ballX = 100;
        ballY = 200;
        FlightStep();
        seen.push_back(ballSpeedY);
        EXPECT_EQ(ballSpeedX, ballSpeedY);
    }
    EXPECT_EQ(seen, (std::vector<double>{3.5, 4.0, 4.5, 5.0, 5.5, 6.0, 6.5, 7.0, 7.0}));
}

// The counter climbs to 19 without touching the speed; the 20th frame adds 0.5 and sets the
// counter back to 0.
TEST_F(BallTest, RampStepsEverySpeedRampFramesFlightFrames) {
    StillBall(100, 200);
    speedRampFrames = 20;
    ballSpeedX = ballSpeedY = 3.0;
    for (int i = 1; i <= 20; ++i) {
        ballX = 100;
        ballY = 200;
        FlightStep();
        EXPECT_EQ(ballSpeedX, i < 20 ? 3.0 : 3.5) << "frame " << i;
        EXPECT_EQ(rampTick, i < 20 ? i : 0) << "frame " << i;
    }
}

// The first step is -7.0 + 1.0 = -6, so the ball goes back from (100, 100) to (94, 106) before the
// speed returns to 3.0. The boost is kept, which makes the next step 3.0 + 1.0 = 4 and the
// position (98, 102).
TEST_F(BallTest, SpeedResetMovesOnceBackwardsThenRestores) {
    StillBall(100, 100);
    ballSpeedX = ballSpeedY = -7.0;
    speedBoostX = speedBoostY = 1.0;
    ballResetFlag = 1;
    rampTick = 0;
    speedRampFrames = 0;  // the ramp would step in this frame if it ran
    ballDirX = 1.0;
    ballDirY = 1.0;
    FlightStep();
    EXPECT_EQ(ballX, 94);
    EXPECT_EQ(ballY, 106);
    EXPECT_EQ(ballSpeedX, 3.0);
    EXPECT_EQ(ballSpeedY, 3.0);
    EXPECT_EQ(ballResetFlag, 0);
    EXPECT_EQ(rampTick, 0);
    FlightStep();
    EXPECT_EQ(ballX, 98);
    EXPECT_EQ(ballY, 102);
}

TEST_F(BallTest, PlayTimeCountsFlightFramesOnly) {
    StillBall(100, 100);
    game.GameFrame();
    game.GameFrame();
    ballState = 0;  // held, and no key to launch it
    game.GameFrame();
    // The sum is written out step by step so that it rounds as the running total does; the held
    // frame adds nothing.
    EXPECT_EQ(playTime, 0.0 + 0.02 + 0.02);
}

TEST_F(BallTest, SkinIsRolledWithTheDeviceRandOnlyWhileChanging) {
    StillBall(100, 100);
    ballSkin = 6;
    // This step must not take a number from the generator: one draw here would shift the five
    // rolls below against the expected sequence.
    FlightStep();
    EXPECT_EQ(ballSkin, 6);
    ballSkinChange = 1;
    std::vector<int> rolled;
    for (int i = 0; i < 5; ++i) {
        FlightStep();
        rolled.push_back(ballSkin);
    }
    // The generator is never seeded: the same sequence as from a fresh start.
    headless::Reset();
    std::vector<int> expected;
    for (int i = 0; i < 5; ++i) expected.push_back(ce::rand() % 7);
    EXPECT_EQ(rolled, expected);
}

// The field ends the stage at an offset of 250: 249.95 + 0.1 passes it, 249.8 + 0.1 does not. Time
// ends it at 10000, with 0.02 added per flight frame: 9999.99 becomes 10000.01, while 9999.9 only
// reaches 9999.92.
TEST_F(BallTest, StageEndsByFieldOrTimeWithoutLosingALife) {
    struct Case {
        double wall, speed, time;
        bool ends;
    } cases[] = {
        {249.95, 0.1, 0.0, true}, {249.8, 0.1, 0.0, false}, {250.0, 0.0, 0.0, true},
        {0.0, 0.0, 9999.99, true}, {0.0, 0.0, 9999.9, false},
    };
    for (const Case& c : cases) {
        StillBall(100, 100);
        gameState = 50;
        stageCode = 60;
        wallOffset = c.wall;
        wallSpeed = c.speed;
        playTime = c.time;
        stageBannerTick = 40;
        deathTimer = 0.0;
        itemX[0] = 40;
        // The flight section's steps up to the stage end, in the frame's order.
        AdvanceWall();
        TickPlayTime();
        // The check comes after both advances, so it judges this frame's offset and time and not
        // those of the frame before.
        EndStageByFieldOrTime();
        // The state after an end is 61, one above the stageCode of 60 set here.
        EXPECT_EQ(gameState, c.ends ? 61 : 50) << "wall " << c.wall << " time " << c.time;
        if (!c.ends) continue;
        EXPECT_EQ(wallOffset, 0.0);
        EXPECT_EQ(playTime, 0.0);
        EXPECT_EQ(stageBannerTick, 0);
        EXPECT_EQ(deathTimer, 0.0);
        // Item 0 was put at x 40 above, so finding it at (500, 100) shows that the stage end moved
        // it.
        ExpectItemsAt(500, 100);
        EXPECT_EQ(lives, 3);
    }
    // In a whole play frame the rest of the frame still runs: the ball flies
    // on and the stage script counts the new banner's first frame.
    StillBall(100, 100);
    stageCode = 60;
    wallOffset = 250.0;
    stageBannerTick = 40;
    game.GameFrame();
    EXPECT_EQ(gameState, 61);
    EXPECT_EQ(ballState, 1);
    EXPECT_EQ(stageBannerTick, 1);
}

// Both builders write into ballProbe, so the paddle's probe is checked before the brick probes
// replace entry 0. The paddle's is an 8 by 8 square starting 2 pixels in from the ball's position.
TEST_F(BallTest, ProbesSitAroundTheBall) {
    ballX = 50;
    ballY = 60;
    BuildPaddleProbe();
    EXPECT_EQ(ballProbe[0].left, 52);
    EXPECT_EQ(ballProbe[0].top, 62);
    EXPECT_EQ(ballProbe[0].right, 60);
    EXPECT_EQ(ballProbe[0].bottom, 70);
    BuildBrickProbes();
    // In order: above, below, left and right. The upper and lower probes are single pixels and the
    // side ones 1 wide and 3 high, as a RECT's right and bottom lie just outside it.
    const RECT expected[4] = {{54, 60, 55, 61}, {54, 68, 55, 69}, {50, 63, 51, 66}, {58, 63, 59, 66}};
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(ballProbe[p].left, expected[p].left) << p;
        EXPECT_EQ(ballProbe[p].top, expected[p].top) << p;
        EXPECT_EQ(ballProbe[p].right, expected[p].right) << p;
        EXPECT_EQ(ballProbe[p].bottom, expected[p].bottom) << p;
    }
}

}  // namespace
