// The brick field: the direction table, the hard and coloured passes,
// through mode, the crush, the descent and the drawing.
#include "game/flow/flow.h"
#include "game/flow/game.h"
#include "play_fixture.h"

namespace {

class BrickTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        BuildPaddleRects();  // paddle segments at y 254..260, far below the top rows
    }

    // All four brick probes far away from every cell and the paddle.
    static void ParkProbes() {
        for (RECT& probe : ballProbe) SetRect(&probe, 1000, 1000, 1001, 1001);
    }

    // Only probe p lies in cell 0 (x 3..31, y 3..17); the others are far away.
    static void OnlyProbeInCellZero(int p) {
        ParkProbes();
        SetRect(&ballProbe[p], 10, 10, 11, 11);
    }
};

struct Pair {
    double x, y;
};

// Incoming pair, then the outgoing pair for the top, bottom, left and right probe.
constexpr Pair directionRows[16][5] = {
    {{1.0, 1.0}, {1.0, -1.0}, {1.0, 1.0}, {1.0, 1.0}, {-1.0, 1.0}},
    {{-1.0, 1.0}, {-1.0, -1.0}, {-1.0, 1.0}, {1.0, 1.0}, {-1.0, 1.0}},
    {{1.0, 0.2}, {1.0, -0.3}, {1.0, 0.2}, {1.0, 0.2}, {-1.0, 0.2}},
    {{-1.0, 0.2}, {-1.0, -0.3}, {-1.0, 0.2}, {1.0, 0.2}, {-1.0, 0.2}},
    {{1.0, 0.4}, {1.0, -0.6}, {1.0, 0.4}, {1.0, 0.4}, {-1.0, 0.4}},
    {{-1.0, 0.4}, {-1.0, -0.6}, {-1.0, 0.4}, {1.0, 0.4}, {-1.0, 0.4}},
    {{0.5, 0.8}, {0.5, -0.8}, {0.5, 0.8}, {0.5, 0.8}, {-0.5, 0.8}},
    {{-0.5, 0.8}, {-0.5, -0.8}, {-0.5, 0.8}, {0.5, 0.8}, {-0.5, 0.8}},
    {{1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {1.0, -1.0}, {-1.0, -1.0}},
    {{-1.0, -1.0}, {-1.0, -1.0}, {-1.0, 1.0}, {1.0, -1.0}, {-1.0, -1.0}},
    {{1.0, -0.3}, {1.0, -0.3}, {1.0, 0.2}, {1.0, -0.3}, {-1.0, -0.3}},
    {{-1.0, -0.3}, {-1.0, -0.3}, {-1.0, 0.2}, {1.0, -0.3}, {-1.0, -0.3}},
    {{1.0, -0.6}, {1.0, -0.6}, {1.0, 0.4}, {1.0, -0.6}, {-1.0, -0.6}},
    {{-1.0, -0.6}, {-1.0, -0.6}, {-1.0, 0.4}, {1.0, -0.6}, {-1.0, -0.6}},
    {{0.5, -0.8}, {0.5, -0.8}, {0.5, 0.8}, {0.5, -0.8}, {-0.5, -0.8}},
    {{-0.5, -0.8}, {-0.5, -0.8}, {-0.5, 0.8}, {0.5, -0.8}, {-0.5, -0.8}},
};

TEST_F(BrickTest, DirectionTableForEveryProbeAndBothBrickKinds) {
    for (int value : {1, 7}) {
        for (int p = 0; p < 4; ++p) {
            for (const auto& row : directionRows) {
                bricks[0] = value;
                hardBrickHits = 1000;
                ballDirX = row[0].x;
                ballDirY = row[0].y;
                OnlyProbeInCellZero(p);
                if (value == 7)
                    CollideHardBricks();
                else
                    CollideColouredBricks();
                EXPECT_EQ(ballDirX, row[1 + p].x) << "brick " << value << " probe " << p << " in " << row[0].x << ","
                                                  << row[0].y;
                EXPECT_EQ(ballDirY, row[1 + p].y) << "brick " << value << " probe " << p << " in " << row[0].x << ","
                                                  << row[0].y;
            }
        }
    }
}

TEST_F(BrickTest, ColouredBrickBreaksAndScores) {
    bricks[0] = 4;
    OnlyProbeInCellZero(0);
    ballDirX = 1.0;
    ballDirY = 0.2;
    CollideColouredBricks();
    EXPECT_EQ(bricks[0], 0);
    EXPECT_EQ(bricksBroken, 1);
    EXPECT_EQ(Score(), 1);
    EXPECT_EQ(ballDirY, -0.3);
    // Moving away from the brick: it still breaks, the direction stays.
    bricks[0] = 4;
    ballDirX = 1.0;
    ballDirY = -0.6;
    CollideColouredBricks();
    EXPECT_EQ(bricks[0], 0);
    EXPECT_EQ(bricksBroken, 2);
    EXPECT_EQ(ballDirY, -0.6);
}

TEST_F(BrickTest, LeftStripBreaksTwoBricksAndTurnsOnce) {
    // Column 0, rows 0 and 1 (y 3..17 and 18..32); the ball's centre is in
    // the empty column 1 and its left strip covers y 16..18.
    bricks[0] = 1;
    bricks[8] = 2;
    ballX = 31;
    ballY = 13;
    ballDirX = -1.0;
    ballDirY = 0.2;
    BuildBrickProbes();
    CollideColouredBricks();
    EXPECT_EQ(bricks[0], 0);
    EXPECT_EQ(bricks[8], 0);
    EXPECT_EQ(bricksBroken, 2);
    EXPECT_EQ(Score(), 2);
    EXPECT_EQ(ballDirX, 1.0);
    EXPECT_EQ(ballDirY, 0.2);
}

TEST_F(BrickTest, TopThenRightProbeInOneFrame) {
    // Top probe (59, 20) in cell 9, right strip (63, 23..25) in cell 10.
    bricks[9] = 1;
    bricks[10] = 5;
    ballX = 55;
    ballY = 20;
    ballDirX = 1.0;
    ballDirY = 0.2;
    BuildBrickProbes();
    CollideColouredBricks();
    EXPECT_EQ(bricks[9], 0);
    EXPECT_EQ(bricks[10], 0);
    EXPECT_EQ(bricksBroken, 2);
    EXPECT_EQ(ballDirX, -1.0);
    EXPECT_EQ(ballDirY, -0.3);
}

TEST_F(BrickTest, HardBricksShareOneContactCount) {
    hardBrickHits = 5;
    bricks[0] = 7;
    bricks[7] = 7;
    for (int contact = 1; contact <= 5; ++contact) {
        ballDirX = 1.0;
        ballDirY = 1.0;
        OnlyProbeInCellZero(0);
        CollideHardBricks();
        EXPECT_EQ(hardHitCount, contact);
        EXPECT_EQ(bricks[0], contact < 5 ? 7 : 0) << "contact " << contact;
        EXPECT_EQ(ballDirY, -1.0) << "contact " << contact;
    }
    // Any later contact with another hard brick breaks it at once.
    ParkProbes();
    SetRect(&ballProbe[3], 210, 10, 211, 13);  // cell 7: x 206..234
    ballDirX = 1.0;
    ballDirY = -1.0;
    CollideHardBricks();
    EXPECT_EQ(bricks[7], 0);
    EXPECT_EQ(hardHitCount, 6);
    EXPECT_EQ(ballDirX, -1.0);
    EXPECT_EQ(bricksBroken, 0);
    EXPECT_EQ(Score(), 0);
}

TEST_F(BrickTest, ThroughBallBreaksColouredWithoutTurningButHardStillTurns) {
    ballMode = 1;
    bricks[0] = 2;
    bricks[1] = 7;  // x 32..60
    hardBrickHits = 20;
    ParkProbes();
    SetRect(&ballProbe[0], 10, 10, 11, 11);  // in the coloured brick
    SetRect(&ballProbe[3], 40, 10, 41, 13);  // in the hard brick
    ballDirX = 1.0;
    ballDirY = 1.0;
    CollideHardBricks();
    CollideThroughBricks();
    EXPECT_EQ(bricks[0], 0);
    EXPECT_EQ(bricksBroken, 1);
    EXPECT_EQ(Score(), 1);
    EXPECT_EQ(bricks[1], 7);
    EXPECT_EQ(hardHitCount, 1);
    EXPECT_EQ(ballDirX, -1.0);  // the hard brick's right-probe turn
    EXPECT_EQ(ballDirY, 1.0);   // the coloured brick did not turn it
}

TEST_F(BrickTest, DescendingColouredBrickCrushesThePaddleAHardOneNever) {
    // Cell 4 (x 119..147) over the segments at x 133..186, y 254..260.
    paddleX = 120;
    BuildPaddleRects();
    for (int value : {3, 7}) {
        ParkProbes();
        bricks[4] = value;
        wallOffset = 236.0;
        wallSpeed = 0.5;
        paddleCrushed = 0;
        std::vector<int> crushed;
        for (int frame = 0; frame < 3; ++frame) {
            AdvanceWall();  // 236.5: bottom trunc(254.5) = 254 still clear; 237.0: 255 overlaps
            CollideHardBricks();
            CollideColouredBricks();
            crushed.push_back(paddleCrushed);
        }
        EXPECT_EQ(crushed, value == 7 ? (std::vector<int>{0, 0, 0}) : (std::vector<int>{0, 1, 1})) << value;
    }
}

TEST_F(BrickTest, ABrickBrokenOverThePaddleStillCrushesIt) {
    // Cell 4 at wallOffset 240 (x 119..147, y 243..257) reaches into the
    // segments (y 254..259); the top probe breaks it in the same iteration.
    for (int mode : {0, 1}) {
        SetUp();
        paddleX = 120;
        BuildPaddleRects();
        bricks[4] = 3;
        wallOffset = 240.0;
        ballMode = mode;
        ParkProbes();
        SetRect(&ballProbe[0], 140, 250, 141, 251);
        if (mode == 0)
            CollideColouredBricks();
        else
            CollideThroughBricks();
        EXPECT_EQ(bricks[4], 0) << "mode " << mode;
        EXPECT_EQ(bricksBroken, 1) << "mode " << mode;
        EXPECT_EQ(paddleCrushed, 1) << "mode " << mode;
    }
}

TEST_F(BrickTest, HeldBallBreaksABrick) {
    // A brick at y 233..247 (cell 4, wallOffset 230) over the held ball at
    // (123, 245), still above the paddle's segments.
    bricks[4] = 1;
    wallOffset = 230.0;
    ballState = 0;
    stylusMoveX = 100;
    game.GameFrame();
    EXPECT_EQ(ballState, 0);
    EXPECT_EQ(bricks[4], 0);
    EXPECT_EQ(bricksBroken, 1);
    EXPECT_EQ(ballDirY, -1.0);
    EXPECT_EQ(paddleCrushed, 0);
}

TEST_F(BrickTest, WallOffsetIsTruncatedForDrawingAndCollision) {
    wallOffset = 10.7;
    bricks[0] = 1;
    bricks[79] = 7;
    // Top row at trunc(13.7) = 13, bottom row at trunc(148.7) = 148.
    auto expected = Picture([] {
        BlitSheet(4, 13, BrickTile(1));
        BlitSheet(207, 148, BrickTile(7));
    });
    EXPECT_TRUE(Picture(DrawBricks) == expected);

    struct Case {
        int x, y;
        bool hit;
    } cases[] = {{3, 13, true}, {31, 27, true}, {2, 20, false}, {32, 20, false}, {10, 12, false}, {10, 28, false}};
    for (const Case& c : cases) {
        bricks[0] = 1;
        ParkProbes();
        SetRect(&ballProbe[1], c.x, c.y, c.x + 1, c.y + 1);
        CollideColouredBricks();
        EXPECT_EQ(bricks[0] == 0, c.hit) << c.x << "," << c.y;
    }
}

TEST_F(BrickTest, FieldDescendsOnlyWhenNotFrozen) {
    wallSpeed = 0.25;
    AdvanceWall();
    EXPECT_EQ(wallOffset, 0.25);
    wallFrozen = 1;
    AdvanceWall();
    EXPECT_EQ(wallOffset, 0.25);
    // While the ball is held the field never moves.
    wallFrozen = 0;
    ballState = 0;
    HeldBallStep();
    EXPECT_EQ(wallOffset, 0.25);
}

}  // namespace

TEST_F(BrickTest, PaddleTestGivesWhatEightIntersectionsPerBrickGive) {
    // Bricks on every side of every paddle size, just touching and just
    // overlapping, with and without the last probe in the last brick: the bricks,
    // the crush flag and the scratch rectangle end as the plain loop (every
    // coloured brick against the probe, then all eight segments) leaves them.
    int crushes = 0;
    for (int probeHits : {0, 1})
        for (int size = 0; size <= 2; ++size)
            for (int x = -20; x <= 200; x += 3)
                for (int offset = 96; offset <= 128; ++offset) {
                    std::fill(std::begin(bricks), std::end(bricks), 0);
                    bricks[73] = 2;
                    bricks[76] = 5;
                    int want[80];
                    std::copy(std::begin(bricks), std::end(bricks), want);
                    paddleSize = size;
                    paddleX = x;
                    BuildPaddleRects();
                    wallOffset = offset + 0.5;
                    ParkProbes();
                    if (probeHits) SetRect(&ballProbe[3], 130, int(150 + wallOffset), 131, int(151 + wallOffset));  // in cell 76
                    paddleCrushed = 0;
                    CollideThroughBricks();
                    RECT wantHit{};
                    int wantCrushed = 0;
                    for (int pass = 0; pass < 4; ++pass)
                        for (int cell : {73, 76}) {
                            if (want[cell] == 0) continue;
                            RECT brick;
                            int row = cell / 8, column = cell % 8;
                            SetRect(&brick, 3 + 29 * column, int(3 + 15 * row + wallOffset), 32 + 29 * column,
                                    int(18 + 15 * row + wallOffset));
                            if (IntersectRect(&wantHit, &brick, &ballProbe[pass])) want[cell] = 0;
                            for (const RECT& segment : paddleSegRect)
                                if (IntersectRect(&wantHit, &brick, &segment)) wantCrushed = 1;
                        }
                    std::string where = std::to_string(size) + " " + std::to_string(x) + " " + std::to_string(offset);
                    ASSERT_TRUE(std::equal(std::begin(bricks), std::end(bricks), want)) << where;
                    ASSERT_EQ(paddleCrushed, wantCrushed) << where;
                    ASSERT_TRUE(hitRect.left == wantHit.left && hitRect.top == wantHit.top &&
                                hitRect.right == wantHit.right && hitRect.bottom == wantHit.bottom)
                        << where;
                    crushes += wantCrushed;
                }
    EXPECT_GT(crushes, 100);  // the sweep reaches into the paddle, not only around it
}
