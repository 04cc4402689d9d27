// The artwork: the committed bitmaps, decoded by the game's own decoder,
// must hold what every rectangle of the atlas is drawn for.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/atlas.h"
#include "graphics/surfaces.h"
#include "support.h"

namespace {

// The pointer is borrowed from a global surface and the width doubles as the row stride, so a
// width that differs from the surface's real stride would make lower rows read from the wrong
// place. A pixel value of 0 counts as transparent throughout these tests.
struct Sheet {
    const uint16_t* pixels;
    int width;
    int height;
};

// The three surfaces as LoadImages() leaves them.
class Art : public ::testing::Test {
protected:
    // Runs once for the whole suite. The tests just read the decoded surfaces, so they can share
    // them.
    static void SetUpTestSuite() { FreshProcess(); }
    static Sheet Sprites() { return {SpriteSheet, SpriteSheetSize.width, SpriteSheetSize.height}; }
    static Sheet Panel() { return {PanelSheet, PanelSheetSize.width, PanelSheetSize.height}; }
    static Sheet Title() { return {BackgroundSurface, TitleSheetSize.width, TitleSheetSize.height}; }
};

// x and y count from the rectangle's corner, not the sheet's. For {9, 0, 9, 9}, the point (4, 4)
// is index 4 * width + 13. There is no bounds check, so the rectangle has to lie inside the sheet.
uint16_t At(Sheet s, SpriteRect r, int x, int y) { return s.pixels[(r.y + y) * s.width + r.x + x]; }

int Opaque(Sheet s, SpriteRect r) {
    int n = 0;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) n += At(s, r, x, y) != 0;
    return n;
}

// Pixels of value 0 inside the rectangle: where it would let the screen through.
int Holes(Sheet s, SpriteRect r) { return r.width * r.height - Opaque(s, r); }

// Opaque pixels on the rectangle's outermost ring.
int OpaqueRing(Sheet s, SpriteRect r) {
    // The condition is tested once per pixel, so a corner counts once although it belongs to two
    // edges. A fully opaque ring gives 2 * (width + height) - 4.
    int n = 0;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            if (x == 0 || y == 0 || x == r.width - 1 || y == r.height - 1) n += At(s, r, x, y) != 0;
    return n;
}

// Columns of the rectangle holding at least one opaque pixel: first and last (-1 if none).
std::pair<int, int> InkColumns(Sheet s, SpriteRect r) {
    int first = -1, last = -1;
    // Columns are scanned left to right and a column is left at its first opaque pixel, so last
    // ends as the rightmost one with ink. The result shows the outer limits and says nothing about
    // gaps between them.
    for (int x = 0; x < r.width; ++x)
        for (int y = 0; y < r.height; ++y)
            if (At(s, r, x, y)) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// Plain ints, because the struct also holds sums over a whole rectangle and the hue tests subtract
// and multiply channels.
struct Rgb {
    int r, g, b;
};
// The colour a pixel shows, each channel scaled to 0..255.
Rgb Colour(uint16_t p) { return {(p >> 11) * 255 / 31, ((p >> 5) & 63) * 255 / 63, (p & 31) * 255 / 31}; }

// The sum of the colours of the rectangle's opaque pixels: its overall hue.
Rgb MeanColour(Sheet s, SpriteRect r) {
    Rgb sum{0, 0, 0};
    int n = 0;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            if (uint16_t p = At(s, r, x, y)) {
                Rgb c = Colour(p);
                sum.r += c.r, sum.g += c.g, sum.b += c.b, ++n;
            }
    // Turns the sums into an average. Without ink the result stays {0, 0, 0}, which Looks()
    // accepts as Grey and as no other hue, so a Grey check does not prove that something is drawn.
    if (n) sum = {sum.r / n, sum.g / n, sum.b / n};
    return sum;
}

// HueName() indexes its names by these values, so both lists must keep the same order.
enum Hue { Red, Yellow, Green, Orange, Pink, Blue, Grey, Cyan, Magenta };
const char* HueName(Hue h) {
    static const char* names[] = {"red", "yellow", "green", "orange", "pink", "blue", "grey", "cyan", "magenta"};
    return names[h];
}
// Answers whether a colour passes for one given hue; it does not sort colours into classes. The
// ranges overlap: (255, 120, 40) passes as both Red and Orange.
bool Looks(Rgb c, Hue h) {
    switch (h) {
        case Red: return c.r > 2 * c.g && c.r > 2 * c.b;
        // The last term wants green above 70% of red, in whole numbers: (250, 200, 50) passes with
        // 2000 > 1750, while a green of 170 gives 1700 and fails.
        case Yellow: return c.r > 2 * c.b && c.g > 2 * c.b && c.g * 10 > c.r * 7;
        case Green: return c.g > c.r + 40 && c.g > c.b + 40;
        case Orange: return c.r > c.g + 40 && c.g > c.b + 40;
        // Pink needs red above blue and allows a fairly high green; Magenta wants both red and
        // blue more than 60 above green. (230, 150, 180) is Pink but not Magenta.
        case Pink: return c.r > c.g + 40 && c.b > c.g && c.r > c.b;
        case Magenta: return c.r > c.g + 60 && c.b > c.g + 60;
        case Blue: return c.b > c.r + 60 && c.b > c.g + 40;
        case Cyan: return c.g > c.r + 60 && c.b > c.r + 60;
        case Grey: return std::abs(c.r - c.g) < 24 && std::abs(c.g - c.b) < 24;
    }
    return false;
}

TEST_F(Art, BallSkinsAreRound61PixelBallsInTheirColours) {
    struct Case {
        SpriteRect rect;
        Hue hue;
    } cases[] = {
        {BallSkin(0), Red},  {BallSkin(1), Yellow}, {BallSkin(2), Green}, {BallSkin(3), Orange},
        {BallSkin(4), Pink}, {BallSkin(5), Blue},   {BallSkin(6), Grey},  {{9, 0, 9, 9}, Cyan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect.x);
        // Of the 81 pixels in the 9 x 9 cell, 20 stay clear. The count alone would accept any
        // shape, so the corner and middle-line checks below pin down the outline.
        EXPECT_EQ(Opaque(Sprites(), c.rect), 61);
        for (int y : {0, 8})
            for (int x : {0, 8}) EXPECT_EQ(At(Sprites(), c.rect, x, y), 0) << "corner " << x << "," << y;
        for (int i = 0; i < 9; ++i) {  // a disc: its middle row and column are solid
            EXPECT_NE(At(Sprites(), c.rect, i, 4), 0);
            EXPECT_NE(At(Sprites(), c.rect, 4, i), 0);
        }
        EXPECT_TRUE(Looks(MeanColour(Sprites(), c.rect), c.hue)) << HueName(c.hue);
    }
}

TEST_F(Art, PaddleFramesShowExactlyTheirVisibleColumns) {
    // First and last visible column for anim -2 to 3, inclusive and relative to the frame, hence
    // the index anim + 2. The bar grows from 45 columns (22 to 66) to 70 (2 to 71).
    const int visible[6][2] = {{22, 66}, {16, 65}, {12, 66}, {8, 67}, {5, 69}, {2, 71}};
    for (int anim = -2; anim <= 3; ++anim) {
        SCOPED_TRACE(anim);
        SpriteRect r = PaddleFrame(PaddleNormalFrameX, anim);
        EXPECT_EQ(InkColumns(Sprites(), r), std::make_pair(visible[anim + 2][0], visible[anim + 2][1]));
        for (int x = visible[anim + 2][0]; x <= visible[anim + 2][1]; ++x) {
            // InkColumns() compares just the two ends, so this loop looks for an empty column
            // between them.
            bool ink = false;
            for (int y = 0; y < 15; ++y) ink |= At(Sprites(), r, x, y) != 0;
            EXPECT_TRUE(ink) << "column " << x;
        }
        // Red caps at both ends, a silver bar in the middle.
        int mid = (visible[anim + 2][0] + visible[anim + 2][1]) / 2;
        EXPECT_TRUE(Looks(MeanColour(Sprites(), {r.x + visible[anim + 2][0], r.y, 4, 15}), Red));
        // Starting 3 columns before the last one makes the 4-pixel strip end exactly on it: for
        // anim -2 it covers columns 63 to 66.
        EXPECT_TRUE(Looks(MeanColour(Sprites(), {r.x + visible[anim + 2][1] - 3, r.y, 4, 15}), Red));
        // A 6-pixel strip left of the centre: for anim -2 the middle is 44 and the strip covers
        // columns 34 to 39.
        EXPECT_TRUE(Looks(MeanColour(Sprites(), {r.x + mid - 10, r.y, 6, 15}), Grey));
    }
}

// These cells border on used ones: the next test wants ink in DialogDigit(0..3, 30) and in
// LivesDigit(0, 15, 30, 45), while index 4 and offset -10 must stay empty.
TEST_F(Art, BlankCellsDrawNothing) {
    struct Case {
        Sheet sheet;
        SpriteRect rect;
    } cases[] = {{Sprites(), LivesDigit(-10)}, {Panel(), DialogDigit(4, 30)}};
    for (const Case& c : cases) EXPECT_EQ(Opaque(c.sheet, c.rect), 0) << c.rect.x << "," << c.rect.y;
}

TEST_F(Art, SpritesOnATransparentGroundHaveInkAndAClearEdge) {
    std::vector<std::pair<Sheet, SpriteRect>> cases = {
        {Sprites(), MenuStart},      {Sprites(), MenuOption},     {Sprites(), MenuExit},
        {Sprites(), OptionLevel},    {Sprites(), OptionEasy},     {Sprites(), OptionNormal},
        {Sprites(), OptionHard},     {Sprites(), OptionBack},     {Sprites(), LivesLabel},
        {Panel(), ScoreLabel},       {Panel(), DialogQuestion},   {Panel(), DialogAnswers},
    };
    for (int k = 0; k < 5; ++k) cases.push_back({Sprites(), ItemCapsule(k)});
    for (int offset : {0, 15, 30, 45}) cases.push_back({Sprites(), LivesDigit(offset)});
    for (int d = 0; d < 10; ++d) cases.push_back({Panel(), ScoreDigit(d)});
    for (int c = 0; c < 6; ++c) cases.push_back({Panel(), DialogDigit(c, 0)});
    for (int c = 0; c < 4; ++c) cases.push_back({Panel(), DialogDigit(c, 30)});
    for (auto [sheet, r] : cases) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " " << r.width << "x" << r.height);
        // More than a twentieth of the area must be drawn, which rules out an empty or nearly
        // empty cut. A 100-pixel rectangle needs at least 6 opaque pixels.
        EXPECT_GT(Opaque(sheet, r), r.width * r.height / 20);
        // The width of 17 is what selects the capsule check, so another rectangle of that width
        // added to the list would be tested as a capsule too.
        if (r.width == 17) {  // a capsule is a pill: only its four corners are clear
            for (int y : {0, 5})
                for (int x : {0, 16}) EXPECT_EQ(At(sheet, r, x, y), 0);
        } else {
            // Ink on the outer ring would suggest that the rectangle cuts through its drawing or
            // reaches into a neighbour.
            EXPECT_EQ(OpaqueRing(sheet, r), 0);
        }
    }
}

TEST_F(Art, ItemCapsulesAndBricksHaveTheirColours) {
    const Hue capsules[5] = {Blue, Yellow, Green, Magenta, Red};
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(Looks(MeanColour(Sprites(), ItemCapsule(k)), capsules[k])) << k << " " << HueName(capsules[k]);
    // Brick values start at 1, so value v uses entry v - 1. Value 7 is a hollow frame and has its
    // own test.
    const Hue bricks[6] = {Red, Blue, Yellow, Green, Orange, Magenta};
    for (int v = 1; v <= 6; ++v)
        EXPECT_TRUE(Looks(MeanColour(Sprites(), BrickTile(v)), bricks[v - 1])) << v << " " << HueName(bricks[v - 1]);
}

TEST_F(Art, ScoreDigitsDrawnTenPixelsApartDoNotCoverEachOther) {
    for (int a = 0; a < 10; ++a) {
        auto [first, last] = InkColumns(Panel(), ScoreDigit(a));
        EXPECT_LE(last - first + 1, 8) << a;  // about 7 pixels wide
        // The lower limit also catches a blank digit: InkColumns() then gives -1 and -1, which
        // counts as a width of 1.
        EXPECT_GE(last - first + 1, 3) << a;
        EXPECT_TRUE(Looks(MeanColour(Panel(), ScoreDigit(a)), Red)) << a;
        // Digit b stands 10 pixels to the right of a, so its first ink lies at 10 + first. If a
        // ends at column 8 and b begins at 1, then 8 < 11 holds. All 100 ordered pairs are tried,
        // equal digits included.
        for (int b = 0; b < 10; ++b) EXPECT_LT(last, 10 + InkColumns(Panel(), ScoreDigit(b)).first) << a << b;
    }
}

TEST_F(Art, OpaqueBoxesHaveNoTransparentPixel) {
    std::vector<SpriteRect> boxes = {PlayfieldBackdrop, StageBanner, OptionContinue, CreditsPanel};
    for (int v = 1; v <= 6; ++v) boxes.push_back(BrickTile(v));
    for (int n = 1; n <= 10; ++n) boxes.push_back(StageNumber(n));
    // A zero pixel here would show whatever lies beneath the box, so even black areas must be
    // stored with a nonzero value.
    for (SpriteRect r : boxes) EXPECT_EQ(Holes(Sprites(), r), 0) << r.x << "," << r.y;
}

TEST_F(Art, HardBrickIsAFrameWithAClearInside) {
    SpriteRect r = BrickTile(7);
    // 84 pixels for a 29 x 15 tile: the four corners belong to two edges and are subtracted once.
    EXPECT_EQ(OpaqueRing(Sprites(), r), 2 * (29 + 15) - 4);
    // Insetting 5 pixels on each side of 29 x 15 leaves 19 x 5, so the frame may be up to 5 pixels
    // thick.
    EXPECT_EQ(Opaque(Sprites(), {r.x + 5, r.y + 5, 19, 5}), 0);
    EXPECT_TRUE(Looks(MeanColour(Sprites(), r), Grey));
}

TEST_F(Art, StageTenShowsTheGlyphOfStageOneAndTheOthersDiffer) {
    // Compares the raw pixel values of two 8 x 12 cells, so a difference in colour alone also
    // makes them differ.
    auto same = [&](SpriteRect a, SpriteRect b) {
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 8; ++x)
                if (At(Sprites(), a, x, y) != At(Sprites(), b, x, y)) return false;
        return true;
    };
    EXPECT_TRUE(same(StageNumber(10), StageNumber(1)));
    for (int a = 1; a <= 9; ++a)
        for (int b = a + 1; b <= 9; ++b) EXPECT_FALSE(same(StageNumber(a), StageNumber(b))) << a << " " << b;
}

TEST_F(Art, LitLabelsAreRedBoxesWithTheDimLettersCutOut) {
    struct Case {
        SpriteRect dim, lit;
    } cases[] = {{OptionEasy, OptionEasyLit}, {OptionNormal, OptionNormalLit}, {OptionHard, OptionHardLit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dim.x);
        // The loops below use the dim label's size for both rectangles, so unequal sizes must end
        // the test before any pixel is compared.
        ASSERT_EQ(c.dim.width, c.lit.width);
        ASSERT_EQ(c.dim.height, c.lit.height);
        int letters = 0;
        for (int y = 0; y < c.dim.height; ++y)
            for (int x = 0; x < c.dim.width; ++x) {
                bool letter = At(Sprites(), c.dim, x, y) != 0;
                letters += letter;
                // At each position exactly one of the two labels is opaque: a letter pixel in the
                // dim one is a hole in the lit one, and the reverse.
                EXPECT_EQ(At(Sprites(), c.lit, x, y) == 0, letter) << x << "," << y;
            }
        // An empty dim label beside a solid red box would satisfy the pixel comparison and even
        // the Grey check, so a minimum of letter pixels is required.
        EXPECT_GT(letters, 30);
        EXPECT_TRUE(Looks(MeanColour(Sprites(), c.lit), Red));
        EXPECT_TRUE(Looks(MeanColour(Sprites(), c.dim), Grey));
    }
}

TEST_F(Art, DialogAnswersSitOverTheirTapAreas) {
    SpriteRect r = DialogAnswers;
    // The strip splits into columns 0 to 49 for yes, 50 to 79 clear, 80 to 110 for no and 111 to
    // 129 clear. InkColumns() counts from each part's own left edge, so the checks ask just
    // whether there is ink.
    auto yes = InkColumns(Panel(), {r.x, r.y, 50, r.height});
    auto no = InkColumns(Panel(), {r.x + 80, r.y, 31, r.height});
    EXPECT_GE(yes.first, 0);
    EXPECT_GE(no.first, 0);
    EXPECT_EQ(Opaque(Panel(), {r.x + 50, r.y, 30, r.height}), 0);
    EXPECT_EQ(Opaque(Panel(), {r.x + 111, r.y, 19, r.height}), 0);
    // The answers' fill, not their dark outline: the brightest pixel of each.
    auto brightest = [&](SpriteRect part) {
        // Starting from black with a strict comparison means transparent pixels, which decode to
        // black, never win, and the first of equally bright pixels is kept.
        Rgb best{0, 0, 0};
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x) {
                Rgb c = Colour(At(Panel(), part, x, y));
                if (c.r + c.g + c.b > best.r + best.g + best.b) best = c;
            }
        return best;
    };
    Rgb yesFill = brightest({r.x, r.y, 50, r.height});
    Rgb noFill = brightest({r.x + 80, r.y, 31, r.height});
    EXPECT_GT(yesFill.b, yesFill.r + 40);
    // Red and green are both high, which fits white as well as yellow; blue is left open.
    EXPECT_GT(noFill.r, 220);
    EXPECT_GT(noFill.g, 220);
}

TEST_F(Art, TitleArtworkLeavesTheMenuAreaClear) {
    EXPECT_EQ(Opaque(Title(), {89, 229, 77, 48}), 0);
    // The minimum is just under a tenth of the 31200 pixels in this area, so the logo can be
    // redrawn without upsetting the test, but not lost.
    EXPECT_GT(Opaque(Title(), {0, 60, 240, 130}), 3000);  // the logo
    EXPECT_GT(Opaque(Title(), {160, 0, 80, 16}), 20);     // a small line at the top right
    EXPECT_GT(Opaque(Title(), {0, 296, 240, 24}), 100);   // and one along the bottom edge
}

// The .bmp files as stored: the header form the decoder relies on and the palettes.
struct BitmapFile {
    const char* name;
    int width, height;
};

// Used by the generator and crispness tests. The Windows icon holds a different set of sizes,
// listed in its own test.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 192, 256, 512};
std::string IconName(int n) { return "icons/brickplay-" + std::to_string(n) + ".png"; }

// A missing file comes back as an empty string, so a caller that reads at offsets must check the
// size first.
std::string Resource(const char* name) { return ReadFileBytes(std::string(BRICKPLAY_SOURCE_DIR) + "/resources/" + name); }
// Reads four bytes, lowest first: 36 04 00 00 in hex is 1078. The uint8_t casts keep a signed char
// from spreading its sign bit over the higher bytes, and the top byte is widened so that the shift
// stays unsigned. The caller keeps at + 3 inside the string.
uint32_t U32(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 | static_cast<uint8_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
// The palette follows the 14-byte file header and the 40-byte info header, four bytes an entry in
// the order blue, green, red, unused. That is why the bytes are passed in reverse. Entry 255
// starts at 1074 and ends the table.
uint16_t PaletteEntry(const std::string& b, int i) {
    size_t at = 14 + 40 + 4 * static_cast<size_t>(i);
    return Rgb565(static_cast<uint8_t>(b[at + 2]), static_cast<uint8_t>(b[at + 1]), static_cast<uint8_t>(b[at]));
}

TEST(ArtFiles, AreEightBitBottomUpUncompressedBitmaps) {
    for (BitmapFile f : {BitmapFile{"sprites.bmp", SpriteSheetSize.width, SpriteSheetSize.height},
                         {"panel.bmp", PanelSheetSize.width, PanelSheetSize.height},
                         {"title.bmp", TitleSheetSize.width, TitleSheetSize.height}}) {
        SCOPED_TRACE(f.name);
        std::string b = Resource(f.name);
        size_t pixels = static_cast<size_t>(f.width) * f.height;
        // Ends the test before any header offset is read from a short or missing file. BMP rows
        // are padded to four bytes and this sum leaves no room for padding, so the widths must be
        // multiples of four.
        ASSERT_EQ(b.size(), 14 + 40 + 1024 + pixels);
        EXPECT_EQ(b.substr(0, 2), "BM");
        EXPECT_EQ(U32(b, 2), b.size());
        EXPECT_EQ(U32(b, 10), 14u + 40 + 1024);
        EXPECT_EQ(U32(b, 14), 40u);
        EXPECT_EQ(static_cast<int32_t>(U32(b, 18)), f.width);
        EXPECT_EQ(static_cast<int32_t>(U32(b, 22)), f.height);  // positive: bottom-up
        // Two neighbouring 16-bit fields read as one number: planes in the low half, bits per
        // pixel in the high half.
        EXPECT_EQ(U32(b, 26), 1u | 8u << 16);                   // one plane, 8 bits
        EXPECT_EQ(U32(b, 30), 0u);                              // no compression
        EXPECT_EQ(U32(b, 46), 0u);                              // all 256 colours
        // Index 0 must come out as pixel value 0, the transparent one.
        EXPECT_EQ(PaletteEntry(b, 0), 0);
    }
    // In the title image the last index is transparent as well. The size assertion in the loop has
    // already ended the test if the palette could not be complete.
    EXPECT_EQ(PaletteEntry(Resource("title.bmp"), 255), 0);
}

// Running the generator again must reproduce the committed files byte for byte.
TEST(ArtFiles, GeneratorReproducesTheCommittedFiles) {
    // Without the imaging module the generator cannot run, so the test is skipped rather than
    // failed.
    if (std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") != 0) GTEST_SKIP() << "python3-pil not installed";
    std::string root = TempFolder();
    std::string command = "mkdir -p " + root + "/resources " + root + "/docs && /usr/bin/python3 " +
                          BRICKPLAY_SOURCE_DIR + "/tools/artgen/artgen.py " + root + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Comparing inside EXPECT_TRUE makes a failure print the file's name instead of dumping binary
    // contents.
    for (const char* name : {"sprites.bmp", "panel.bmp", "title.bmp"})
        EXPECT_TRUE(ReadFileBytes(root + "/resources/" + name) == Resource(name)) << name;
    for (int n : kIconSizes) {
        std::string name = IconName(n);
        EXPECT_TRUE(ReadFileBytes(root + "/resources/" + name) == Resource(name.c_str())) << name;
    }
    EXPECT_TRUE(ReadFileBytes(root + "/resources/icons/brickplay.ico") == Resource("icons/brickplay.ico"));
}

// The generator places its drawings by the game's atlas.h; a line it cannot
// read is named with its line, never skipped, so the art cannot drift from
// the rectangles the game cuts.
TEST(ArtFiles, GeneratorNamesTheAtlasLineItCannotRead) {
    const struct {
        const char* line;     // the atlas's third line
        const char* message;  // part of the error after "atlas.h:3: "
    } cases[] = {
        {"constexpr SpriteRect Short{1, 2, 3};", "not a form the art generator reads"},
        {"inline constexpr SpriteRect Inline{1, 2, 3, 4};", "not a form the art generator reads"},
        {"constexpr SpriteRect Odd(int a) { return {a / 2, 0, 1, 1}; }", "cannot read"},
        {"constexpr SpriteRect Unknown(int a) { return {a + b, 0, 1, 1}; }", "unknown name b"},
        {"constexpr SpriteRect Three(int a) { return {a, 0, 1}; }", "Three does not give x, y, width and height"},
    };
    std::string dir = TempFolder();
    for (const auto& c : cases) {
        WriteFileBytes(dir + "/atlas.h", std::string("// test\n#pragma once\n") + c.line + "\n");
        // The script loads the atlas and then evaluates each family with 1 for every parameter, so
        // errors raised on reading and errors raised on evaluating both count. The -B switch keeps
        // Python from writing bytecode into the source tree.
        std::string command = "/usr/bin/python3 -B -c \"import sys; sys.path.insert(0, '" + std::string(BRICKPLAY_SOURCE_DIR) +
                              "/tools/artgen'); from atlas_h import Atlas, AtlasError\ntry:\n a = Atlas('" + dir +
                              "/atlas.h'); [a.rect(n, *([1] * len(a.families[n][0]))) for n in a.families]\n"
                              "except AtlasError as e:\n print(e); sys.exit(2)\" >" + dir + "/out.txt 2>&1";
        // std::system() returns a wait status, from which the macro takes the exit code. The
        // script exits with 2 just for an AtlasError; another uncaught exception would give 1.
        EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2) << c.line;
        std::string out = ReadFileBytes(dir + "/out.txt");
        EXPECT_NE(out.find(std::string("atlas.h:3: ") + c.message), std::string::npos) << c.line << " -> " << out;
    }
}

// The PNG icon of size n as RGBA rows, top to bottom.
std::vector<uint8_t> IconRgba(int n) {
    std::string file = std::string(BRICKPLAY_SOURCE_DIR) + "/resources/" + IconName(n);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
    // The format must be set before PNG_IMAGE_SIZE, which computes the buffer from it: four bytes
    // a pixel, so 1024 for size 16. A failed read returns an empty vector, which the caller
    // notices by its size.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> px(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return {};
    return px;
}

// The Windows icon holds the PNG icons' pixels: 32-bit bottom-up BGRA DIBs
// whose AND mask is set exactly where they are transparent, and the 256 PNG.
TEST(ArtFiles, WindowsIconHoldsTheIconsPixels) {
    std::string ico = Resource("icons/brickplay.ico");
    ASSERT_GE(ico.size(), 6u);
    auto u16 = [&](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(ico[at]) | static_cast<uint8_t>(ico[at + 1]) << 8); };
    ASSERT_EQ(u16(0), 0u);
    ASSERT_EQ(u16(2), 1u);  // an icon, not a cursor
    const int sizes[] = {16, 24, 32, 48, 64, 256};
    ASSERT_EQ(u16(4), std::size(sizes));
    for (size_t e = 0; e < std::size(sizes); ++e) {
        int n = sizes[e];
        SCOPED_TRACE(n);
        // A 6-byte header comes first, then 16 bytes per image: the sixth entry starts at 86.
        size_t entry = 6 + 16 * e;
        ASSERT_LE(entry + 16, ico.size());
        // The width field is a single byte, so 256 is stored as 0.
        EXPECT_EQ(static_cast<uint8_t>(ico[entry]), n == 256 ? 0 : n);
        EXPECT_EQ(u16(entry + 6), 32u);
        uint32_t bytes = U32(ico, entry + 8), at = U32(ico, entry + 12);
        // The sum is formed in size_t so that two large 32-bit values cannot wrap around and pass.
        ASSERT_LE(static_cast<size_t>(at) + bytes, ico.size());
        std::string image = ico.substr(at, bytes);
        // The largest image is embedded as a complete PNG file, so it is compared byte for byte
        // and has no DIB to take apart.
        if (n == 256) {
            EXPECT_TRUE(image == Resource(IconName(256).c_str()));
            continue;
        }
        std::vector<uint8_t> rgba = IconRgba(n);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(n) * n * 4);
        // The mask has one bit a pixel with rows padded to 32 bits: 4 bytes for size 24, 8 for
        // size 48.
        size_t stride = (static_cast<size_t>(n) + 31) / 32 * 4;
        ASSERT_EQ(image.size(), 40 + static_cast<size_t>(n) * n * 4 + stride * n);
        EXPECT_EQ(U32(image, 0), 40u);
        EXPECT_EQ(static_cast<int32_t>(U32(image, 4)), n);
        EXPECT_EQ(static_cast<int32_t>(U32(image, 8)), 2 * n);  // the colours and the mask
        int wrong = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const uint8_t* want = &rgba[(static_cast<size_t>(y) * n + x) * 4];
                // DIB rows run bottom to top while the PNG rows run top to bottom. For size 16,
                // the top row is stored as row 15, at 40 + 15 * 64 = 1000.
                size_t p = 40 + (static_cast<size_t>(n - 1 - y) * n + x) * 4;
                uint8_t b = static_cast<uint8_t>(image[p]), g = static_cast<uint8_t>(image[p + 1]),
                        r = static_cast<uint8_t>(image[p + 2]), a = static_cast<uint8_t>(image[p + 3]);
                // The mask follows the colours and is bottom-up too. Its leftmost pixel is the
                // highest bit, so x = 10 is bit 0x20 of the row's second byte.
                bool masked = static_cast<uint8_t>(image[40 + static_cast<size_t>(n) * n * 4 + (n - 1 - y) * stride + x / 8]) &
                              (0x80 >> (x % 8));
                // Adds at most one per pixel, so a bad image gives a single failure with a count
                // instead of thousands of messages.
                wrong += r != want[0] || g != want[1] || b != want[2] || a != want[3] || masked != (want[3] == 0);
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The application icons: a rounded square on a transparent ground, and at
// every size either drawn pixel for pixel or a whole-number enlargement of
// a smaller drawing, so no size is blurred by scaling.
TEST(ArtFiles, IconsAreCrispRoundedSquares) {
    for (int n : kIconSizes) {
        std::string name = IconName(n);
        SCOPED_TRACE(name);
        std::string file = std::string(BRICKPLAY_SOURCE_DIR) + "/resources/" + name;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str())) << image.message;
        image.format = PNG_FORMAT_RGBA;
        ASSERT_EQ(image.width, static_cast<png_uint_32>(n));
        ASSERT_EQ(image.height, static_cast<png_uint_32>(n));
        std::vector<uint8_t> px(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) << image.message;
        auto alpha = [&](int x, int y) { return px[4 * (static_cast<size_t>(y) * n + x) + 3]; };
        for (int c : {0, n - 1}) {
            EXPECT_EQ(alpha(c, 0), 0);
            EXPECT_EQ(alpha(c, n - 1), 0);
        }
        EXPECT_EQ(alpha(n / 2, 0), 255);  // the frame touches every edge
        EXPECT_EQ(alpha(0, n / 2), 255);
        int opaque = 0, partial = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                opaque += alpha(x, y) == 255;
                partial += alpha(x, y) != 0 && alpha(x, y) != 255;
            }
        EXPECT_EQ(partial, 0);                     // hard edges, no smoothing
        // For size 16 the limit is 256 * 9 / 10 = 230, so at least 231 pixels must be opaque.
        EXPECT_GT(opaque, n * n * 9 / 10);         // only the corners are cut
        // Gives 2, 3, 4 and 8 for the sizes 128, 192, 256 and 512. Up to 64 the block is a single
        // pixel, which the loop below compares with itself.
        int block = n > 64 ? n / 64 : 1;           // the large sizes enlarge the 64
        int mixed = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                for (int k = 0; k < 4; ++k)
                    mixed += px[4 * (static_cast<size_t>(y) * n + x) + k] !=
                             px[4 * (static_cast<size_t>(y - y % block) * n + x - x % block) + k];
        EXPECT_EQ(mixed, 0) << "pixels are " << block << " x " << block << " blocks";
    }
}

}  // namespace
