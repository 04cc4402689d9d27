// Stage setups, the stage script, the stage clear and the forty layouts.
#include <gtest/gtest.h>

#include <string>

#include "game/flow/flow.h"
#include "game/flow/game.h"
#include "graphics/atlas.h"
#include "support.h"

namespace {

// A falling item: slot indexes itemX and itemY, x and y are its start position, and cell is the
// brick that hides it, counted row by row with 8 bricks to a row.
struct Item {
    int slot, x, y, cell;
};

// The stages as the game's documentation gives them.
struct Stage {
    // Entries of items from itemCount on are zero-filled and would read as slot 0 in cell 0, so
    // loops must stop at itemCount.
    int itemCount;
    Item items[4];
    int clearCount;
};

// Index s - 1 holds stage s. The clearCount values equal the coloured counts of layouts 1 to 10 in
// layoutCounts, so both tables must change together.
const Stage stages[10] = {
    {3, {{0, 183, 38, 22}, {1, 40, 23, 9}, {2, 128, 23, 12}}, 32},
    {3, {{0, 155, 38, 21}, {1, 40, 53, 25}, {4, 96, 70, 35}}, 30},
    {3, {{1, 68, 38, 18}, {2, 213, 115, 63}, {4, 11, 70, 32}}, 36},
    {4, {{0, 155, 23, 13}, {1, 155, 85, 45}, {2, 213, 85, 47}, {4, 40, 23, 9}}, 42},
    {4, {{0, 40, 100, 49}, {1, 96, 23, 11}, {2, 183, 7, 6}, {4, 155, 115, 61}}, 46},
    {2, {{1, 68, 38, 18}, {4, 183, 38, 22}}, 28},
    {3, {{0, 40, 100, 49}, {1, 183, 23, 14}, {4, 96, 70, 35}}, 24},
    {4, {{0, 40, 115, 57}, {1, 96, 100, 51}, {2, 155, 85, 45}, {4, 68, 38, 18}}, 34},
    {4, {{0, 68, 23, 10}, {1, 213, 23, 15}, {2, 183, 85, 46}, {4, 128, 53, 28}}, 44},
    {4, {{0, 68, 115, 58}, {1, 11, 23, 8}, {2, 128, 38, 20}, {3, 40, 85, 41}}, 41},
};

// Coloured and hard bricks of layouts 1..40, the table's last two columns.
const int layoutCounts[40][2] = {
    {32, 0}, {30, 4}, {36, 0}, {42, 4}, {46, 0}, {28, 4}, {24, 8}, {34, 6}, {44, 4}, {41, 0},
    {54, 6}, {56, 0}, {48, 4}, {64, 4}, {48, 8}, {42, 8}, {40, 0}, {56, 8}, {40, 16}, {50, 0},
    {42, 8}, {48, 8}, {33, 7}, {54, 0}, {50, 0}, {38, 4}, {48, 0}, {42, 8}, {58, 6}, {47, 0},
    {42, 6}, {35, 0}, {32, 6}, {42, 8}, {60, 0}, {44, 10}, {44, 8}, {40, 0}, {64, 16}, {40, 0},
};

// Runs the setup of a stage until it hands over to play; returns its frames.
int RunSetup(int stage) {
    // Calls the setup directly instead of through GameFrame, so the lives step and the other
    // per-frame work stay out of the result. The frame that hands over to play is counted too. A
    // setup that does not finish returns 100.
    gameState = 50 + stage;
    int frames = 0;
    while (gameState == 50 + stage && frames < 100) {
        StageSetupFrame(stage);
        ++frames;
    }
    return frames;
}

}  // namespace

TEST(LoadStage, LayoutCountsMatchTheTable) {
    for (int n = 1; n <= 40; ++n) {
        int grid[80];
        // No layout uses -1, so a cell that LoadStage skips is still negative afterwards and fails
        // the range check below.
        std::fill(grid, grid + 80, -1);
        LoadStage(n, grid);
        int coloured = 0, hard = 0;
        for (int v : grid) {
            ASSERT_GE(v, 0) << "layout " << n << " left a cell unwritten";
            ASSERT_LE(v, 7) << "layout " << n;
            // Cell values: 0 is an empty place, 1 to 6 are the coloured bricks and 7 is a hard
            // brick. The two kinds are counted apart because a stage clear depends on the coloured
            // ones alone.
            if (v >= 1 && v <= 6) ++coloured;
            if (v == 7) ++hard;
        }
        EXPECT_EQ(coloured, layoutCounts[n - 1][0]) << "layout " << n;
        EXPECT_EQ(hard, layoutCounts[n - 1][1]) << "layout " << n;
    }
}

TEST(LoadStage, CellsOfLayoutsOneAndTwo) {
    int grid[80] = {};
    LoadStage(1, grid);
    EXPECT_EQ(grid[0], 1);
    EXPECT_EQ(grid[1], 2);
    EXPECT_EQ(grid[8], 2);
    // Layout 1 has 32 coloured bricks, and they fill its first four rows; the six rows below must
    // be written as 0.
    for (int i = 32; i < 80; ++i) EXPECT_EQ(grid[i], 0) << i;
    // The grid is reused without clearing, so cell 0 going from 1 to 0 shows that empty places are
    // written as well as bricks.
    LoadStage(2, grid);  // nothing of layout 1 survives
    EXPECT_EQ(grid[0], 0);
    EXPECT_EQ(grid[1], 3);
    EXPECT_EQ(grid[50], 7);
    // Layout 40, last row: 00200444.
    LoadStage(40, grid);
    // The tenth row starts at cell 9 * 8 = 72.
    const int last[8] = {0, 0, 2, 0, 0, 4, 4, 4};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(grid[72 + c], last[c]);
}

TEST(LoadStage, NumbersOutsideOneToFortyLeaveTheGrid) {
    // Besides the direct neighbours 0 and 41, the list holds both ends of int. The smallest is
    // written as a subtraction because 2147483648 does not fit an int literal.
    for (int n : {0, 41, -1, 100, -2147483647 - 1, 2147483647}) {
        int grid[80];
        for (int i = 0; i < 80; ++i) grid[i] = 9;
        LoadStage(n, grid);
        for (int i = 0; i < 80; ++i) ASSERT_EQ(grid[i], 9) << n;
    }
}

// A first visit waits 30 frames and hands over in the 31st. The counter then stays at 30, so a
// later visit in the same process hands over in its first frame; the second loop walks backwards
// to show that the order of stages does not matter.
TEST(StageSetup, ThirtyOneFramesFirstThenOne) {
    FreshProcess();
    for (int s = 1; s <= 10; ++s) {
        EXPECT_EQ(RunSetup(s), 31) << "stage " << s;
        EXPECT_EQ(setupWait[s - 1], 30);
        EXPECT_EQ(gameState, 50);
    }
    for (int s = 10; s >= 1; --s) {
        EXPECT_EQ(RunSetup(s), 1) << "stage " << s;
        EXPECT_EQ(setupWait[s - 1], 30);
    }
}

// Stage 3's finished wait must not shorten stage 4's, and running stage 4 must not restart stage
// 3's.
TEST(StageSetup, EachStageHasItsOwnCounter) {
    FreshProcess();
    RunSetup(3);
    EXPECT_EQ(RunSetup(4), 31);
    EXPECT_EQ(RunSetup(3), 1);
    for (int s : {1, 2, 5, 6, 7, 8, 9, 10}) EXPECT_EQ(setupWait[s - 1], 0);
}

TEST(StageSetup, CommonResetItemsAndLayout) {
    for (int s = 1; s <= 10; ++s) {
        FreshProcess();
        SCOPED_TRACE("stage " + std::to_string(s));
        // The values from here down to dialogDigitRow all differ from what the setup must leave,
        // so a reset that was dropped shows up in the checks.
        ballState = 1;
        paddleX = paddleY = ballX = ballY = 7;
        ballDirX = ballDirY = -0.4;
        speedBoostX = speedBoostY = ballSpeedX = ballSpeedY = 1.5;
        rampTick = ballResetFlag = paddleSize = paddleAnim = paddleSpriteX = 2;
        ballMode = wallFrozen = bricksBroken = hardHitCount = stageBannerTick = 1;
        wallOffset = 40.0;
        quitDialog = 1;
        dialogCountdown = 3;
        dialogDigitRow = 30;
        // Left alone by every setup.
        lives = -2;
        scoreDigit1 = 6;
        bonusCounter = 55;
        deathTimer = 12.0;
        dialogTick = 17;
        playTime = 3.5;
        freezeTicks = 88;
        ballSkin = 5;
        ballSkinChange = 1;
        // Each slot gets its own position, so a write to the wrong slot is noticed and not just a
        // write too many.
        for (int k = 0; k < 5; ++k) {
            itemX[k] = 300 + k;
            itemY[k] = 100 + k;
        }
        gameState = 50 + s;
        StageSetupFrame(s);
        EXPECT_EQ(stageCode, 50 + s);
        // One call is the first of the 31 setup frames, so the state has not moved on yet although
        // the resets are already done.
        EXPECT_EQ(gameState, 50 + s);
        ExpectBallOnPaddle();
        EXPECT_EQ(ballSpeedX, 3.0);
        EXPECT_EQ(ballSpeedY, 3.0);
        EXPECT_EQ(rampTick + ballResetFlag + paddleSize + paddleAnim, 0);
        EXPECT_EQ(paddleSpriteX, 657);
        EXPECT_EQ(ballMode + wallFrozen + bricksBroken + hardHitCount + stageBannerTick, 0);
        EXPECT_EQ(wallOffset, 0.0);
        EXPECT_EQ(quitDialog + dialogCountdown + dialogDigitRow, 0);
        EXPECT_EQ(lives, -2);
        EXPECT_EQ(scoreDigit1, 6);
        EXPECT_EQ(bonusCounter, 55);
        EXPECT_EQ(deathTimer, 12.0);
        EXPECT_EQ(dialogTick, 17);
        EXPECT_EQ(playTime, 3.5);
        EXPECT_EQ(freezeTicks, 88);
        // Stage 1 draws a new ball skin in its setup, so ballSkin has no fixed value to check
        // there; the other stages must keep both skin variables.
        if (s == 1) {
            EXPECT_EQ(ballSkinChange, 0);
        } else {
            EXPECT_EQ(ballSkin, 5);
            EXPECT_EQ(ballSkinChange, 1);
        }
        // The stage's slots at their start, inside a coloured brick of the
        // layout just loaded; the other slots where they were.
        const Stage& st = stages[s - 1];
        bool used[5] = {};
        for (int i = 0; i < st.itemCount; ++i) {
            const Item& it = st.items[i];
            used[it.slot] = true;
            EXPECT_EQ(itemX[it.slot], it.x) << "slot " << it.slot;
            EXPECT_EQ(itemY[it.slot], it.y) << "slot " << it.slot;
            EXPECT_GE(bricks[it.cell], 1);
            EXPECT_LE(bricks[it.cell], 6);
            // Bricks lie 29 pixels apart across and 15 down, starting at (4, 3). Cell 22 is column
            // 6 of row 2, so its corner is (178, 33), and stage 1's item at (183, 38) sits 5
            // pixels inside it both ways.
            int dx = it.x - (4 + 29 * (it.cell % 8)), dy = it.y - (3 + 15 * (it.cell / 8));
            EXPECT_TRUE(dx >= 5 && dx <= 8 && dy >= 4 && dy <= 7) << "slot " << it.slot;
        }
        for (int k = 0; k < 5; ++k)
            if (!used[k]) {
                EXPECT_EQ(itemX[k], 300 + k);
                EXPECT_EQ(itemY[k], 100 + k);
            }
        // Loading the layout again into a separate grid shows that setup s put layout s,
        // unchanged, into bricks.
        int grid[80];
        LoadStage(s, grid);
        EXPECT_TRUE(std::equal(grid, grid + 80, bricks));
        EXPECT_EQ(std::count_if(bricks, bricks + 80, [](int v) { return v >= 1 && v <= 6; }), st.clearCount);
    }
}

// An entry of -1 in adds marks a stage whose wall stands still, where the speed must be 0 whatever
// the base.
TEST(StageSetup, WallSpeedFromTheBaseOfEachFrame) {
    // Stages 1, 3, 5 and 10 descend at base + 0, 0.03, 0.05, 0.07; the rest stand.
    const double adds[10] = {0.0, -1, 0.03, -1, 0.05, -1, -1, -1, -1, 0.07};
    for (double base : {0.1, 0.3, 0.4}) {
        for (int s = 1; s <= 10; ++s) {
            FreshProcess();
            // The first frame runs with a base of 0.9 so that a speed kept or summed from it would
            // show. For stage 3 and a base of 0.1 the second frame must give 0.1 + 0.03, with no
            // trace of the 0.9.
            wallSpeedBase = 0.9;
            StageSetupFrame(s);
            wallSpeedBase = base;  // a preset chosen between two setup frames
            StageSetupFrame(s);
            double expected = adds[s - 1] < 0 ? 0.0 : base + adds[s - 1];
            EXPECT_EQ(wallSpeed, expected) << "stage " << s << " base " << base;
        }
    }
    FreshProcess();
    wallSpeedBase = 0.3;
    StageSetupFrame(10);
    // The sum 0.3 + 0.07 may differ from the literal 0.37 in its last bits, so this check allows a
    // small tolerance.
    EXPECT_NEAR(wallSpeed, 0.37, 1e-12);
}

TEST(StageSetup, StageOneRollsTheBallSkinEveryFrame) {
    FreshProcess();
    int draws[31];
    // Records the first 31 random numbers. The FreshProcess that follows restarts the sequence, so
    // the setup frames draw the same ones.
    for (int& d : draws) d = ce::rand();
    FreshProcess();
    gameState = 51;
    for (int i = 0; i < 31; ++i) {
        StageSetupFrame(1);
        ASSERT_EQ(ballSkin, draws[i] % 7) << "frame " << i + 1;
    }
    ASSERT_EQ(gameState, 50);
    // Other stages draw nothing.
    for (int s = 2; s <= 10; ++s) RunSetup(s);
    FreshProcess();
    for (int i = 0; i < 31; ++i) ce::rand();
    // This is the 32nd number. The run below must reach it after stage 1's 31 draws, which holds
    // only if stages 2 to 10 draw none.
    int next = ce::rand();
    FreshProcess();
    RunSetup(1);
    for (int s = 2; s <= 10; ++s) RunSetup(s);
    EXPECT_EQ(ce::rand(), next);
}

namespace {

// A stage in play: setup done, back buffer cleared for the next section.
void EnterStage(int stage) {
    // The setup draws into the back buffer too, so it is cleared here to leave nothing but what
    // StageScript draws afterwards.
    FreshProcess();
    RunSetup(stage);
    std::fill(backBuffer, backBuffer + 240 * 320, uint16_t{0});
}

// True if the w by h area starting at (x, y) holds a pixel other than 0. The buffer is cleared to
// 0, so a pixel drawn in black does not count as drawn.
bool Drawn(int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (backBuffer[j * 240 + i]) return true;
    return false;
}

}  // namespace

TEST(StageScript, BannerInTheFirstTenPlayFrames) {
    for (int s = 1; s <= 10; ++s) {
        EnterStage(s);
        for (int frame = 1; frame <= 12; ++frame) {
            // Without clearing every frame, the banner of frame 10 would still be seen in frames
            // 11 and 12.
            std::fill(backBuffer, backBuffer + 240 * 320, uint16_t{0});
            StageScript();
            EXPECT_EQ(stageBannerTick, frame);
            bool banner = frame <= 10;
            EXPECT_EQ(Drawn(80, 160, 67, 16), banner) << "stage " << s << " frame " << frame;
            if (!banner) {
                // The whole screen is checked: once the banner is over, the script draws nothing
                // while the items still wait behind their bricks.
                EXPECT_FALSE(Drawn(0, 0, 240, 320));
                continue;
            }
            // The stage's number glyph, colour-keyed, at (150, 160).
            SpriteRect n = StageNumber(s);
            // The number glyphs are 9 pixels apart in the sheet, so stage 1 is at 428 and stage 10
            // at 428 + 81 = 509.
            EXPECT_EQ(n.x, 428 + 9 * (s - 1));
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 8; ++x)
                    ASSERT_EQ(backBuffer[(160 + y) * 240 + 150 + x], SpriteSheet[(1 + y) * 1000 + n.x + x]);
        }
    }
}

TEST(StageScript, ItemsFallOnceTheirBrickIsGone) {
    for (int s = 1; s <= 10; ++s) {
        EnterStage(s);
        const Stage& st = stages[s - 1];
        // Break the first item's brick only.
        const Item& first = st.items[0];
        // A cell of 0 is a broken brick, and that alone releases the item; bricksBroken is not
        // touched, so the stage cannot clear here. In stage 1 the item in slot 0 goes from 38 to
        // 40 and then 42, while the other two stay put.
        bricks[first.cell] = 0;
        StageScript();
        for (int i = 0; i < st.itemCount; ++i) {
            const Item& it = st.items[i];
            int expectedY = i == 0 ? it.y + 2 : it.y;  // Easy falls 2 per frame
            EXPECT_EQ(itemY[it.slot], expectedY) << "stage " << s << " slot " << it.slot;
            EXPECT_EQ(itemX[it.slot], it.x);
        }
        StageScript();
        EXPECT_EQ(itemY[first.slot], first.y + 4) << "a released item keeps falling";
    }
}

// The clear compares bricksBroken with the stage's count for equality, so 31 passes stage 2's
// count of 30 without clearing it.
TEST(StageScript, ClearByEqualityWithHardBricksStanding) {
    // Stage 2: 30 coloured, 4 hard bricks that stay.
    const struct {
        int broken;
        bool clears;
    } cases[] = {{29, false}, {30, true}, {31, false}};
    for (const auto& c : cases) {
        EnterStage(2);
        ASSERT_EQ(std::count(bricks, bricks + 80, 7), 4);
        ballSkinChange = 1;
        // 40 is well past the banner, so the tick tells the outcomes apart: it goes on to 41 in
        // play and back to 0 on a clear.
        stageBannerTick = 40;
        bricksBroken = c.broken;
        StageScript();
        EXPECT_EQ(gameState, c.clears ? 53 : 50) << c.broken;
        if (!c.clears) {
            EXPECT_EQ(stageBannerTick, 41);
            continue;
        }
        EXPECT_EQ(stageBannerTick, 0);
        EXPECT_EQ(ballSkinChange, 0);
        // A clear moves all five slots, including those the stage does not use, to x 500, right of
        // the 240-pixel screen.
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(itemX[k], 500);
            EXPECT_EQ(itemY[k], 100);
        }
    }
}

// State 50 + s is the setup of stage s, so clearing stage s leads to 51 + s. For stage 10 that is
// 61, the ending.
TEST(StageScript, EveryClearLeadsToTheNextSetupAndTenToTheEnding) {
    for (int s = 1; s <= 10; ++s) {
        EnterStage(s);
        bricksBroken = stages[s - 1].clearCount;
        StageScript();
        EXPECT_EQ(gameState, 51 + s);
    }
}

TEST(StageScript, ClearAndGameOverInOneFrame) {
    // The game over writes the title first; the clear's later write wins.
    std::string root = FreshProcess();
    RunSetup(4);
    // Zero lives with the timer at 50 make the game over due in this very frame, and 42 is stage
    // 4's clear count.
    lives = 0;
    deathTimer = 50.0;
    bricksBroken = 42;
    game.GameFrame();
    EXPECT_EQ(gameState, 55);
    EXPECT_EQ(deathTimer, 0.0);
    EXPECT_LE(lives, 0);
    // The saved file proves that the game over did run before its state was overwritten. Every
    // character of "54 0" is followed by a zero byte, so the length 8 must be given or the string
    // would end at the first zero. The literals are split because \0 followed by a digit would be
    // read as one octal escape.
    EXPECT_EQ(ReadFileBytes(root + "/dazED.dat"), std::string("5\0" "4\0" " \0" "0\0", 8));
    game.GameFrame();  // stage 5's setup
    EXPECT_EQ(stageCode, 55);
    EXPECT_LE(lives, 0);
}
