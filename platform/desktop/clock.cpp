// The millisecond clock, and the wait of an empty poll: until input comes or
// the next frame is due, and no longer.
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "../common/backend.h"
#include "../common/pacing.h"
#include "desktop.h"
#include "flow/variables.h"

namespace {

timespec start{};
int64_t pausedNs = 0;  // host time spent paused, which the game's clock leaves out
bool frozen = false;
DWORD frozenTick = 0;
int64_t frozenAtNs = 0;

int64_t SinceStart() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (static_cast<int64_t>(now.tv_sec) - start.tv_sec) * 1000000000LL + (now.tv_nsec - start.tv_nsec);
}

// The game's clock in nanoseconds: host time less the time spent paused.
int64_t GameNanoseconds() { return SinceStart() - pausedNs; }

}  // namespace

namespace desktop {

void StartClock() { clock_gettime(CLOCK_MONOTONIC, &start); }

int64_t HostNanoseconds() { return SinceStart(); }

void SleepNs(int64_t ns) {
    if (ns <= 0) return;
    timespec t{static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &t, &t) == EINTR) {
    }
}

void FreezeClock(DWORD tick) {
    if (frozen) return;
    frozen = true;
    frozenTick = tick;
    frozenAtNs = SinceStart();
}

void ThawClock() {
    if (!frozen) return;
    frozen = false;
    pausedNs += SinceStart() - frozenAtNs;
}

}  // namespace desktop

namespace backend {

// Milliseconds since the program started, less the time spent paused; wraps
// after 49.7 days like the device's. While paused it stands at the last
// frame's start, so no frame is due.
DWORD Ticks() {
    if (frozen) return frozenTick;
    return static_cast<DWORD>(static_cast<uint64_t>(GameNanoseconds() / 1000000));
}

// The loop found nothing to do. The wait ends as soon as input has been
// queued, or when the next frame may start: the game's lastTick and
// frameInterval (read only, between frames) with the host's device speed.
// Whole milliseconds are waited for events and the last fraction of one is
// slept, so the frame starts on the very tick the game's own polling would
// have found, while the core rests instead of polling a thousand times a second.
void Idle() {
    desktop::ClearPosted();
    for (;;) {
        desktop::UpdateHeldInput();
        if (desktop::Posted()) return;
        int64_t waitNs = desktop::NsUntilHostTimer();
        if (!desktop::Paused()) {
            uint32_t ms = pacing::MsUntilFrame(Ticks(), lastTick, frameInterval, desktop::CurrentOptions().deviceSpeed);
            if (ms == 0) return;
            int64_t now = GameNanoseconds();
            int64_t due = (now / 1000000 + ms) * 1000000;
            waitNs = std::min(waitNs, due - now);
        }
        if (waitNs >= 1000000) {
            desktop::WaitForEvent(static_cast<int>(waitNs / 1000000));
        } else {
            desktop::SleepNs(waitNs);
        }
        desktop::RunHostTimers();
        // Paused, an empty poll runs no frame (the clock stands at the last
        // frame's start), so the loop may poll again after every wait.
        if (desktop::Posted() || desktop::Paused()) return;
    }
}

}  // namespace backend
