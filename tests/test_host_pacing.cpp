// The real-time hosts' frame pacing: the game's own rule, and the device
// speed that keeps frames at least 8 ms apart.
#include <gtest/gtest.h>

#include <cstdint>

#include "common/pacing.h"

namespace {

struct GapCase {
    uint32_t frameInterval;
    bool deviceSpeed;
    uint32_t gap;
};

TEST(HostPacing, GapFromFrameStartToFrameStart) {
    const GapCase cases[] = {
        {25, true, 26},  {10, true, 11}, {0, true, 8},  // Easy and Normal untouched, Hard at 125 a second
        {25, false, 26}, {10, false, 11}, {0, false, 1},  // the bare rule: strictly more than the interval
        {7, true, 8},    {6, true, 8},                     // 8 ms already meets the device speed
        {0xFFFFFFFFu, true, 0xFFFFFFFFu},                 // no overflow to 0
    };
    for (const GapCase& c : cases)
        EXPECT_EQ(pacing::FrameGap(c.frameInterval, c.deviceSpeed), c.gap)
            << "interval " << c.frameInterval << (c.deviceSpeed ? " with" : " without") << " device speed";
}

struct WaitCase {
    uint32_t now, lastTick, frameInterval;
    bool deviceSpeed;
    uint32_t wait;
};

TEST(HostPacing, WaitUntilTheNextFrameMayStart) {
    const WaitCase cases[] = {
        {1000, 1000, 25, true, 26}, {1025, 1000, 25, true, 1}, {1026, 1000, 25, true, 0},
        {1100, 1000, 25, true, 0},  // late: at once, nothing made up
        {1000, 1000, 0, true, 8},   {1007, 1000, 0, true, 1},  {1008, 1000, 0, true, 0},
        {1000, 1000, 0, false, 1},  {1001, 1000, 0, false, 0},
        // The tick count wraps between two frames.
        {0xFFFFFFFEu, 0xFFFFFFFAu, 0, true, 4}, {2, 0xFFFFFFFAu, 0, true, 0},
        {5, 0xFFFFFFF0u, 25, true, 5},
    };
    for (const WaitCase& c : cases)
        EXPECT_EQ(pacing::MsUntilFrame(c.now, c.lastTick, c.frameInterval, c.deviceSpeed), c.wait)
            << "now " << c.now << " last " << c.lastTick << " interval " << c.frameInterval;
}

}  // namespace
