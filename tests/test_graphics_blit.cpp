// The colour-keyed blitter: destination clipping, colour key, draw order,
// and the three entry points onto the back buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "graphics/blit.h"
#include "reference_blit.h"
#include "support.h"

namespace {

constexpr int W = 24, H = 16;       // destination surface
constexpr int SW = 40, SH = 30;     // source surface
constexpr uint16_t Guard = 0xDEAD;  // around the destination: must never change
constexpr uint16_t Cleared = 0x1111;

// Every source pixel nonzero and telling where it came from.
uint16_t Src(int sx, int sy) { return static_cast<uint16_t>(0x8000 | (sy << 7) | sx); }

struct Canvas {
    std::vector<uint16_t> memory = std::vector<uint16_t>(W * H + 2 * 64, Guard);
    std::vector<uint16_t> source = std::vector<uint16_t>(SW * SH);
    Canvas() {
        std::fill(memory.begin() + 64, memory.begin() + 64 + W * H, Cleared);
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x) source[y * SW + x] = Src(x, y);
    }
    uint16_t* dest() { return memory.data() + 64; }
    uint16_t at(int x, int y) const { return memory[64 + y * W + x]; }
    bool guardsIntact() const {
        return std::all_of(memory.begin(), memory.begin() + 64, [](uint16_t p) { return p == Guard; }) &&
               std::all_of(memory.end() - 64, memory.end(), [](uint16_t p) { return p == Guard; });
    }
};

struct Clip {
    const char* what;
    int x, y, w, h;
    int left, top, right, bottom;  // the destination pixels expected to change, right/bottom exclusive
};

// Source rectangle starts at (5, 3); destination pixel (dx, dy) inside the
// drawn part shows source (5 + dx - x, 3 + dy - y).
const Clip clips[] = {
    {"inside", 2, 3, 6, 4, 2, 3, 8, 7},
    {"left edge", -3, 2, 6, 4, 0, 2, 3, 6},
    {"top edge", 4, -2, 5, 5, 4, 0, 9, 3},
    {"right edge", 20, 1, 8, 3, 20, 1, 24, 4},
    {"bottom edge", 1, 13, 4, 7, 1, 13, 5, 16},
    {"all four sides", -4, -5, 30, 25, 0, 0, 24, 16},
    {"ends exactly at the last column", 18, 0, 6, 2, 18, 0, 24, 2},
    {"ends exactly at the last row", 0, 12, 3, 4, 0, 12, 3, 16},
    {"one column past the right", 24, 0, 5, 5, 0, 0, 0, 0},
    {"one row past the bottom", 0, 16, 5, 5, 0, 0, 0, 0},
    {"wholly left", -6, 0, 6, 4, 0, 0, 0, 0},
    {"wholly above", 0, -4, 6, 4, 0, 0, 0, 0},
    {"far away", 100000, -100000, 6, 4, 0, 0, 0, 0},
    {"zero width", 3, 3, 0, 4, 0, 0, 0, 0},
    {"zero height", 3, 3, 4, 0, 0, 0, 0, 0},
    {"negative width", 10, 3, -4, 4, 0, 0, 0, 0},
    {"negative height", 3, 10, 4, -4, 0, 0, 0, 0},
    {"negative size off the top-left", -2, -2, -3, -3, 0, 0, 0, 0},
    // Clip amounts that 32-bit sums cannot hold: still only the visible part.
    {"right end past the int range", 2, 1, INT_MAX, 2, 2, 1, 24, 3},
    {"bottom end past the int range", 1, 3, 2, INT_MAX, 1, 3, 3, 16},
    {"left at the int minimum", INT_MIN, 0, 5, 5, 0, 0, 0, 0},
    {"top at the int minimum", 0, INT_MIN, 5, 5, 0, 0, 0, 0},
};

class BlitClip : public ::testing::TestWithParam<Clip> {};

}  // namespace

TEST_P(BlitClip, DrawsOnlyTheVisiblePart) {
    const Clip c = GetParam();
    Canvas k;
    BlitTransparent(k.dest(), c.x, c.y, c.w, c.h, W, H, k.source.data(), 5, 3, SW, SH);
    ASSERT_TRUE(k.guardsIntact()) << "wrote outside the destination";
    for (int dy = 0; dy < H; ++dy)
        for (int dx = 0; dx < W; ++dx) {
            bool inside = dx >= c.left && dx < c.right && dy >= c.top && dy < c.bottom;
            uint16_t want = inside ? Src(5 + dx - c.x, 3 + dy - c.y) : Cleared;
            ASSERT_EQ(k.at(dx, dy), want) << "pixel " << dx << "," << dy;
        }
}

INSTANTIATE_TEST_SUITE_P(Sides, BlitClip, ::testing::ValuesIn(clips),
                         [](const ::testing::TestParamInfo<Clip>& i) { return "case" + std::to_string(i.index); });

TEST(Blit, ZeroPixelsAreTransparentAndTheLaterSpriteWins) {
    Canvas k;
    // A 4 x 2 sprite whose pixels at odd columns are the colour key.
    std::vector<uint16_t> a = {1, 0, 3, 0, 5, 0, 7, 0};
    std::vector<uint16_t> b = {0, 0, 9, 9, 0, 0, 9, 9};
    BlitTransparent(k.dest(), 0, 0, 4, 2, W, H, a.data(), 0, 0, 4, 2);
    BlitTransparent(k.dest(), 0, 0, 4, 2, W, H, b.data(), 0, 0, 4, 2);
    const uint16_t want[] = {1, Cleared, 9, 9, 5, Cleared, 9, 9};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(k.at(i % 4, i / 4), want[i]) << i;
    // An all-black source changes nothing at all.
    std::vector<uint16_t> black(SW * SH, 0);
    std::vector<uint16_t> before = k.memory;
    BlitTransparent(k.dest(), -3, -3, 30, 30, W, H, black.data(), 0, 0, SW, SH);
    EXPECT_EQ(k.memory, before);
}

TEST(Blit, NullSurfacesDrawNothing) {
    Canvas k;
    std::vector<uint16_t> before = k.memory;
    BlitTransparent(k.dest(), 0, 0, 4, 4, W, H, nullptr, 0, 0, SW, SH);
    BlitTransparent(nullptr, 0, 0, 4, 4, W, H, k.source.data(), 0, 0, SW, SH);
    EXPECT_EQ(k.memory, before);
}

TEST(Blit, EntryPointsBindTheirSheets) {
    FreshProcess();
    // Mark one pixel in each sheet and draw the rectangle that holds it.
    std::fill(std::begin(BackgroundSurface), std::end(BackgroundSurface), uint16_t{0});
    std::fill(std::begin(SpriteSheet), std::end(SpriteSheet), uint16_t{0});
    std::fill(std::begin(PanelSheet), std::end(PanelSheet), uint16_t{0});
    BackgroundSurface[10 * 240 + 20] = 0x0001;
    SpriteSheet[479 * 1000 + 999] = 0x0002;  // the sheet's last pixel
    PanelSheet[369 * 240 + 239] = 0x0003;
    std::fill(std::begin(backBuffer), std::end(backBuffer), uint16_t{0});
    BlitBackground(0, 0);
    BlitSheet(100, 200, 1, 1, 999, 479);
    BlitPanel(-5, 319, 10, 1, 230, 369);
    std::vector<std::pair<int, uint16_t>> set;
    for (int i = 0; i < 240 * 320; ++i)
        if (backBuffer[i]) set.push_back({i, backBuffer[i]});
    EXPECT_EQ(set, (std::vector<std::pair<int, uint16_t>>{{10 * 240 + 20, 1}, {200 * 240 + 100, 2},
                                                          {319 * 240 + 4, 3}}));
    // The atlas overloads pass the rectangle's size and source position.
    std::fill(std::begin(backBuffer), std::end(backBuffer), uint16_t{0});
    SpriteSheet[5 * 1000 + 90] = 0x0004;  // inside ItemCapsule(0) at (4, 5)
    BlitSheet(0, 0, ItemCapsule(0));
    EXPECT_EQ(backBuffer[5 * 240 + 4], 0x0004);
}

namespace {

// A destination of w x h random pixels between two guard bands.
struct Field {
    int w, h;
    std::vector<uint16_t> memory;
    Field(int width, int height, uint32_t seed) : w(width), h(height), memory(width * height + 2 * 64, Guard) {
        for (int i = 0; i < w * h; ++i) memory[64 + i] = static_cast<uint16_t>((seed = seed * 1103515245u + 12345u) >> 15);
    }
    uint16_t* dest() { return memory.data() + 64; }
};

// Blits with the blitter and with the plain loop onto the same field and
// reports the first pixel where they differ (guards included), or -1.
long Mismatch(const Field& field, int x, int y, int w, int h, const uint16_t* source, int sx, int sy, int sw) {
    Field fast = field, plain = field;
    BlitTransparent(fast.dest(), x, y, w, h, field.w, field.h, source, sx, sy, sw, 0);
    ReferenceBlit(plain.dest(), x, y, w, h, field.w, field.h, source, sx, sy, sw);
    for (size_t i = 0; i < fast.memory.size(); ++i)
        if (fast.memory[i] != plain.memory[i]) return static_cast<long>(i) - 64;
    return -1;
}

}  // namespace

TEST(Blit, AKeyPixelOrAnOpaquePixelAnywhereInARowMatchesThePlainLoop) {
    // Every row width up to 80 (the narrow and the wide loops, their overlapping
    // last runs) with one key pixel, or one opaque pixel, at every position, at
    // every alignment of the source.
    constexpr int width = 96;
    std::vector<uint16_t> source(width * 2);
    Field field(100, 3, 7);
    for (int n = 1; n <= 80; ++n)
        for (int at = 0; at < n; ++at)
            for (int sx = 0; sx < 8; ++sx) {
                for (int c = 0; c < width; ++c) {
                    source[c] = c == sx + at ? 0 : static_cast<uint16_t>(0x100 + c);  // one key pixel
                    source[width + c] = c == sx + at ? static_cast<uint16_t>(0x200 + c) : 0;  // one opaque pixel
                }
                ASSERT_EQ(Mismatch(field, 3, 1, n, 1, source.data(), sx, 0, width), -1) << "key at " << at << " of " << n;
                ASSERT_EQ(Mismatch(field, 3, 1, n, 1, source.data(), sx, 1, width), -1) << "opaque at " << at << " of " << n;
            }
}

TEST(Blit, RandomSpritesClippedOnEverySideMatchThePlainLoop) {
    // Rows with no key pixel, all key, half and sparse keys, drawn at every kind
    // of clip position, sizes from 1 to 70.
    constexpr int width = 120, height = 40;
    std::vector<uint16_t> source(width * height);
    uint32_t seed = 99;
    for (int y = 0; y < height; ++y) {
        unsigned keyEvery[] = {0, 1, 2, 10, 3};  // 0: never, 1: always
        unsigned k = keyEvery[y % 5];
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            bool key = k == 1 || (k != 0 && (seed >> 16) % k == 0);
            source[y * width + x] = key ? 0 : static_cast<uint16_t>((seed >> 8) | 1);
        }
    }
    Field field(150, 30, 3);
    for (int w : {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 70})
        for (int h : {1, 5, 30})
            for (int x : {-w - 1, -w + 1, -3, 0, 5, 150 - w, 150 - w + 2, 149, 150})
                for (int y : {-h, -2, 0, 4, 30 - h, 28, 30})
                    ASSERT_EQ(Mismatch(field, x, y, w, h, source.data(), 1 + w % 7, h % 9, width), -1)
                        << w << "x" << h << " at " << x << "," << y;
}

TEST(Blit, EveryAtlasRectangleMatchesThePlainLoopWholeAndClipped) {
    FreshProcess();
    struct Art {
        SpriteRect r;
        const uint16_t* sheet;
        int sheetWidth;
    };
    std::vector<Art> art = {{TitleArtwork, BackgroundSurface, 240}, {ScoreLabel, PanelSheet, 240},
                            {DialogQuestion, PanelSheet, 240},     {DialogAnswers, PanelSheet, 240}};
    for (SpriteRect r : {MenuStart, MenuOption, MenuExit, OptionLevel, OptionEasy, OptionEasyLit, OptionNormal,
                         OptionNormalLit, OptionHard, OptionHardLit, OptionBack, OptionContinue, StageBanner,
                         CreditsPanel, PlayfieldBackdrop, QuitIcon, LivesLabel})
        art.push_back({r, SpriteSheet, 1000});
    for (int s = 0; s <= 6; ++s) art.push_back({BallSkin(s), SpriteSheet, 1000});
    for (int k = 0; k <= 4; ++k) art.push_back({ItemCapsule(k), SpriteSheet, 1000});
    for (int b = 1; b <= 7; ++b) art.push_back({BrickTile(b), SpriteSheet, 1000});
    for (int a = -2; a <= 3; ++a) art.push_back({PaddleFrame(PaddleNormalFrameX, a), SpriteSheet, 1000});
    for (int n = 1; n <= 10; ++n) art.push_back({StageNumber(n), SpriteSheet, 1000});
    for (int o : {-10, 0, 15, 30, 45}) art.push_back({LivesDigit(o), SpriteSheet, 1000});
    for (int d = 0; d <= 9; ++d) art.push_back({ScoreDigit(d), PanelSheet, 240});
    for (int c = 0; c <= 5; ++c) art.push_back({DialogDigit(c, 0), PanelSheet, 240});
    for (int c = 0; c <= 4; ++c) art.push_back({DialogDigit(c, 30), PanelSheet, 240});
    Field screen(240, 320, 11);
    for (const Art& a : art) {
        const SpriteRect& r = a.r;
        const int xs[] = {0, 240 - r.width, 17, -r.width / 2, 240 - r.width / 2};
        const int ys[] = {0, 320 - r.height, 101, -r.height / 2, 320 - r.height / 2};
        for (int x : xs)
            for (int y : ys)
                ASSERT_EQ(Mismatch(screen, x, y, r.width, r.height, a.sheet, r.x, r.y, a.sheetWidth), -1)
                    << "rectangle at sheet " << r.x << "," << r.y << " drawn at " << x << "," << y;
    }
}
