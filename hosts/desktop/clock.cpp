// The host's clock, which the game's follows through the core (standing
// still while paused), and the wait of an empty poll: until input comes or
// the next frame is due, and no longer.
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "device/backend.h"
#include "desktop.h"

namespace {

timespec start{};

int64_t SinceStart() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (static_cast<int64_t>(now.tv_sec) - start.tv_sec) * 1000000000LL + (now.tv_nsec - start.tv_nsec);
}

}  // namespace

namespace desktop {

void StartClock() { clock_gettime(CLOCK_MONOTONIC, &start); }

int64_t HostNanoseconds() { return SinceStart(); }
hostcore::Micros Now() { return SinceStart() / 1000; }

void SleepNs(int64_t ns) {
    if (ns <= 0) return;
    timespec t{static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &t, &t) == EINTR) {
    }
}

}  // namespace desktop

namespace device {

// Milliseconds since the program started, less the time spent paused.
DWORD Ticks() { return hostcore::GameTick(desktop::Now()); }

// The loop found nothing to do. The wait ends as soon as input has been
// queued, or when the next frame may start (the core's pacing). Whole
// milliseconds are waited for events and the last fraction of one is
// slept, so the frame starts on the very tick the game's own polling would
// have found, while the core rests instead of polling a thousand times a second.
void Idle() {
    desktop::ClearPosted();
    for (;;) {
        desktop::UpdateHeldInput();
        if (desktop::Posted()) return;
        int64_t waitNs = desktop::NsUntilHostTimer();
        hostcore::Micros due = hostcore::UntilNextFrame(desktop::Now());
        if (due == 0) return;
        if (due > 0) waitNs = std::min(waitNs, due * 1000);
        if (waitNs >= 1000000) {
            desktop::WaitForEvent(static_cast<int>(waitNs / 1000000));
        } else {
            desktop::SleepNs(waitNs);
        }
        desktop::RunHostTimers();
        // Paused, an empty poll runs no frame (the clock stands at the last
        // frame's start), so the loop may poll again after every wait.
        if (desktop::Posted() || hostcore::Paused()) return;
    }
}

}  // namespace device
