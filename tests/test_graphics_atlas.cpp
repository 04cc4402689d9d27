// The sprite atlas: the listed family members and every rectangle inside its sheet.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/atlas.h"

namespace {

using Sheet = SheetSize;
constexpr Sheet Sprites = SpriteSheetSize, Panel = PanelSheetSize, Background = TitleSheetSize;

// Ties a rectangle to the sheet it is cut from, since the bounds differ by sheet. The name is
// there for the failure message.
struct Named {
    const char* name;
    SpriteRect r;
    Sheet sheet;
};

// Single rectangles are listed by hand and families are added by looping over their arguments. A
// new atlas entry is checked for bounds only once it is added here.
std::vector<Named> Every() {
    std::vector<Named> v = {
        {"TitleArtwork", TitleArtwork, Background}, {"MenuStart", MenuStart, Sprites},
        {"MenuOption", MenuOption, Sprites},       {"MenuExit", MenuExit, Sprites},
        {"OptionLevel", OptionLevel, Sprites},     {"OptionEasy", OptionEasy, Sprites},
        {"OptionEasyLit", OptionEasyLit, Sprites}, {"OptionNormal", OptionNormal, Sprites},
        {"OptionNormalLit", OptionNormalLit, Sprites}, {"OptionHard", OptionHard, Sprites},
        {"OptionHardLit", OptionHardLit, Sprites}, {"OptionBack", OptionBack, Sprites},
        {"OptionContinue", OptionContinue, Sprites}, {"StageBanner", StageBanner, Sprites},
        {"CreditsPanel", CreditsPanel, Sprites},   {"PlayfieldBackdrop", PlayfieldBackdrop, Sprites},
        {"QuitIcon", QuitIcon, Sprites},           {"LivesLabel", LivesLabel, Sprites},
        {"ScoreLabel", ScoreLabel, Panel},         {"DialogQuestion", DialogQuestion, Panel},
        {"DialogAnswers", DialogAnswers, Panel},
    };
    for (int s = 0; s <= 6; ++s) v.push_back({"BallSkin", BallSkin(s), Sprites});
    for (int k = 0; k <= 4; ++k) v.push_back({"ItemCapsule", ItemCapsule(k), Sprites});
    for (int b = 1; b <= 7; ++b) v.push_back({"BrickTile", BrickTile(b), Sprites});
    // The animation step runs from -2 to 3 and moves the frame 77 pixels each time, from x 503 to
    // 888, with step 0 at 657.
    for (int a = -2; a <= 3; ++a) v.push_back({"PaddleFrame", PaddleFrame(PaddleNormalFrameX, a), Sprites});
    for (int n = 1; n <= 10; ++n) v.push_back({"StageNumber", StageNumber(n), Sprites});
    // The argument is a pixel offset from x 548, not a digit: -10 gives 538 and 45 gives 593.
    for (int o : {-10, 0, 15, 30, 45}) v.push_back({"LivesDigit", LivesDigit(o), Sprites});
    for (int d = 0; d <= 9; ++d) v.push_back({"ScoreDigit", ScoreDigit(d), Panel});
    // The two dialog rows are listed with different lengths: columns 0 to 5 for row 0, but 0 to 4
    // for row 30.
    for (int c = 0; c <= 5; ++c) v.push_back({"DialogDigit row 0", DialogDigit(c, 0), Panel});
    for (int c = 0; c <= 4; ++c) v.push_back({"DialogDigit row 30", DialogDigit(c, 30), Panel});
    return v;
}

}  // namespace

TEST(Atlas, EveryRectangleLiesInsideItsSheet) {
    // CreditsPanel is asked for with 361 rows from row 120; it is cut to the
    // 360 the sheet has, so no rectangle reads outside its sheet.
    for (const Named& n : Every()) {
        EXPECT_GE(n.r.x, 0) << n.name;
        EXPECT_GE(n.r.y, 0) << n.name;
        // Strictly greater, so an empty rectangle fails even where its position is inside the
        // sheet.
        EXPECT_GT(n.r.width, 0) << n.name;
        EXPECT_GT(n.r.height, 0) << n.name;
        // x + width is one past the last column, so it may equal the sheet width but not exceed
        // it.
        EXPECT_LE(n.r.x + n.r.width, n.sheet.width) << n.name << " x " << n.r.x;
        EXPECT_LE(n.r.y + n.r.height, n.sheet.height) << n.name << " y " << n.r.y;
    }
    // 120 + 360 = 480: the cut panel ends exactly at the sheet's bottom edge.
    EXPECT_EQ(CreditsPanel.y + CreditsPanel.height, 480);
}

TEST(Atlas, FamilyMembersSitWhereTheSheetHasThem) {
    struct Family {
        const char* name;
        std::vector<int> got, want;
    };
    // Calls the family's function for each member and keeps only x. The rows are checked
    // separately at the end.
    auto xs = [](auto f, std::vector<int> members) {
        std::vector<int> v;
        for (int m : members) v.push_back(f(m).x);
        return v;
    };
    // The wanted values are written out rather than computed, because spacing isn't always even:
    // ball skins go from 0 to 18 and then step by 9, while brick tiles step by 30 from 1.
    const Family families[] = {
        {"BallSkin", xs(BallSkin, {0, 1, 2, 3, 4, 5, 6}), {0, 18, 27, 36, 45, 54, 63}},
        {"ItemCapsule", xs(ItemCapsule, {0, 1, 2, 3, 4}), {86, 104, 122, 140, 158}},
        {"BrickTile", xs(BrickTile, {1, 2, 3, 4, 5, 6, 7}), {1, 31, 61, 91, 121, 151, 181}},
        {"PaddleFrame", xs([](int a) { return PaddleFrame(PaddleNormalFrameX, a); }, {-2, -1, 0, 1, 2, 3}),
         {503, 580, 657, 734, 811, 888}},
        {"StageNumber", xs(StageNumber, {1, 2, 9, 10}), {428, 437, 500, 509}},
        {"LivesDigit", xs(LivesDigit, {-10, 0, 15, 30, 45}), {538, 548, 563, 578, 593}},
        {"ScoreDigit", xs(ScoreDigit, {0, 1, 9}), {8, 24, 152}},
        {"DialogDigit", xs([](int c) { return DialogDigit(c, 30); }, {0, 4}), {0, 136}},
    };
    for (const Family& f : families) EXPECT_EQ(f.got, f.want) << f.name;
    // The second argument is added to the row: 45 + 30 = 75, against 45 for row 0 below.
    EXPECT_EQ(DialogDigit(2, 30).y, 75);
    EXPECT_EQ(DialogDigit(2, 0).y, 45);
    EXPECT_EQ(PaddleFrame(657, 0).y, 82);
    EXPECT_EQ(BrickTile(7).y, 47);
}
