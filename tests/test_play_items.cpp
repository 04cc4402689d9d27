// Items: drawing, rectangles, the fall to parking, collection and effects.
#include "play_fixture.h"

namespace {

class ItemTest : public PlayTest {
protected:
    // Slot k's rectangle on the pickup rectangle of a normal paddle at x 100
    // (x 112..166, y 253..258).
    static void OnThePaddle(int slot) {
        itemX[slot] = 130;
        itemY[slot] = 250;
    }
    static void Collect() {
        paddleX = 100;
        BuildPaddleRects();
        BuildItemRects();
        CollectItems();
    }
    static bool Parked(int slot) { return itemX[slot] == 300 && itemY[slot] == 100; }
};

TEST_F(ItemTest, FallsToParkingIn131Frames) {
    itemX[0] = 183;
    itemY[0] = 38;
    int frames = 0;
    while (itemX[0] == 183 && frames < 1000) {
        FallItem(0);
        ++frames;
        if (itemX[0] == 183) {
            EXPECT_EQ(itemY[0], 38 + 2 * frames);
        }
    }
    EXPECT_EQ(frames, 131);
    EXPECT_TRUE(Parked(0));
    // A parked item keeps falling out of reach at x 300.
    FallItem(0);
    EXPECT_EQ(itemX[0], 300);
    EXPECT_EQ(itemY[0], 102);
}

TEST_F(ItemTest, FallStepIsTruncated) {
    itemFallSpeed = 2.5;
    itemY[3] = 40;
    FallItem(3);
    EXPECT_EQ(itemY[3], 42);
    FallItem(3);
    EXPECT_EQ(itemY[3], 44);
}

TEST_F(ItemTest, RectanglesAndSpritesMoveWithTheField) {
    itemX[1] = 40;
    itemY[1] = 23;
    itemX[4] = 96;
    itemY[4] = 70;
    wallOffset = 10.7;
    BuildItemRects();
    EXPECT_EQ(itemRect[1].left, 40);
    EXPECT_EQ(itemRect[1].top, 33);
    EXPECT_EQ(itemRect[1].right, 57);
    EXPECT_EQ(itemRect[1].bottom, 39);
    EXPECT_EQ(itemRect[4].top, 80);
    EXPECT_EQ(itemRect[4].bottom, 86);
    auto expected = Picture([] {
        BlitSheet(40, 33, ItemCapsule(1));
        BlitSheet(96, 80, ItemCapsule(4));
    });
    EXPECT_TRUE(Picture(DrawItems) == expected);
}

TEST_F(ItemTest, EachSlotsEffectAndPoints) {
    struct Case {
        int slot, points;
    } cases[] = {{0, 1}, {1, 2}, {2, 1}, {3, 1}, {4, 1}};
    for (const Case& c : cases) {
        SetUp();
        OnThePaddle(c.slot);
        Collect();
        EXPECT_TRUE(Parked(c.slot)) << c.slot;
        EXPECT_EQ(Score(), c.points) << c.slot;
        EXPECT_EQ(paddleSize, c.slot == 0 ? 1 : c.slot == 2 ? 2 : 0) << c.slot;
        EXPECT_EQ(wallFrozen, c.slot == 3 ? 1 : 0) << c.slot;
        EXPECT_EQ(ballSkinChange, c.slot == 4 ? 1 : 0) << c.slot;
        EXPECT_EQ(ballMode, c.slot == 4 ? 1 : 0) << c.slot;
        EXPECT_EQ(ballResetFlag, c.slot == 1 ? 1 : 0) << c.slot;
        EXPECT_EQ(ballSpeedX, c.slot == 1 ? -7.0 : 3.0) << c.slot;
        EXPECT_EQ(ballSpeedY, c.slot == 1 ? -7.0 : 3.0) << c.slot;
    }
}

TEST_F(ItemTest, BothPaddleItemsInOneFrameLeaveItNarrow) {
    OnThePaddle(0);
    OnThePaddle(2);
    Collect();
    EXPECT_EQ(paddleSize, 2);
    EXPECT_EQ(Score(), 2);
    EXPECT_TRUE(Parked(0));
    EXPECT_TRUE(Parked(2));
}

TEST_F(ItemTest, UnreleasedItemBroughtDownByTheFieldIsCollected) {
    // Slot 3 still under its brick at field y 38, brought down by the field;
    // the pickup rectangle's top row is 253.
    struct Case {
        double wall;
        bool collected;
    } cases[] = {
        {211.0, true},   // rectangle rows 249..254
        {210.0, true},   // rows 248..253: its last row meets row 253
        {209.0, false},  // rows 247..252: just above it
    };
    for (const Case& c : cases) {
        bricks[16] = 4;
        itemX[3] = 130;
        itemY[3] = 38;
        wallFrozen = 0;
        wallOffset = c.wall;
        Collect();
        EXPECT_EQ(wallFrozen, c.collected ? 1 : 0) << "wall " << c.wall;
        EXPECT_EQ(Parked(3), c.collected) << "wall " << c.wall;
    }
}

TEST_F(ItemTest, ParkedItemIsOutOfReachOfAnyPaddle) {
    for (int x = -20; x <= 240; x += 4) {
        paddleX = x;
        BuildPaddleRects();
        BuildItemRects();
        CollectItems();
    }
    EXPECT_EQ(Score(), 0);
}

TEST_F(ItemTest, SpeedItemMakesOneBackwardsStepThenTheBaseSpeed) {
    StillBall(100, 150);
    speedRampFrames = 20;
    speedBoostX = speedBoostY = 1.0;
    ballDirX = 0.5;
    ballDirY = 0.8;
    OnThePaddle(1);
    Collect();
    ASSERT_EQ(ballResetFlag, 1);
    FlightStep();
    EXPECT_EQ(ballX, 97);   // 100 + (-6.0 x 0.5)
    EXPECT_EQ(ballY, 154);  // 150 - (-6.0 x 0.8) = 154.8
    EXPECT_EQ(ballSpeedX, 3.0);
    EXPECT_EQ(ballResetFlag, 0);
    EXPECT_EQ(rampTick, 0);
}

// Flight frames in which the field stood still, from a freeze collected now.
int FrozenFrames() {
    int frames = 0;
    for (int i = 0; i < 1000 && wallFrozen == 1; ++i) {
        double before = wallOffset;
        AdvanceWall();  // the descent, tested before the freeze step of the flight step
        FlightStep();
        if (wallOffset == before) ++frames;
    }
    return frames;
}

TEST_F(ItemTest, FreezeLasts502FlightFrames) {
    PlayTest::StillBall(100, 100);
    wallSpeed = 0.125;
    OnThePaddle(3);
    Collect();
    EXPECT_EQ(FrozenFrames(), 502);
    EXPECT_EQ(freezeTicks, 0);
}

TEST_F(ItemTest, FreezeInterruptedAtItsTwoHundredthFrameLeavesItsCount) {
    PlayTest::StillBall(100, 100);
    wallSpeed = 0.125;
    wallFrozen = 1;
    for (int i = 1; i <= 199; ++i) FlightStep();
    ballY = 310;  // lost in the 200th flight frame, after the freeze step
    FlightStep();
    EXPECT_EQ(ballState, 0);
    EXPECT_EQ(wallFrozen, 0);
    EXPECT_EQ(freezeTicks, 200);
    PlayTest::StillBall(100, 100);
    wallFrozen = 1;
    EXPECT_EQ(FrozenFrames(), 302);
}

TEST_F(ItemTest, HeldFramesDoNotCountForTheFreeze) {
    wallFrozen = 1;
    ballState = 0;
    for (int i = 0; i < 10; ++i) HeldBallStep();
    EXPECT_EQ(freezeTicks, 0);
}

}  // namespace
