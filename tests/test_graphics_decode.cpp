// The bitmap decoder: palette conversion, row order, and the bitmaps it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "graphics/surfaces.h"
#include "resources/resource.h"
#include "support.h"

namespace {

// Builds small 8-bit bitmaps in memory, plants them as resources and checks the RGB565 pixels that
// come out. Put32 and Put16 write header fields into a byte string, Dib makes a whole bitmap with
// them and SetColour changes single palette entries. The string then goes through
// device::OverrideResource, and DecodeBitmapResource or LoadImages reads it back. Tests that touch
// resources begin with FreshProcess, and the LoadImages cases are kept apart by headless::Reset. A
// refused bitmap must return 0 and leave the target untouched, while LoadImages must leave just
// the matching sheet black.
void Put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
// Low byte first, as the bitmap header stores its numbers, whatever the byte order of the host.
void Put16(std::string& s, size_t at, uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

// An 8-bit bottom-up DIB without file header. Palette entry i is (r, g, b) =
// (i, 2i, 3i) unless overridden; stored row k holds index 16k + column.
std::string Dib(int width, int height) {
    // A 40-byte header and 256 palette entries of 4 bytes put the pixels at 1064, so 4 x 3 takes
    // 1076 bytes. Rows get no padding, which agrees with the format's 4-byte row alignment only
    // for widths divisible by 4, such as 4 and 240.
    std::string s(1064 + static_cast<size_t>(width) * height, '\0');
    // Header fields not written here stay zero; zero at offset 16 means uncompressed.
    Put32(s, 0, 40);
    Put32(s, 4, static_cast<uint32_t>(width));
    Put32(s, 8, static_cast<uint32_t>(height));
    Put16(s, 12, 1);
    Put16(s, 14, 8);
    for (int i = 0; i < 256; ++i) {
        s[40 + 4 * i] = static_cast<char>((3 * i) & 0xFF);  // blue
        s[40 + 4 * i + 1] = static_cast<char>((2 * i) & 0xFF);
        s[40 + 4 * i + 2] = static_cast<char>(i);
    }
    for (int k = 0; k < height; ++k)
        for (int c = 0; c < width; ++c) s[1064 + static_cast<size_t>(k) * width + c] = static_cast<char>(16 * k + c);
    return s;
}

// Entries are stored blue, green, red, reserved. The index must stay within 0..255, or the write
// lands in the pixels.
void SetColour(std::string& dib, int index, uint8_t r, uint8_t g, uint8_t b) {
    dib[40 + 4 * index] = static_cast<char>(b);
    dib[40 + 4 * index + 1] = static_cast<char>(g);
    dib[40 + 4 * index + 2] = static_cast<char>(r);
    dib[40 + 4 * index + 3] = static_cast<char>(0x55);  // reserved byte: ignored
}

class Decoder : public ::testing::Test {
protected:
    void SetUp() override { FreshProcess(); }
    // Uninitialised, so each test fills it with a marker value before decoding.
    uint16_t surface[4 * 3 + 4];  // 4 x 3 and a guard
};

}  // namespace

TEST_F(Decoder, ConvertsThePaletteAndPutsTheLastStoredRowOnTop) {
    std::string dib = Dib(4, 3);
    SetColour(dib, 0, 255, 255, 255);
    SetColour(dib, 1, 7, 3, 7);   // low bits dropped: black, so transparent
    SetColour(dib, 2, 8, 4, 8);   // the smallest step of each channel
    SetColour(dib, 3, 0xF8, 0, 0);
    SetColour(dib, 16, 0, 0xFC, 0);
    SetColour(dib, 32, 0, 0, 0xF8);
    device::OverrideResource(IDB_TITLE, dib);
    std::fill(std::begin(surface), std::end(surface), uint16_t{0x1234});
    ASSERT_EQ(DecodeBitmapResource(appInstance, IDB_TITLE, surface, 4, 3), 1);
    // Top row = stored row 2 (indices 32..35), bottom row = stored row 0.
    EXPECT_EQ(surface[0], 0x001F);
    // Index 33 was not overridden, so this pixel shows the default colour from Dib.
    EXPECT_EQ(surface[1], Rgb565(33, 66, 99));
    EXPECT_EQ(surface[4], 0x07E0);
    EXPECT_EQ(surface[8], 0xFFFF);
    EXPECT_EQ(surface[9], 0x0000);
    // Index 2 is (8, 4, 8), which leaves 1 in each channel: 0x0800 + 0x0020 + 0x0001.
    EXPECT_EQ(surface[10], 0x0821);
    EXPECT_EQ(surface[11], 0xF800);
    EXPECT_EQ(surface[12], 0x1234) << "nothing beyond width x height is written";
}

TEST(Rgb565, DropsLowBitsWithoutRounding) {
    struct Case {
        uint8_t r, g, b;
        uint16_t v;
    };
    // In the last case 0x84, 0x86, 0x8F shift down to 16, 33, 17; rounding would turn 0x8F into
    // 18.
    for (Case c : {Case{255, 255, 255, 0xFFFF}, Case{7, 3, 7, 0}, Case{0, 0, 0, 0}, Case{8, 0, 0, 0x0800},
                   Case{0, 4, 0, 0x0020}, Case{0, 0, 8, 0x0001}, Case{0x84, 0x86, 0x8F, 0x8431}})
        EXPECT_EQ(Rgb565(c.r, c.g, c.b), c.v) << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

// Each damaged form is refused and leaves the surface untouched.
TEST_F(Decoder, RefusesBitmapsItCannotReadSafely) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // Height 2 still has pixel bytes enough, so only the size comparison can refuse it. A cut at
    // 600 ends inside the palette, which runs to 1064.
    const Case cases[] = {
        {"header size 108", [](std::string& d) { Put32(d, 0, 108); }},
        {"24 bits per pixel", [](std::string& d) { Put16(d, 14, 24); }},
        {"2 planes", [](std::string& d) { Put16(d, 12, 2); }},
        {"RLE compression", [](std::string& d) { Put32(d, 16, 1); }},
        {"top-down (negative height)", [](std::string& d) { Put32(d, 8, static_cast<uint32_t>(-3)); }},
        {"width differs from the surface", [](std::string& d) { Put32(d, 4, 5); }},
        {"height differs from the surface", [](std::string& d) { Put32(d, 8, 2); }},
        {"one pixel byte short", [](std::string& d) { d.pop_back(); }},
        {"palette cut short", [](std::string& d) { d.resize(600); }},
        {"header only", [](std::string& d) { d.resize(40); }},
    };
    for (const Case& c : cases) {
        std::string dib = Dib(4, 3);
        c.damage(dib);
        device::OverrideResource(IDB_TITLE, dib);
        std::fill(std::begin(surface), std::end(surface), uint16_t{0x1234});
        EXPECT_EQ(DecodeBitmapResource(appInstance, IDB_TITLE, surface, 4, 3), 0) << c.what;
        // Covers the picture as well as the guard, so a decoder that starts writing before its
        // checks are done fails here.
        EXPECT_TRUE(std::all_of(std::begin(surface), std::end(surface), [](uint16_t p) { return p == 0x1234; }))
            << c.what;
    }
    device::HideResource(IDB_TITLE, true);
    EXPECT_EQ(DecodeBitmapResource(appInstance, IDB_TITLE, surface, 4, 3), 0) << "missing";
    EXPECT_EQ(DecodeBitmapResource(appInstance, 999, surface, 4, 3), 0) << "never embedded";
}

TEST(LoadImages, ABadBitmapLeavesOnlyItsSurfaceBlack) {
    auto black = [](const uint16_t* s, size_t n) { return std::all_of(s, s + n, [](uint16_t p) { return p == 0; }); };
    FreshProcess();
    // The real bitmaps must hold some nonzero pixel, or finding a sheet black later would prove
    // nothing.
    ASSERT_FALSE(black(BackgroundSurface, 240 * 320));
    ASSERT_FALSE(black(SpriteSheet, 1000 * 480));
    ASSERT_FALSE(black(PanelSheet, 240 * 370));

    struct Case {
        int id;
        void (*spoil)();
    };
    // The panel needs 1064 + 240 * 370 = 89864 bytes; 5000 keeps the header and palette whole but
    // ends in the 17th pixel row.
    const Case cases[] = {
        {IDB_TITLE, [] { device::HideResource(IDB_TITLE, true); }},
        {IDB_SPRITES, [] { device::OverrideResource(IDB_SPRITES, Dib(4, 3)); }},                // wrong size
        {IDB_PANEL, [] { device::OverrideResource(IDB_PANEL, Dib(240, 370).substr(0, 5000)); }},  // data too short
    };
    for (const Case& c : cases) {
        // The reset has to come before the spoiling: each case expects the two other sheets to
        // load, including the one spoiled before it.
        headless::Reset();
        ResetGameVariables();
        c.spoil();
        LoadImages();
        EXPECT_EQ(black(BackgroundSurface, 240 * 320), c.id == IDB_TITLE) << c.id;
        EXPECT_EQ(black(SpriteSheet, 1000 * 480), c.id == IDB_SPRITES) << c.id;
        EXPECT_EQ(black(PanelSheet, 240 * 370), c.id == IDB_PANEL) << c.id;
    }
    // An overridden bitmap of the right size is what LoadImages decodes.
    headless::Reset();
    ResetGameVariables();
    std::string dib = Dib(240, 370);
    device::OverrideResource(IDB_PANEL, dib);
    LoadImages();
    // Top-left pixel: stored row 369, index (16 * 369) mod 256 = 16, colour (16, 32, 48).
    EXPECT_EQ(PanelSheet[0], Rgb565(16, 32, 48));
}

TEST(LoadImages, TitleArtworkBlackConvertsToTheColourKey) {
    // Both palette entries 0 and 255 of the title bitmap convert to 0.
    FreshProcess();
    // A bitmap resource has no file header, so its palette starts right after the 40-byte info
    // header.
    HRSRC r = FindResourceW(appInstance, MAKEINTRESOURCEW(IDB_TITLE), RT_BITMAP);
    ASSERT_NE(r, nullptr);
    const uint8_t* data = static_cast<const uint8_t*>(LockResource(LoadResource(appInstance, r)));
    ASSERT_NE(data, nullptr);
    for (int i : {0, 255}) EXPECT_EQ(Rgb565(data[40 + 4 * i + 2], data[40 + 4 * i + 1], data[40 + 4 * i]), 0) << i;
}
