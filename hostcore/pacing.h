// When a real-time host (the desktop window, the browser) lets the next
// frame start. The game's own rule is that a frame starts once strictly more
// than frameInterval milliseconds have passed since the last frame start.
// The simulator keeps that bare rule; this header is only for hosts that run
// against a real clock. Plain arithmetic on 32-bit millisecond ticks, so any
// host can include it.
#pragma once

#include <cstdint>
#include <string_view>

namespace hostcore {

// On the handheld a frame itself cost several milliseconds, so Hard, whose
// frame interval is 0, ran at the device's own speed; on a modern host it
// would run at the clock's speed, about 1,000 frames a second. Real-time
// hosts stand in for the device's frame cost: a frame starts no sooner than
// this many milliseconds after the previous one started (Hard at 125 frames
// a second; Easy's 26 ms and Normal's 11 ms are untouched). The default
// of the hosts' setting.
constexpr uint32_t deviceFrameMs = 8;

// The hosts' device-speed setting as a player writes it (--device-speed,
// ?device=): "off", "on" (the default, as the desktop's option once was) or
// 1 to 1000 milliseconds in plain digits. False for anything else.
constexpr bool ParseDeviceSpeed(std::string_view v, uint32_t* ms) {
    if (v == "off" || v == "on") {
        *ms = v == "on" ? deviceFrameMs : 0;
        return true;
    }
    if (v.empty() || v.size() > 4 || v[0] == '0') return false;
    uint32_t n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    if (n > 1000) return false;
    *ms = n;
    return true;
}

// Milliseconds from one frame start to the earliest next one, with frames
// at least deviceGap apart (0: the game's rule alone).
constexpr uint32_t FrameGap(uint32_t frameInterval, uint32_t deviceGap) {
    uint64_t gap = static_cast<uint64_t>(frameInterval) + 1;  // strictly more than the interval
    if (gap < deviceGap) gap = deviceGap;
    return gap > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(gap);
}

// Milliseconds from now until the next frame may start, 0 when it may start
// now. The ticks wrap like the device's (unsigned differences), so a wrap
// between two frames neither stalls nor hurries the pacing.
constexpr uint32_t MsUntilFrame(uint32_t now, uint32_t lastTick, uint32_t frameInterval, uint32_t deviceGap) {
    uint32_t elapsed = now - lastTick;
    uint32_t gap = FrameGap(frameInterval, deviceGap);
    return elapsed >= gap ? 0 : gap - elapsed;
}

}  // namespace hostcore
