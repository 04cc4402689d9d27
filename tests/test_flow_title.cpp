// The title and option screens: new-game reset, buttons, presets, continue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/flow.h"
#include "game/flow/game.h"
#include "graphics/atlas.h"
#include "game/score/score.h"
#include "support.h"

namespace {

void Tap(int x, int y) {
    tapX = x;
    tapY = y;
}

// One frame of the given screen with the given tap, from a fresh process.
void FrameWithTap(int state, int x, int y) {
    // FreshProcess has to come first, since it would undo a state or tap set before it.
    FreshProcess();
    gameState = state;
    Tap(x, y);
    game.GameFrame();
}

}  // namespace

// The second pass spoils the same values again, which shows that the title resets them in each of
// its frames and not just when it is entered.
TEST(TitleFrame, ResetsTheNewGameOnEveryFrame) {
    FreshProcess();
    gameState = -1;
    for (int frame = 0; frame < 2; ++frame) {
        ballState = 1;
        paddleX = paddleY = ballX = ballY = 7;
        ballDirX = ballDirY = -0.4;
        speedBoostX = speedBoostY = 1.0;
        bricksBroken = hardHitCount = 9;
        paddleSize = 2;
        paddleAnim = 3;
        paddleSpriteX = 1;
        ballMode = ballSkinChange = 1;
        for (int k = 0; k < 5; ++k) itemX[k] = itemY[k] = 40;
        lives = -1;
        scoreDigit0 = scoreDigit3 = 4;
        bonusCounter = 321;
        // Left for the stage setups.
        ballSpeedX = -7.0;
        wallOffset = 12.5;
        dialogCountdown = 3;
        game.GameFrame();
        EXPECT_EQ(gameState, -1);
        ExpectBallOnPaddle();
        EXPECT_EQ(bricksBroken, 0);
        EXPECT_EQ(hardHitCount, 0);
        EXPECT_EQ(paddleSize, 0);
        EXPECT_EQ(paddleAnim, 0);
        EXPECT_EQ(paddleSpriteX, 657);
        EXPECT_EQ(ballMode, 0);
        EXPECT_EQ(ballSkinChange, 0);
        // An x of 300 keeps all five items right of the 240-pixel screen.
        ExpectItemsAt(300, 100);
        EXPECT_EQ(lives, 3);
        EXPECT_EQ(scoreDigit0 + scoreDigit3, 0);
        EXPECT_EQ(bonusCounter, 0);
        EXPECT_EQ(ballSpeedX, -7.0);
        EXPECT_EQ(wallOffset, 12.5);
        EXPECT_EQ(dialogCountdown, 3);
    }
}

namespace {

// One tap on the title (-1) or option (-2) screen, with the gameState and game.quit expected after
// a single frame. The taps sit on a button's corners or one pixel outside them.
struct ButtonCase {
    int screen, x, y;
    int state;  // gameState after the frame
    int quit;
};

const ButtonCase buttonCases[] = {
    // Title: start 89..154 x 209..219, option 226..236, exit 243..253.
    {-1, 89, 209, 51, 0}, {-1, 154, 219, 51, 0}, {-1, 155, 209, -1, 0}, {-1, 88, 209, -1, 0},
    {-1, 89, 208, -1, 0}, {-1, 89, 220, -1, 0}, {-1, 89, 226, -2, 0}, {-1, 154, 236, -2, 0},
    {-1, 89, 237, -1, 0}, {-1, 89, 243, -1, 1}, {-1, 154, 253, -1, 1}, {-1, 100, 250, -1, 1},
    {-1, 155, 253, -1, 0}, {-1, 89, 254, -1, 0}, {-1, 89, 229, -2, 0},
    // Option: back 190..219 x 250..262; continue 67..173 x 178..207 (saved 57).
    {-2, 190, 250, -1, 0}, {-2, 219, 262, -1, 0}, {-2, 220, 262, -2, 0}, {-2, 190, 249, -2, 0},
    {-2, 219, 263, -2, 0}, {-2, 67, 178, 57, 0}, {-2, 173, 207, 57, 0}, {-2, 66, 178, -2, 0},
    {-2, 174, 207, -2, 0}, {-2, 67, 177, -2, 0}, {-2, 67, 208, -2, 0},
};

}  // namespace

TEST(Buttons, TitleAndOptionBoundsAreInclusive) {
    for (const ButtonCase& c : buttonCases) {
        FreshProcess();
        gameState = c.screen;
        // Continue acts on a saved stage code, so 57 is what makes taps in its rectangle visible
        // as state 57.
        savedStageCode = 57;
        Tap(c.x, c.y);
        if (c.screen == -2) {
            OptionFrame();
        } else {
            TitleFrame();  // no progress file: LoadProgress leaves savedStageCode
        }
        EXPECT_EQ(gameState, c.state) << c.screen << " tap " << c.x << "," << c.y;
        EXPECT_EQ(game.quit, c.quit) << c.screen << " tap " << c.x << "," << c.y;
    }
}

namespace {

// A tap with the six settings expected afterwards. Rows with an interval of 99 are taps that miss
// every preset and must leave the start values alone.
struct PresetCase {
    int x, y;  // a tap inside the preset, or just outside (no change)
    double fall, wallBase;
    int ramp, maxSpeed, hardHits;
    DWORD interval;
};

// The start values are 2.0, 0.1, 20, 7, 20 and frameInterval 0.
const PresetCase presetCases[] = {
    {106, 90, 2.0, 0.1, 20, 5, 5, 25},   {151, 104, 2.0, 0.1, 20, 5, 5, 25},  {106, 120, 3.0, 0.3, 10, 5, 25, 10},
    {173, 132, 3.0, 0.3, 10, 5, 25, 10}, {106, 150, 3.0, 0.4, 0, 7, 45, 0},   {150, 162, 3.0, 0.4, 0, 7, 45, 0},
    {152, 90, 2.0, 0.1, 20, 7, 20, 99},  {106, 105, 2.0, 0.1, 20, 7, 20, 99}, {174, 132, 2.0, 0.1, 20, 7, 20, 99},
    {106, 119, 2.0, 0.1, 20, 7, 20, 99}, {151, 150, 2.0, 0.1, 20, 7, 20, 99}, {106, 163, 2.0, 0.1, 20, 7, 20, 99},
    {105, 150, 2.0, 0.1, 20, 7, 20, 99},
};

}  // namespace

// Easy covers x 106 to 151 and y 90 to 104, Normal 106 to 173 and 120 to 132, Hard 106 to 150 and
// 150 to 162, all bounds included. The widths differ, so each right edge needs a row of its own: x
// 151 still hits Easy but misses Hard.
TEST(OptionFrame, PresetsSetTheirColumn) {
    for (const PresetCase& c : presetCases) {
        FreshProcess();
        gameState = -2;
        // The start interval is 0, the same as Hard's, so without the 99 a preset that failed to
        // write it would go unnoticed.
        frameInterval = 99;
        Tap(c.x, c.y);
        OptionFrame();
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(gameState, -2);
        EXPECT_EQ(itemFallSpeed, c.fall);
        EXPECT_EQ(wallSpeedBase, c.wallBase);
        EXPECT_EQ(speedRampFrames, c.ramp);
        EXPECT_EQ(ballMaxSpeed, c.maxSpeed);
        EXPECT_EQ(hardBrickHits, c.hardHits);
        EXPECT_EQ(frameInterval, c.interval);
    }
}

namespace {

uint16_t Screen(int x, int y) { return backBuffer[y * 240 + x]; }

}  // namespace

TEST(OptionFrame, LitLabelShowsThroughTheDimOne) {
    // A fixture sheet: every lit label solid, every dim label solid with
    // transparent "letters" (every third pixel). Drawn lit first, the dim
    // label's colour wins wherever it has one and the lit colour shows
    // through the letters.
    struct {
        // The tap point and the row where the label is drawn differ: at lies 20 pixels below y, so
        // a tap at row 90 belongs to the label drawn from row 110.
        int x, y;
        SpriteRect dim, lit;
        int at;
    } labels[] = {{106, 90, OptionEasy, OptionEasyLit, 110},
                  {106, 120, OptionNormal, OptionNormalLit, 140},
                  {106, 150, OptionHard, OptionHardLit, 170}};
    for (const auto& l : labels) {
        FreshProcess();
        // All three pairs are painted on every pass, not just the tapped one, because the other
        // two labels must be seen to stay unlit.
        for (const auto& m : labels)
            for (int y = 0; y < m.dim.height; ++y)
                for (int x = 0; x < m.dim.width; ++x) {
                    SpriteSheet[(m.lit.y + y) * 1000 + m.lit.x + x] = 0x2222;
                    // A sheet value of 0 is transparent. At x 1, y 2 the sum 3 divides by 3, so
                    // the dim label has a hole there; at x 1, y 1 it is solid.
                    SpriteSheet[(m.dim.y + y) * 1000 + m.dim.x + x] = (x + y) % 3 ? 0x1111 : 0;
                }
        gameState = -2;
        Tap(l.x, l.y);
        game.GameFrame();
        for (const auto& m : labels)
            for (int y = 0; y < m.dim.height; ++y)
                for (int x = 0; x < m.dim.width; ++x) {
                    // In the holes, the tapped label shows the lit colour drawn beneath it, and
                    // the others show the black background. Both references point into the same
                    // array, so comparing addresses tells whether they are the same label.
                    uint16_t letter = &m == &l ? uint16_t{0x2222} : uint16_t{0};
                    uint16_t expected = (x + y) % 3 ? uint16_t{0x1111} : letter;
                    ASSERT_EQ(Screen(106 + x, m.at + y), expected) << "tap " << l.at << ", label " << m.at;
                }
    }
}

// A preset's settings outlive a trip to the title, but its highlight does not. A highlight worked
// out from the current settings would light Hard here and fail the comparison.
TEST(OptionFrame, HardStaysAfterBackButNoLabelIsLit) {
    FreshProcess();
    gameState = -2;
    Tap(106, 150);  // Hard
    game.GameFrame();
    Tap(190, 250);  // back
    game.GameFrame();
    ASSERT_EQ(gameState, -1);
    Tap(89, 226);  // option
    game.GameFrame();
    ASSERT_EQ(gameState, -2);
    // The frame before was still a title frame that just switched the state, so one more is needed
    // to draw the option screen.
    game.GameFrame();
    // The picture is copied because FrameWithTap starts a fresh process and draws over backBuffer.
    std::vector<uint16_t> seen(backBuffer, backBuffer + 240 * 320);
    EXPECT_EQ(frameInterval, 0u);
    EXPECT_EQ(hardBrickHits, 45);
    // The same picture as an option screen that no tap has lit.
    FrameWithTap(-2, 0, 0);
    EXPECT_TRUE(std::equal(seen.begin(), seen.end(), backBuffer));
}

// Setup codes run from 51 to 60. The list has both ends, the play state 50 and the ending 61 just
// outside them, and -57 to show that the sign counts.
TEST(OptionFrame, ContinueActsOnlyOnAStageSetupCode) {
    const int codes[] = {0, 1, -1, -2, 50, 51, 55, 60, 61, 62, 99, -57};
    for (int code : codes) {
        FreshProcess();
        gameState = -2;
        savedStageCode = code;
        // Continue carries this value into playerValue; when it does not act, playerValue keeps
        // the fresh process's 0.
        savedValue2 = 123;
        Tap(67, 178);
        OptionFrame();
        bool acts = code >= 51 && code <= 60;
        EXPECT_EQ(gameState, acts ? code : -2) << code;
        EXPECT_EQ(playerValue, acts ? 123 : 0) << code;
        // The button is drawn either way.
        EXPECT_NE(std::count(backBuffer + 198 * 240, backBuffer + 227 * 240, uint16_t{0}), 29 * 240) << code;
    }
}

TEST(OptionFrame, ContinueAfterGameOverInStage7) {
    std::string root = FreshProcess();
    WriteFileBytes(root + "/dazED.dat", std::string("5\0" "7\0" " \0" "0\0", 8));
    gameState = -1;
    // The title frame clears this digit. Continue and the setup add no score reset of their own to
    // this path, so the check at the end rests on passing through the title.
    scoreDigit2 = 5;
    Tap(89, 226);  // option: the title frame reads the file first
    game.GameFrame();
    ASSERT_EQ(gameState, -2);
    EXPECT_EQ(savedStageCode, 57);
    Tap(67, 178);  // continue
    game.GameFrame();
    ASSERT_EQ(gameState, 57);
    // Continue set only the state; this frame runs stage 7's setup, which writes stageCode.
    game.GameFrame();
    EXPECT_EQ(stageCode, 57);
    EXPECT_EQ(lives, 3);
    EXPECT_EQ(scoreDigit2, 0);
    EXPECT_EQ(playerValue, 0);
}

// The title's new-game reset clears the score but keeps stageCode and playerValue, so the exit tap
// in the same frame can still save them as "58 4".
TEST(TitleFrame, ExitSavesTheLastStageAndCarriedValue) {
    std::string root = FreshProcess();
    gameState = -1;
    stageCode = 58;
    playerValue = 4;
    scoreDigit1 = 3;
    Tap(89, 243);
    game.GameFrame();
    EXPECT_EQ(game.quit, 1);
    EXPECT_EQ(scoreDigit1, 0);
    EXPECT_EQ(ReadFileBytes(root + "/dazED.dat"), std::string("5\0" "8\0" " \0" "4\0", 8));
}
