// A play-state setup shared by the play tests: a fresh process with the
// paddle, the ball and the items where a stage setup leaves them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/flow/variables.h"
#include "graphics/blit.h"
#include "game/play/play.h"
#include "support.h"

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshProcess();
        gameState = 50;
        stageCode = 51;
        lives = 3;
        paddleX = 120;
        paddleY = 250;
        paddleSpriteX = 657;
        stylusMoveX = 100;
        ballX = 120;
        ballY = 230;
        stageBannerTick = 20;
        wallSpeed = 0.0;
        MoveAllItems(300, 100);  // parked, as the title leaves them
    }

    // A ball that stays where it is: no speed, no boost, no ramp.
    static void StillBall(int x, int y) {
        ballState = 1;
        ballX = x;
        ballY = y;
        ballSpeedX = ballSpeedY = 0.0;
        speedBoostX = speedBoostY = 0.0;
        speedRampFrames = 1000000;
    }

    // The four digits in front of the fixed trailing 0.
    static int Score() { return scoreDigit0 * 1000 + scoreDigit1 * 100 + scoreDigit2 * 10 + scoreDigit3; }

    // The back buffer after drawing into a cleared one.
    template <class Draw>
    static std::vector<uint16_t> Picture(Draw draw) {
        std::fill(backBuffer, backBuffer + 240 * 320, uint16_t{0});
        draw();
        return std::vector<uint16_t>(backBuffer, backBuffer + 240 * 320);
    }
};
