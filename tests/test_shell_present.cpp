// Present: the back buffer copied through the display's pitches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "shell/shell.h"
#include "support.h"

namespace {

uint16_t Pattern(int x, int y) { return static_cast<uint16_t>((y << 8) ^ (x * 37) ^ 0x5A5A); }

void OpenDisplay(int xPitch, int yPitch, int bpp) {
    FreshProcess();
    headless::SetDisplayLayout(xPitch, yPitch, bpp);
    ASSERT_TRUE(GXOpenDisplay(reinterpret_cast<HWND>(4), GX_FULLSCREEN));
    displayProps = GXGetDisplayProperties();
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) backBuffer[y * 240 + x] = Pattern(x, y);
}

bool MemoryBlank() {
    size_t size = 0;
    const unsigned char* m = headless::DisplayMemory(&size);
    return std::all_of(m, m + size, [](unsigned char b) { return b == 0; });
}

struct Layout {
    int xPitch, yPitch;
};
class PresentLayout : public ::testing::TestWithParam<Layout> {};

}  // namespace

TEST_P(PresentLayout, PictureStaysUprightInPortrait) {
    const Layout l = GetParam();
    OpenDisplay(l.xPitch, l.yPitch, 16);
    Present();
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) ASSERT_EQ(device::DisplayPixel(x, y), Pattern(x, y)) << x << "," << y;
    device::GxCounts n = device::GxCallCounts();
    EXPECT_EQ(n.beginDraw, 1);
    EXPECT_EQ(n.endDraw, 1);
}

INSTANTIATE_TEST_SUITE_P(Pitches, PresentLayout,
                         ::testing::Values(Layout{2, 480}, Layout{-640, 2}, Layout{640, -2}, Layout{-2, -480},
                                           Layout{4, 1200}));

TEST(Present, MemoryOrderFollowsThePitches) {
    // Row for row: display memory is the back buffer itself.
    OpenDisplay(2, 480, 16);
    Present();
    size_t size = 0;
    const unsigned char* m = headless::DisplayMemory(&size);
    ASSERT_EQ(size, sizeof backBuffer);
    EXPECT_EQ(std::memcmp(m, backBuffer, size), 0);

    // Landscape memory: back-buffer row y becomes memory column y, read from
    // the last memory row upwards.
    OpenDisplay(-640, 2, 16);
    Present();
    m = headless::DisplayMemory(&size);
    const uint16_t* px = reinterpret_cast<const uint16_t*>(m);
    for (int y : {0, 1, 319})
        for (int x : {0, 1, 239}) EXPECT_EQ(px[(239 - x) * 320 + y], Pattern(x, y)) << x << "," << y;
}

TEST(Present, NothingIsWrittenWithoutSixteenBitProperties) {
    // All-zero properties (the excluded device) and other depths: the draw
    // calls still pair up, but display memory stays untouched.
    struct Case {
        int bpp;
        bool zeroProps;
    };
    for (Case c : {Case{16, true}, Case{8, false}, Case{24, false}, Case{32, false}}) {
        OpenDisplay(2, 480, c.bpp);
        if (c.zeroProps) displayProps = GXDisplayProperties{};
        Present();
        Present();
        EXPECT_TRUE(MemoryBlank()) << c.bpp;
        device::GxCounts n = device::GxCallCounts();
        EXPECT_EQ(n.beginDraw, 2);
        EXPECT_EQ(n.endDraw, 2);
    }
}

TEST(Present, SuspendedDisplayShowsNothingAndSkipsEndDraw) {
    OpenDisplay(2, 480, 16);
    GXSuspend();
    Present();
    EXPECT_TRUE(MemoryBlank());
    EXPECT_EQ(device::GxCallCounts().endDraw, 0) << "no GXEndDraw without a successful GXBeginDraw";
    GXResume();
    Present();
    EXPECT_EQ(device::DisplayPixel(5, 7), Pattern(5, 7));
    EXPECT_EQ(device::GxCallCounts().endDraw, 1);
}

namespace {

// The copy rule pixel by pixel, as plainly as it can be written: every
// back-buffer pixel stored at (0, 0) + y * yStep + x * xStep, rows in order.
std::vector<unsigned char> ReferenceMemory(const uint16_t* pixels, int xPitch, int yPitch) {
    size_t size = 0;
    const unsigned char* memory = headless::DisplayMemory(&size);
    std::vector<unsigned char> want(memory, memory + size);
    const unsigned char* origin = static_cast<const unsigned char*>(GXBeginDraw());
    GXEndDraw();
    long base = origin - memory;
    long xStep = xPitch / 2, yStep = yPitch / 2;
    for (long y = 0; y < 320; ++y)
        for (long x = 0; x < 240; ++x) std::memcpy(&want[base + 2 * (y * yStep + x * xStep)], &pixels[y * 240 + x], 2);
    return want;
}

}  // namespace

TEST(Present, EveryLayoutMatchesThePlainPixelLoopByteForByte) {
    // Every layout the tests and the simulator's checks use, the landscape ones
    // with padding, and layouts whose rows or columns share memory (the later
    // pixel wins, as in the plain loop).
    const Layout layouts[] = {{2, 480},  {-640, 2}, {640, -2}, {-2, -480}, {4, 1200}, {-642, 2}, {700, 2},
                              {646, -2}, {2, -480}, {2, 520},  {2, 400},   {2, 2},    {638, 2},  {-2, 2},
                              {0, 0},    {3, 481}};
    std::vector<uint16_t> pixels(240 * 320);
    uint32_t seed = 12345;
    for (uint16_t& p : pixels) p = static_cast<uint16_t>((seed = seed * 1103515245u + 12345u) >> 16);
    for (Layout l : layouts) {
        OpenDisplay(l.xPitch, l.yPitch, 16);
        std::copy(pixels.begin(), pixels.end(), backBuffer);
        std::vector<unsigned char> want = ReferenceMemory(pixels.data(), l.xPitch, l.yPitch);
        Present();
        size_t size = 0;
        const unsigned char* memory = headless::DisplayMemory(&size);
        ASSERT_EQ(size, want.size());
        EXPECT_TRUE(std::equal(want.begin(), want.end(), memory)) << "pitches " << l.xPitch << "," << l.yPitch;
    }
}
