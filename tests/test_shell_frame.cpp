// The frame driver: the clear, the boot state, states outside the table,
// and the index of variables put back to its start values.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/flow/game.h"
#include "support.h"

namespace {

bool Black() { return std::all_of(std::begin(backBuffer), std::end(backBuffer), [](uint16_t p) { return p == 0; }); }

}  // namespace

TEST(GameFrame, BootFrameIsBlackAndSetsThePace) {
    FreshProcess();
    std::fill(std::begin(backBuffer), std::end(backBuffer), uint16_t{0x7777});
    game.GameFrame();
    EXPECT_TRUE(Black());
    EXPECT_EQ(gameState, -1);
    EXPECT_EQ(frameInterval, 25u);
}

TEST(GameFrame, StatesOutsideTheTableDrawOnlyTheClearedBuffer) {
    // Every value the continue button could copy from a damaged file.
    for (int state : {0, 2, -3, 49, 62, 100, -2147483647 - 1, 2147483647}) {
        FreshProcess();
        gameState = state;
        tapX = 100;  // inside the title's exit button: must not be looked at
        tapY = 248;
        keyDown[VK_UP] = 1;
        std::fill(std::begin(backBuffer), std::end(backBuffer), uint16_t{0x7777});
        for (int i = 0; i < 3; ++i) game.GameFrame();
        EXPECT_TRUE(Black()) << state;
        EXPECT_EQ(gameState, state) << "nothing changes the state again";
        EXPECT_EQ(game.quit, 0) << state;
        EXPECT_EQ(frameInterval, 0u) << state;
        EXPECT_EQ(lives, 0) << state;
    }
}

TEST(GameFrame, TitleIsDrawnFromTheSecondFrame) {
    FreshProcess();
    game.GameFrame();
    EXPECT_TRUE(Black());
    game.GameFrame();
    EXPECT_EQ(gameState, -1);
    EXPECT_FALSE(Black());
}

TEST(Variables, ResetPutsEveryKindBackToItsStartValue) {
    FreshProcess();
    // Dirty a representative of each kind: plain and non-zero starts, doubles,
    // arrays, structures, handles, and the Game object's fields.
    gameState = 50;
    stageCode = 60;
    frameInterval = 10;
    lastTick = 1234;
    itemFallSpeed = 9.5;
    wallSpeedBase = 0.7;
    speedRampFrames = 3;
    ballMaxSpeed = 1;
    hardBrickHits = 2;
    creditsY = -4.0;
    ballDirX = -0.2;
    ballDirY = -1.0;
    ballSpeedX = 6.0;
    ballSpeedY = 7.0;
    wallOffset = 33.3;
    lives = -2;
    tapX = 65535;
    keyDown[255] = 1;
    setupWait[9] = 31;
    bricks[79] = 7;
    itemY[4] = 88;
    backBuffer[76799] = 0xFFFF;
    progressText[199] = u'x';
    paddleRect = RECT{1, 2, 3, 4};
    ballProbe[3] = RECT{5, 6, 7, 8};
    gxKeys.vkA = 0xC1;
    displayProps.cBPP = 16;
    mainWindow = reinterpret_cast<HWND>(4);
    game.active = 1;
    game.quit = 1;

    ResetGameVariables();

    EXPECT_EQ(gameState, 1);
    EXPECT_EQ(stageCode, 51);
    EXPECT_EQ(frameInterval, 0u);
    EXPECT_EQ(lastTick, 0u);
    EXPECT_EQ(itemFallSpeed, 2.0);
    EXPECT_EQ(wallSpeedBase, 0.1);
    EXPECT_EQ(speedRampFrames, 20);
    EXPECT_EQ(ballMaxSpeed, 7);
    EXPECT_EQ(hardBrickHits, 20);
    EXPECT_EQ(creditsY, 340.0);
    EXPECT_EQ(ballDirX, 1.0);
    EXPECT_EQ(ballDirY, 1.0);
    EXPECT_EQ(ballSpeedX, 3.0);
    EXPECT_EQ(ballSpeedY, 3.0);
    EXPECT_EQ(wallOffset, 0.0);
    EXPECT_EQ(lives, 0);
    EXPECT_EQ(tapX, 0);
    EXPECT_EQ(keyDown[255], 0);
    EXPECT_EQ(setupWait[9], 0);
    EXPECT_EQ(bricks[79], 0);
    EXPECT_EQ(itemY[4], 0);
    EXPECT_EQ(backBuffer[76799], 0);
    EXPECT_EQ(progressText[199], 0);
    EXPECT_EQ(paddleRect.bottom, 0);
    EXPECT_EQ(ballProbe[3].left, 0);
    EXPECT_EQ(gxKeys.vkA, 0);
    EXPECT_EQ(displayProps.cBPP, 0);
    EXPECT_EQ(mainWindow, nullptr);
    EXPECT_EQ(game.active, 0);
    EXPECT_EQ(game.quit, 0);
    // The constants never change.
    EXPECT_EQ(ballBaseSpeedX, 3);
    EXPECT_EQ(paddleLift, -3.0);
    EXPECT_EQ(slope08, 0.8);
}
