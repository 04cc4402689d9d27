// The real-time hosts' frame pacing: the game's own rule, and the device
// speed that keeps frames at least 8 ms apart.
#include <gtest/gtest.h>

#include <cstdint>

#include "hostcore/pacing.h"

namespace {

struct GapCase {
    uint32_t frameInterval;
    uint32_t deviceGap;  // 0: the bare rule
    uint32_t gap;
};

TEST(HostPacing, GapFromFrameStartToFrameStart) {
    const GapCase cases[] = {
        {25, 8, 26},  {10, 8, 11}, {0, 8, 8},  // Easy and Normal untouched, Hard at 125 a second
        {25, 0, 26}, {10, 0, 11}, {0, 0, 1},  // the bare rule: strictly more than the interval
        {7, 8, 8},    {6, 8, 8},                     // 8 ms already meets the device speed
        {0xFFFFFFFFu, 8, 0xFFFFFFFFu},                 // no overflow to 0
    };
    for (const GapCase& c : cases)
        EXPECT_EQ(hostcore::FrameGap(c.frameInterval, c.deviceGap), c.gap)
            << "interval " << c.frameInterval << " with the device gap " << c.deviceGap;
}

struct WaitCase {
    uint32_t now, lastTick, frameInterval;
    uint32_t deviceGap;  // 0: the bare rule
    uint32_t wait;
};

TEST(HostPacing, WaitUntilTheNextFrameMayStart) {
    const WaitCase cases[] = {
        {1000, 1000, 25, 8, 26}, {1025, 1000, 25, 8, 1}, {1026, 1000, 25, 8, 0},
        {1100, 1000, 25, 8, 0},  // late: at once, nothing made up
        {1000, 1000, 0, 8, 8},   {1007, 1000, 0, 8, 1},  {1008, 1000, 0, 8, 0},
        {1000, 1000, 0, 0, 1},  {1001, 1000, 0, 0, 0},
        // The tick count wraps between two frames.
        {0xFFFFFFFEu, 0xFFFFFFFAu, 0, 8, 4}, {2, 0xFFFFFFFAu, 0, 8, 0},
        {5, 0xFFFFFFF0u, 25, 8, 5},
    };
    for (const WaitCase& c : cases)
        EXPECT_EQ(hostcore::MsUntilFrame(c.now, c.lastTick, c.frameInterval, c.deviceGap), c.wait)
            << "now " << c.now << " last " << c.lastTick << " interval " << c.frameInterval;
}

// --device-speed and ?device= as a player writes them; -1: refused.
TEST(HostPacing, DeviceSpeedAsWritten) {
    const struct {
        const char* text;
        int64_t ms;
    } cases[] = {
        {"8", 8},    {"1", 1},     {"16", 16},   {"1000", 1000}, {"off", 0},    {"on", 8},
        {"0", -1},   {"1001", -1}, {"08", -1},   {"-8", -1},     {"", -1},      {"16ms", -1},
        {" 8", -1},  {"OFF", -1},  {"10000", -1}, {"9999", -1},
    };
    for (const auto& c : cases) {
        uint32_t ms = 12345;
        bool ok = hostcore::ParseDeviceSpeed(c.text, &ms);
        EXPECT_EQ(ok ? static_cast<int64_t>(ms) : -1, c.ms) << "\"" << c.text << "\"";
    }
}

}  // namespace
