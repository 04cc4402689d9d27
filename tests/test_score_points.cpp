// Score digits, bonus lives, the lives glyph and the HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "graphics/atlas.h"
#include "game/score/score.h"
#include "support.h"

namespace {

// Exercises the scoring functions and the HUD drawing by setting the game's globals, making a
// call, and reading the globals or the back buffer afterwards. Digits, lives, bonus counter and
// back buffer are shared by all the tests, so a test calls FreshProcess before it sets its own
// values. Score tests compare the five digits joined as text. HUD tests draw, keep a copy, change
// one variable, draw again and put a box around the pixels that differ.
std::string Score() {
    return std::to_string(scoreDigit0) + std::to_string(scoreDigit1) + std::to_string(scoreDigit2) +
           std::to_string(scoreDigit3) + std::to_string(scoreDigit4);
}

// Leaves scoreDigit4 alone, so after FreshProcess the text still ends in 0.
void SetScore(int d0, int d1, int d2, int d3) {
    scoreDigit0 = d0;
    scoreDigit1 = d1;
    scoreDigit2 = d2;
    scoreDigit3 = d3;
}

struct CarryCase {
    int from[4];
    const char* after;  // the five digits shown, the fixed 0 last
};

// Each row is a single ScoreAddPoint: from 0, 0, 9, 9 both nines roll over to 0 and scoreDigit1
// becomes 1, shown as 01000.
const CarryCase carryCases[] = {
    {{0, 0, 0, 0}, "00010"}, {{0, 0, 0, 9}, "00100"}, {{0, 0, 9, 9}, "01000"},
    {{0, 9, 9, 9}, "10000"}, {{8, 9, 9, 9}, "90000"}, {{9, 0, 0, 0}, "90010"},
    {{9, 8, 9, 9}, "99000"}, {{9, 9, 9, 8}, "99990"},
    // The thousands digit saturates after the others carried: 9999 + 1 = 9000.
    {{9, 9, 9, 9}, "90000"},
};

}  // namespace

TEST(ScoreAddPoint, CarriesAndSaturates) {
    for (const CarryCase& c : carryCases) {
        FreshProcess();
        SetScore(c.from[0], c.from[1], c.from[2], c.from[3]);
        ScoreAddPoint();
        EXPECT_EQ(Score(), c.after) << c.from[0] << c.from[1] << c.from[2] << c.from[3];
    }
}

TEST(ScoreAddPoint, NinePointsThenTheTenth) {
    FreshProcess();
    // A point raises scoreDigit3, the tens place of the text, so it shows as ten.
    for (int i = 0; i < 9; ++i) ScoreAddPoint();
    EXPECT_EQ(Score(), "00090");
    ScoreAddPoint();
    EXPECT_EQ(Score(), "00100");
}

TEST(ScoreReset, ZeroesAllFiveDigits) {
    FreshProcess();
    SetScore(1, 2, 3, 4);
    // SetScore does not reach this digit; left at 0 it could not show that the reset clears it.
    scoreDigit4 = 5;
    bonusCounter = 77;
    ScoreReset();
    EXPECT_EQ(Score(), "00000");
    EXPECT_EQ(bonusCounter, 77);  // the bonus counter is the callers' to zero
}

TEST(ScoreTick, BonusLivesAtFiveCountsOfEveryThousand) {
    FreshProcess();
    bonusCounter = 0;
    lives = 0;
    std::string gained;
    for (int point = 1; point <= 2000; ++point) {
        int before = lives;
        ScoreAddPoint();
        // Notes the point's number, so a bonus that is missing, early or doubled in count changes
        // the text.
        if (lives != before) gained += std::to_string(point) + " ";
        ScoreReset();  // keep the digits away from their saturation
    }
    EXPECT_EQ(gained, "100 300 500 700 900 1100 1300 1500 1700 1900 ");
    EXPECT_EQ(bonusCounter, 0);  // the 2000th point wraps it
}

TEST(ScoreTick, BonusLivesComeAtTheScoresThePlayersDocumentsGive) {
    // The README, the man page and the behaviour notes give the scores as the
    // bottom bar shows them, ten times the points.
    FreshProcess();
    bonusCounter = 0;
    lives = 0;
    std::string shown;
    for (int point = 1; point <= 999; ++point) {
        int before = lives;
        ScoreAddPoint();
        if (lives != before) shown += Score() + " ";
    }
    EXPECT_EQ(shown, "01000 03000 05000 07000 09000 ");
    // Each sentence of theirs that names a bonus life with a number of
    // points or a score gives exactly those scores, in five digits as on the
    // screen (a count of lives is no such number).
    for (const char* doc : {"README.md", "dist/brickplay.6.in", "docs/BEHAVIOUR.md"}) {
        SCOPED_TRACE(doc);
        std::string text = ReadFileBytes(std::string(BRICKPLAY_SOURCE_DIR) + "/" + doc);
        int told = 0;
        for (size_t at = text.find("bonus li"); at != std::string::npos; at = text.find("bonus li", at + 1)) {
            std::string sentence = text.substr(at, text.find_first_of(".;", at) - at);
            std::string scores;
            bool numbered = false;
            for (size_t i = 0; i < sentence.size();) {
                size_t run = 0;
                while (i + run < sentence.size() && std::isdigit(static_cast<unsigned char>(sentence[i + run]))) ++run;
                if (run == 5) scores += sentence.substr(i, run) + " ";
                numbered |= run >= 3;
                i += run ? run : 1;
            }
            if (!numbered) continue;
            ++told;
            EXPECT_EQ(scores, shown) << sentence;
        }
        EXPECT_GT(told, 0) << "no sentence gives the bonus lives' scores";
    }
}

TEST(ScoreTick, NinetyNineThenTwoBricks) {
    FreshProcess();
    // One below a bonus: the first point reaches 100 and gives a life, the second goes to 101 and
    // gives none.
    bonusCounter = 99;
    lives = 3;
    ScoreAddPoint();
    EXPECT_EQ(lives, 4);
    ScoreAddPoint();
    EXPECT_EQ(lives, 4);
    EXPECT_EQ(bonusCounter, 101);
}

TEST(ChooseLivesGlyph, OffsetByLives) {
    // For 0 to 4 lives the offset is replaced, so before is 99, which no row expects. Outside that
    // range it stays: -5 lives with 30 before still gives 30.
    struct {
        int lives, before, offset;
    } cases[] = {{0, 99, -10}, {1, 99, 0}, {2, 99, 15}, {3, 99, 30}, {4, 99, 45},
                 {-1, -10, -10}, {-5, 30, 30}, {5, 45, 45}, {7, 15, 15}};
    for (const auto& c : cases) {
        FreshProcess();
        lives = c.lives;
        livesIconOffset = c.before;
        ChooseLivesGlyph();
        EXPECT_EQ(livesIconOffset, c.offset) << "lives " << c.lives;
    }
}

namespace {

// Pixels of the back buffer that differ from a saved copy, as a bounding box.
struct Box {
    // Starts inside out, so the first differing pixel sets all four edges and left > right means
    // that nothing changed.
    int left = 240, top = 320, right = -1, bottom = -1;
};

Box Changed(const std::vector<uint16_t>& before) {
    Box b;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x)
            if (backBuffer[y * 240 + x] != before[static_cast<size_t>(y * 240 + x)]) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

std::vector<uint16_t> Snapshot() { return std::vector<uint16_t>(backBuffer, backBuffer + 240 * 320); }

}  // namespace

TEST(Hud, EachScoreDigitDrawsOnlyInItsCell) {
    // Score 0000 against a score with one digit changed: only that digit's
    // 16 x 15 cell at x 106 + 10 i, y 269 may differ.
    for (int i = 0; i < 4; ++i) {
        // Puts the previous round's 8 back to 0, so that only one digit differs.
        FreshProcess();
        DrawHudFirst();
        std::vector<uint16_t> zero = Snapshot();
        int* digits[4] = {&scoreDigit0, &scoreDigit1, &scoreDigit2, &scoreDigit3};
        *digits[i] = 8;
        DrawHudFirst();
        Box b = Changed(zero);
        // An empty box would pass the four bounds below (240 >= 106, -1 <= 121), so it has to fail
        // here.
        ASSERT_LE(b.left, b.right) << "digit " << i << " drew nothing new";
        EXPECT_GE(b.left, 106 + 10 * i);
        // Edges are inclusive: for i = 3 the cell runs from 136 to 151.
        EXPECT_LE(b.right, 106 + 10 * i + 15);
        EXPECT_GE(b.top, 269);
        EXPECT_LE(b.bottom, 269 + 14);
    }
}

TEST(Hud, LivesGlyphDrawsAt208And268) {
    FreshProcess();
    // The offset for no lives; 45 below is the one for four.
    livesIconOffset = -10;
    DrawHudSecond();
    std::vector<uint16_t> blank = Snapshot();
    livesIconOffset = 45;
    DrawHudSecond();
    Box b = Changed(blank);
    ASSERT_LE(b.left, b.right);
    EXPECT_GE(b.left, 208);
    EXPECT_LE(b.right, 208 + 14);
    EXPECT_GE(b.top, 268);
    EXPECT_LE(b.bottom, 268 + 20);
}
