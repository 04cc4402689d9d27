// The picture's placement every scaling host follows: whole-number scale,
// letterbox, the scale a window opens at, window pixels back to client
// coordinates. No display needed.
#include <gtest/gtest.h>

#include "hostcore/placement.h"
#include "hostcore/screen.h"

namespace {

using hostcore::Placement;

TEST(HostPlacement, FittingScaleIsWholeAndAtMostThree) {
    struct Case {
        int w, h, scale;
    } cases[] = {
        {1920, 1080, 3}, {1920, 1040, 3}, {1024, 768, 2}, {1366, 700, 2}, {3840, 2160, 3},
        {800, 600, 1},   {240, 320, 1},   {200, 200, 1},  {720, 959, 2},  {720, 960, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(hostcore::StartScale(0, c.w, c.h), c.scale) << c.w << "x" << c.h;
}

// A scale asked for is kept while it fits and lowered to the largest that
// does; the replay window's picture is taller by its bar.
TEST(HostPlacement, AskedScaleIsLoweredToTheLargestThatFits) {
    struct Case {
        int asked, w, h, picture, scale;
        bool lowered;
    } cases[] = {
        {2, 1920, 1080, 320, 2, false}, {5, 1920, 1080, 320, 3, true}, {9, 3840, 2160, 320, 6, true},
        {1, 200, 200, 320, 1, false},   {4, 200, 200, 320, 1, true},   {0, 1920, 1080, 340, 3, false},
        {3, 1920, 1000, 340, 2, true},  {0, 1920, 1000, 340, 2, false}, {0, 8000, 8000, 320, 3, false},
    };
    for (const Case& c : cases) {
        bool lowered = !c.lowered;
        EXPECT_EQ(hostcore::StartScale(c.asked, c.w, c.h, c.picture, &lowered), c.scale) << c.asked << " " << c.w << "x" << c.h;
        EXPECT_EQ(lowered, c.lowered) << c.asked << " " << c.w << "x" << c.h;
    }
    constexpr hostcore::Placement bar = hostcore::Place(1000, 1000, 240, 340);  // scale 2 with the bar
    EXPECT_EQ(bar.width, 480);
    EXPECT_EQ(bar.height, 680);
    EXPECT_EQ(bar.x, 260);
}

TEST(HostPlacement, PictureIsScaledWholeAndCentred) {
    struct Case {
        int w, h;
        Placement p;
    } cases[] = {
        {480, 640, {0, 0, 480, 640}},      // exactly scale 2
        {700, 700, {110, 30, 480, 640}},   // letterboxed on both sides
        {1024, 768, {272, 64, 480, 640}},  // a full screen of 1024 x 768
        {1920, 1080, {600, 60, 720, 960}}, // scale 3 has no upper limit here
        {240, 320, {0, 0, 240, 320}},
        {479, 639, {119, 159, 240, 320}},  // just below scale 2
        {120, 320, {0, 80, 120, 160}},     // smaller than the display: shrunk, same shape
        {240, 100, {82, 0, 75, 100}},
    };
    for (const Case& c : cases) {
        Placement p = hostcore::Place(c.w, c.h);
        EXPECT_EQ(p.x, c.p.x) << c.w << "x" << c.h;
        EXPECT_EQ(p.y, c.p.y) << c.w << "x" << c.h;
        EXPECT_EQ(p.width, c.p.width) << c.w << "x" << c.h;
        EXPECT_EQ(p.height, c.p.height) << c.w << "x" << c.h;
    }
}

TEST(HostPlacement, WindowPixelsMapToDisplayPixelsAndClampAtTheEdges) {
    Placement p = hostcore::Place(700, 700);  // scale 2 at (110, 30)
    struct Case {
        int wx, wy, x, y;
    } cases[] = {
        {110, 30, 0, 0},      {111, 31, 0, 0},      {112, 32, 1, 1},      {589, 669, 239, 319},
        {350, 498, 120, 234}, {0, 0, 0, 0},         {699, 699, 239, 319}, {-40, 300, 0, 135},
        {109, 29, 0, 0},      {590, 670, 239, 319}, {5000, -5000, 239, 0},
    };
    for (const Case& c : cases) {
        int x = -1, y = -1;
        hostcore::ToDisplay(p, c.wx, c.wy, &x, &y);
        EXPECT_EQ(x, c.x) << c.wx << "," << c.wy;
        EXPECT_EQ(y, c.y) << c.wx << "," << c.wy;
    }
}

TEST(HostPlacement, ClientPositionIsTwentyAboveTheDisplayAndPackedIn16Bits) {
    struct Case {
        int x, y;
        uint32_t packed;
    } cases[] = {
        {120, 234, 120u | (214u << 16)},   // START on the title
        {0, 20, 0u},                       // the client area's corner
        {239, 319, 239u | (299u << 16)},
        {5, 0, 5u | (0xFFECu << 16)},      // above the client area: y -20 as 16 bits
        {5, 19, 5u | (0xFFFFu << 16)},
    };
    for (const Case& c : cases) {
        LPARAM l = hostcore::ClientPosition(c.x, c.y);
        EXPECT_EQ(static_cast<uint32_t>(l), c.packed) << c.x << "," << c.y;
    }
}

}  // namespace
