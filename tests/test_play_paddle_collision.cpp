// The paddle's segments: where the ball is hit, the rightmost overlapping
// segment deciding, and the vertical window.
#include "play_fixture.h"

namespace {

using PaddleCollisionTest = PlayTest;

struct Range {
    int from, to;  // d = ballX - paddleX, inclusive
};

// The deciding segment by d, for sizes 0, 1 and 2; every d outside the
// ranges misses the paddle (below, above and the wide paddle's gap).
constexpr Range hitRanges[3][8] = {
    {{4, 11}, {12, 17}, {18, 23}, {24, 29}, {30, 36}, {37, 42}, {43, 48}, {49, 63}},
    {{-3, 12}, {16, 24}, {25, 33}, {34, 41}, {42, 49}, {50, 58}, {59, 67}, {68, 83}},
    {{5, 9}, {10, 15}, {16, 20}, {21, 26}, {27, 32}, {33, 37}, {38, 43}, {44, 56}},
};

constexpr double segmentDir[8][2] = {{-1.0, 0.2}, {-1.0, 0.4}, {-1.0, 1.0}, {-0.5, 0.8},
                                     {0.5, 0.8},  {1.0, 1.0},  {1.0, 0.4},  {1.0, 0.2}};

// Runs the paddle rectangles, the probe and the test for one ball position.
void HitTest(int d, int y) {
    ballX = paddleX + d;
    ballY = y;
    BuildPaddleRects();
    BuildPaddleProbe();
    CollidePaddle();
}

TEST_F(PaddleCollisionTest, WhereTheBallIsHitForEverySize) {
    for (int size = 0; size < 3; ++size) {
        for (int d = -20; d <= 100; ++d) {
            int segment = -1;
            for (int k = 0; k < 8; ++k)
                if (d >= hitRanges[size][k].from && d <= hitRanges[size][k].to) segment = k;
            paddleSize = size;
            paddleX = 80;
            paddleReach = 0.0;
            ballSpeedY = 3.0;
            // Rising on purpose: the ball's own direction is not looked at.
            ballDirX = 1.0;
            ballDirY = 1.0;
            speedBoostX = speedBoostY = 0.0;
            HitTest(d, 250);
            if (segment < 0) {
                EXPECT_EQ(ballDirX, 1.0) << "size " << size << " d " << d;
                EXPECT_EQ(ballDirY, 1.0) << "size " << size << " d " << d;
                EXPECT_EQ(speedBoostX, 0.0) << "size " << size << " d " << d;
            } else {
                EXPECT_EQ(ballDirX, segmentDir[segment][0]) << "size " << size << " d " << d;
                EXPECT_EQ(ballDirY, segmentDir[segment][1]) << "size " << size << " d " << d;
                EXPECT_EQ(speedBoostX, 1.0) << "size " << size << " d " << d;
                EXPECT_EQ(speedBoostY, 1.0) << "size " << size << " d " << d;
            }
        }
    }
}

TEST_F(PaddleCollisionTest, VerticalWindowFollowsTheReach) {
    struct Case {
        double speedY;  // sets the reach: speed - 5.0 from 5.0 on
        int y;
        bool hit;
    } cases[] = {
        {3.0, 244, false}, {3.0, 245, true},  {3.0, 257, true},  {3.0, 258, false},
        {6.0, 244, true},  {6.0, 243, false}, {7.0, 243, true},  {7.0, 242, false},
    };
    for (const Case& c : cases) {
        paddleSize = 0;
        paddleX = 80;
        paddleReach = 0.0;
        ballSpeedY = c.speedY;
        ballDirX = 1.0;
        ballDirY = -1.0;
        HitTest(31, c.y);
        EXPECT_EQ(ballDirY > 0.0, c.hit) << "speed " << c.speedY << " y " << c.y;
    }
}

TEST_F(PaddleCollisionTest, StillInTheZoneTheNextSegmentDecidesAgain) {
    paddleX = 80;
    ballDirX = 1.0;
    ballDirY = -1.0;
    HitTest(24, 250);
    EXPECT_EQ(ballDirX, -0.5);
    EXPECT_EQ(ballDirY, 0.8);
    HitTest(22, 249);
    EXPECT_EQ(ballDirX, -1.0);
    EXPECT_EQ(ballDirY, 1.0);
}

}  // namespace
