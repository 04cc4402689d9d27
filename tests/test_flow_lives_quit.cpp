// Lives step, game over, the quit button and the quit dialog.
#include <gtest/gtest.h>

#include <string>

#include "game/flow/flow.h"
#include "game/flow/game.h"
#include "game/score/score.h"
#include "support.h"

namespace {

// A stage in play with the ball held and no input.
std::string Playing(int stage) {
    // The root folder goes back to the caller because the game-over tests read dazED.dat from it.
    // The loop has no frame cap, so stage must be one whose setup hands over to state 50, that is
    // 1 to 10.
    std::string root = FreshProcess();
    gameState = 50 + stage;
    while (gameState != 50) game.GameFrame();
    return root;
}

}  // namespace

// Each row gives the globals before and after one call. Lives above 4 are cut to 4 before the icon
// is placed at 15 * (lives - 1), so 9 lives give 45, while 0 lives give -10. The timer moves at 0
// lives and holds at 1 or more; a call that finds it at 50 resets it and goes to the title.
TEST(LivesStep, CapWaitAndGlyph) {
    const struct {
        int lives;
        double timer;
        int livesAfter;
        double timerAfter;
        int state, offset;
    } cases[] = {
        {3, 0.0, 3, 0.0, 50, 30},   {4, 0.0, 4, 0.0, 50, 45},    {5, 0.0, 4, 0.0, 50, 45},
        {9, 7.0, 4, 7.0, 50, 45},   {1, 30.0, 1, 30.0, 50, 0},   {0, 0.0, 0, 1.0, 50, -10},
        {0, 49.0, 0, 50.0, 50, -10}, {0, 50.0, 0, 0.0, -1, -10}, {-2, 50.0, -2, 0.0, -1, 99},
    };
    for (const auto& c : cases) {
        std::string root = FreshProcess();
        gameState = 50;
        stageCode = 56;
        lives = c.lives;
        deathTimer = c.timer;
        // 99 is a value the step does not produce, so the row with -2 lives can show that the
        // offset was left unwritten.
        livesIconOffset = 99;
        LivesStep();
        SCOPED_TRACE("lives " + std::to_string(c.lives) + " timer " + std::to_string(c.timer));
        EXPECT_EQ(lives, c.livesAfter);
        EXPECT_EQ(deathTimer, c.timerAfter);
        EXPECT_EQ(gameState, c.state);
        EXPECT_EQ(livesIconOffset, c.offset);
        EXPECT_EQ(ReadFileBytes(root + "/dazED.dat"), c.state == -1 ? Utf16("56 0") : "");
    }
}

// Frames 1 to 50 raise deathTimer from 0 to 50. Frame 51 finds it at 50, saves the stage and
// playerValue, and leaves for the title. The cap of 100 frames turns a missing game over into a
// failed count instead of a hang.
TEST(LivesStep, GameOverInThe51stCountedFrame) {
    std::string root = Playing(7);
    playerValue = 9;
    lives = 0;
    int frames = 0;
    while (gameState == 50 && frames < 100) {
        game.GameFrame();
        ++frames;
        if (frames == 50) {
            EXPECT_EQ(deathTimer, 50.0);
        }
    }
    EXPECT_EQ(frames, 51);
    EXPECT_EQ(deathTimer, 0.0);
    EXPECT_EQ(ReadFileBytes(root + "/dazED.dat"), Utf16("57 9"));
    game.GameFrame();  // the title resets lives and score
    EXPECT_EQ(lives, 3);
}

TEST(LivesStep, ABonusLifePausesTheCount) {
    Playing(1);
    lives = 0;
    for (int i = 0; i < 20; ++i) game.GameFrame();
    ASSERT_EQ(deathTimer, 20.0);
    bonusCounter = 99;
    ScoreAddPoint();  // the 100th point: a life
    for (int i = 0; i < 10; ++i) game.GameFrame();
    EXPECT_EQ(deathTimer, 20.0);
    // The count resumes from the 20 it held: 30 frames bring it to 50 and one more ends the game,
    // hence 31.
    lives = 0;
    int frames = 0;
    while (gameState == 50 && frames < 100) {
        game.GameFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 31);
}

// ScoreAddPoint adds the life without a limit of its own, so 5 can be seen until the next frame
// runs the lives step.
TEST(LivesStep, ABonusBeyondFourIsLostAtTheNextCap) {
    Playing(1);
    lives = 4;
    bonusCounter = 99;
    ScoreAddPoint();
    EXPECT_EQ(lives, 5);
    game.GameFrame();
    EXPECT_EQ(lives, 4);
    EXPECT_EQ(livesIconOffset, 45);
}

// The button covers x 20 to 32 and y 250 to 261. The last four rows miss one edge each by a single
// pixel.
TEST(QuitButton, OpensOnItsInclusiveRectangle) {
    const struct {
        int x, y, open;
    } cases[] = {{20, 250, 1}, {32, 261, 1}, {26, 255, 1}, {33, 250, 0}, {20, 262, 0}, {19, 250, 0}, {20, 249, 0}};
    for (const auto& c : cases) {
        FreshProcess();
        tapX = c.x;
        tapY = c.y;
        TestQuitButton();
        EXPECT_EQ(quitDialog, c.open) << c.x << "," << c.y;
    }
}

TEST(QuitDialog, YesAndNoRectangles) {
    enum { Nothing, Yes, No };
    const struct {
        int x, y, answer;
    } cases[] = {{50, 145, Yes},  {100, 175, Yes},  {75, 160, Yes},    {49, 160, Nothing}, {101, 175, Nothing},
                 {50, 144, Nothing}, {50, 176, Nothing}, {129, 160, Nothing}, {130, 145, No}, {160, 175, No},
                 {161, 175, Nothing}, {130, 176, Nothing}, {130, 144, Nothing}};
    for (const auto& c : cases) {
        std::string root = FreshProcess();
        gameState = 50;
        stageCode = 53;
        quitDialog = 1;
        // Starting at 10 keeps this single call clear of the 45-frame glyph change, so a change of
        // dialogCountdown can come from nothing but an answer.
        dialogTick = 10;
        dialogCountdown = 2;
        scoreDigit2 = 4;
        bonusCounter = 77;
        tapX = c.x;
        tapY = c.y;
        QuitDialog();
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(gameState, c.answer == Yes ? -1 : 50);
        EXPECT_EQ(quitDialog, c.answer == Nothing ? 1 : 0);
        EXPECT_EQ(dialogCountdown, c.answer == Nothing ? 2 : 0);
        EXPECT_EQ(dialogTick, 11);  // never reset by an answer
        EXPECT_EQ(scoreDigit2, c.answer == Yes ? 0 : 4);
        EXPECT_EQ(bonusCounter, c.answer == Yes ? 0 : 77);
        EXPECT_EQ(ReadFileBytes(root + "/dazED.dat"), c.answer == Yes ? Utf16("53 0") : "");
    }
}

namespace {

// The countdown glyph on show: 9..4 on row 0, 3..0 on row 30, -1 blank.
int Glyph() { return dialogDigitRow == 0 ? 9 - dialogCountdown : dialogCountdown == 4 ? -1 : 3 - dialogCountdown; }

// The frame from which each glyph shows, from a fresh dialogTick.
std::string Timeline(int frames) {
    std::string changes;
    // Glyph returns -1 to 9, so -2 makes the first frame count as a change and puts it in the
    // list.
    int shown = -2;
    // The loop also ends when the countdown runs out and gameState leaves 50, which is why a limit
    // of 1000 still stops at frame 450.
    for (int frame = 1; frame <= frames && gameState == 50; ++frame) {
        QuitDialog();
        if (Glyph() != shown) {
            shown = Glyph();
            changes += std::to_string(shown) + "@" + std::to_string(frame) + " ";
        }
    }
    return changes;
}

}  // namespace

TEST(QuitDialog, CountdownRunsOutInFrame450) {
    std::string root = FreshProcess();
    gameState = 50;
    stageCode = 59;
    playerValue = 3;
    quitDialog = 1;
    scoreDigit3 = 8;
    bonusCounter = 5;
    // This point lies on the quit button but in neither answer rectangle, so a tap left there must
    // not close the dialog.
    tapX = 20;
    tapY = 250;
    EXPECT_EQ(Timeline(1000), "9@1 8@45 7@90 6@135 5@180 4@225 3@270 2@315 1@360 0@405 -1@450 ");
    EXPECT_EQ(gameState, -1);
    EXPECT_EQ(dialogTick, 0);
    EXPECT_EQ(scoreDigit3 + bonusCounter, 0);
    EXPECT_EQ(ReadFileBytes(root + "/dazED.dat"), Utf16("59 3"));
}

TEST(QuitDialog, ClosingKeepsDialogTick) {
    FreshProcess();
    gameState = 50;
    quitDialog = 1;
    tapX = 0;
    tapY = 0;
    for (int i = 0; i < 30; ++i) QuitDialog();
    tapX = 130;  // no
    tapY = 145;
    QuitDialog();
    ASSERT_EQ(quitDialog, 0);
    ASSERT_EQ(dialogTick, 31);
    quitDialog = 1;
    tapX = 0;
    tapY = 0;
    // The 31 ticks kept from the first opening bring the change forward to frame 45 - 31 = 14. The
    // next would come at 14 + 45 = 59, so 58 frames show just this one.
    EXPECT_EQ(Timeline(58), "9@1 8@14 ");
}

TEST(QuitDialog, OpenedInPlayTheGameRunsOnAndASetupClosesIt) {
    Playing(2);
    tapX = 20;
    tapY = 250;
    game.GameFrame();
    EXPECT_EQ(quitDialog, 1);
    EXPECT_EQ(dialogTick, 1);  // drawn in the frame of the tap
    EXPECT_EQ(stageBannerTick, 1);
    bricksBroken = 30;  // a clear while the dialog is open
    game.GameFrame();
    EXPECT_EQ(gameState, 53);
    game.GameFrame();
    EXPECT_EQ(quitDialog, 0);
    // The two play frames each added a tick. The setup frame closed the dialog without drawing it
    // and left the tick alone.
    EXPECT_EQ(dialogTick, 2);
}
