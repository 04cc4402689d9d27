// The paddle: clamps, placements, size animation, reach and pickup rectangle.
#include "play_fixture.h"

namespace {

using PaddleTest = PlayTest;

// ClampStylus works on stylusMoveX in place and limits it only for size 0, to -10..177. Sizes 1
// and 2 pass through untouched, even at -50 or 239; their right-hand limits come later, in
// FlightStep.
TEST_F(PaddleTest, NormalSizeClampKeepsTheClampedStylus) {
    struct Case {
        int size, stylus, stored;
    } cases[] = {
        {0, -50, -10}, {0, -10, -10}, {0, -9, -9}, {0, 176, 176}, {0, 177, 177}, {0, 200, 177},
        {1, 200, 200}, {1, -50, -50}, {2, 239, 239}, {2, -50, -50},
    };
    for (const Case& c : cases) {
        paddleSize = c.size;
        stylusMoveX = c.stylus;
        ClampStylus();
        EXPECT_EQ(stylusMoveX, c.stored) << "size " << c.size << " stylus " << c.stylus;
    }
}

// In flight each size has its own offset from the stylus: -8 for size 0, +3 for size 1, -17 for
// size 2. FlightStep also caps the stylus, at 160 for size 1 and 184 for size 2, and stores the
// capped value. A size 1 stylus of 239 becomes 160 and puts the paddle at 163.
TEST_F(PaddleTest, FlightPlacementBySize) {
    struct Case {
        int size, stylus, stored, x;
    } cases[] = {
        {0, 0, 0, -8},     {0, 177, 177, 169}, {1, 0, 0, 3},      {1, 159, 159, 162}, {1, 160, 160, 163},
        {1, 239, 160, 163}, {2, 0, 0, -17},    {2, 183, 183, 166}, {2, 184, 184, 167}, {2, 239, 184, 167},
    };
    for (const Case& c : cases) {
        StillBall(100, 100);
        paddleSize = c.size;
        stylusMoveX = c.stylus;
        FlightStep();
        EXPECT_EQ(stylusMoveX, c.stored) << "size " << c.size << " stylus " << c.stylus;
        EXPECT_EQ(paddleX, c.x) << "size " << c.size << " stylus " << c.stylus;
    }
}

// Runs both steps in order: the clamp cuts 200 to 177, then the flight offset gives 177 - 8 = 169.
TEST_F(PaddleTest, DraggedFarRightTheNormalPaddleStopsAt169) {
    StillBall(100, 100);
    stylusMoveX = 200;
    ClampStylus();
    FlightStep();
    EXPECT_EQ(stylusMoveX, 177);
    EXPECT_EQ(paddleX, 169);
}

// While the ball is held, the per-size offsets of flight do not apply. The ball sits 31 to the
// right of paddleX: 142 + 31 = 173.
TEST_F(PaddleTest, HeldBallPlacesEverySizeAtStylusMinus8) {
    for (int size : {0, 1, 2}) {
        ballState = 0;
        paddleSize = size;
        stylusMoveX = 150;
        HeldBallStep();
        EXPECT_EQ(paddleX, 142) << "size " << size;
        EXPECT_EQ(ballX, 173) << "size " << size;
        EXPECT_EQ(ballY, 245) << "size " << size;
    }
}

// The held step places the paddle at 150 - 8 and launches; the flight step then places it again at
// 150 + 3, so the offset changes by 11 with the stylus unmoved.
TEST_F(PaddleTest, WidePaddleJumpsElevenRightInTheLaunchFrame) {
    ballState = 0;
    paddleSize = 1;
    paddleAnim = 3;
    stylusMoveX = 150;
    keyDown[38] = 1;
    HeldBallStep();
    EXPECT_EQ(paddleX, 142);
    ASSERT_EQ(ballState, 1);
    FlightStep();
    EXPECT_EQ(paddleX, 153);
}

// The frame drawn in each step, from a size change on.
TEST_F(PaddleTest, SizeAnimationFrameSequences) {
    struct Case {
        int size, startAnim;
        std::vector<int> drawn;
    } cases[] = {
        {0, 0, {0, 0, 0}},
        {1, 0, {0, 1, 2, 3, 3, 3}},
        {1, -2, {-2, -1, 0, 1, 2, 3, 3}},
        {2, 0, {0, -1, -2, -2}},
        {2, 3, {3, 2, 1, 0, -1, -2, -2}},
    };
    // DrawPaddle draws the current paddleAnim, then moves it one step towards the resting frame of
    // the size: 0, 3 or -2.
    for (const Case& c : cases) {
        paddleSize = c.size;
        paddleAnim = c.startAnim;
        for (size_t i = 0; i < c.drawn.size(); ++i) {
            // Read before drawing, because DrawPaddle advances paddleAnim.
            int anim = paddleAnim;
            auto expected = Picture([&] { BlitSheet(paddleX, paddleY, PaddleFrame(657, c.drawn[i])); });
            auto drawn = Picture(DrawPaddle);
            EXPECT_EQ(anim, c.drawn[i]) << "size " << c.size << " from " << c.startAnim << " step " << i;
            EXPECT_TRUE(drawn == expected) << "size " << c.size << " from " << c.startAnim << " step " << i;
        }
    }
}

// -17 is where flight puts the narrow paddle for a stylus of 0, so the cell starts off screen.
TEST_F(PaddleTest, NarrowPaddleAtTheLeftEdgeIsClipped) {
    paddleSize = 2;
    paddleAnim = -2;
    paddleX = -17;
    auto drawn = Picture(DrawPaddle);
    // The visible bar of the narrow frame starts 22 columns into the cell: x 5.
    bool column4 = false, column5 = false;
    // Pixels are indexed by row, 240 to a row. One drawn pixel in any of these rows sets the flag.
    for (int y = 250; y < 265; ++y) {
        column4 = column4 || drawn[y * 240 + 4] != 0;
        column5 = column5 || drawn[y * 240 + 5] != 0;
    }
    EXPECT_FALSE(column4);
    EXPECT_TRUE(column5);
}

// From speed 5.0 on the reach is speed - 5.0; below that the old reach stays, as the 4.5 case
// shows. The reach raises the tops, with the fraction dropped: at 5.5, 253 - 0.5 = 252.5 gives
// 252. The bottoms stay fixed.
TEST_F(PaddleTest, ReachAndRectanglesFollowTheVerticalSpeed) {
    struct Case {
        double speedY, reachBefore, reach;
        int pickupTop, segmentTop;
    } cases[] = {
        {3.0, 0.0, 0.0, 253, 254}, {4.5, 2.0, 2.0, 251, 252}, {5.0, 2.0, 0.0, 253, 254},
        {5.5, 0.0, 0.5, 252, 253}, {6.0, 0.0, 1.0, 252, 253}, {6.5, 0.0, 1.5, 251, 252},
        {7.0, 0.0, 2.0, 251, 252},
    };
    for (const Case& c : cases) {
        for (int size : {0, 1, 2}) {
            paddleSize = size;
            paddleX = 100;
            ballSpeedY = c.speedY;
            // Set again for each size, since BuildPaddleRects may overwrite it.
            paddleReach = c.reachBefore;
            BuildPaddleRects();
            EXPECT_EQ(paddleReach, c.reach) << "speed " << c.speedY;
            // The pickup rectangle keeps the normal bar's offsets in every size.
            EXPECT_EQ(paddleRect.left, 112);
            EXPECT_EQ(paddleRect.right, 167);
            EXPECT_EQ(paddleRect.top, c.pickupTop) << "speed " << c.speedY;
            EXPECT_EQ(paddleRect.bottom, 259);
            for (const RECT& r : paddleSegRect) {
                EXPECT_EQ(r.top, c.segmentTop) << "speed " << c.speedY;
                EXPECT_EQ(r.bottom, 260);
            }
        }
    }
}

// Losing the ball does not clear the reach, and the rebuild afterwards leaves it alone, so the
// pickup top is still 253 - 2 = 251.
TEST_F(PaddleTest, ReachSurvivesABallLoss) {
    StillBall(100, 310);
    paddleReach = 2.0;
    FlightStep();
    ASSERT_EQ(ballState, 0);
    BuildPaddleRects();
    EXPECT_EQ(paddleReach, 2.0);
    EXPECT_EQ(paddleRect.top, 251);
}

}  // namespace
