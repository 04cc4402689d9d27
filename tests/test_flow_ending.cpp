// The ending: scroll, hold, frame counts and the credits panel's rows.
#include <gtest/gtest.h>

#include "game/flow/game.h"
#include "support.h"

TEST(EndingFrame, SixHundredTwentyTwoFramesThenSeventySix) {
    FreshProcess();
    frameInterval = 0;  // Hard
    hardBrickHits = 45;
    for (int ending = 0; ending < 2; ++ending) {
        gameState = 61;
        int frames = 0, reached = 0;
        while (gameState == 61 && frames < 1000) {
            game.GameFrame();
            ++frames;
            EXPECT_EQ(frameInterval, 25u);
            if (frames == 1 && ending == 0) {
                EXPECT_EQ(creditsY, 339.0);
            }
            if (!reached && creditsY == -207.0) reached = frames;
        }
        EXPECT_EQ(frames, ending == 0 ? 622 : 76);
        EXPECT_EQ(reached, ending == 0 ? 547 : 1);
        EXPECT_EQ(creditsHold, 0);
        EXPECT_EQ(creditsY, -207.0);
        EXPECT_EQ(hardBrickHits, 45);
    }
}

TEST(EndingFrame, PanelAtItsEndShowsTheSheetsLastRows) {
    // At y -207 screen row 0 shows sheet row 327 and row 152 the sheet's
    // last row, 479; below it the screen stays black.
    FreshProcess();
    gameState = 61;
    creditsY = -206.0;
    game.GameFrame();
    ASSERT_EQ(creditsY, -207.0);
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) {
            uint16_t expected = (x >= 2 && y <= 152) ? SpriteSheet[(327 + y) * 1000 + 701 + x - 2] : uint16_t{0};
            ASSERT_EQ(backBuffer[y * 240 + x], expected) << x << "," << y;
        }
}
