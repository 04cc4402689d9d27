// The millisecond clock and the wait of an idle loop pass.
#include <time.h>

#include <cerrno>
#include <cstdint>

#include "../common/backend.h"
#include "desktop.h"

namespace {

timespec start{};

int64_t Nanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (static_cast<int64_t>(now.tv_sec) - start.tv_sec) * 1000000000LL + (now.tv_nsec - start.tv_nsec);
}

}  // namespace

namespace desktop {
void StartClock() { clock_gettime(CLOCK_MONOTONIC, &start); }
}  // namespace desktop

namespace backend {

// Milliseconds since the program started; wraps after 49.7 days like the device's.
DWORD Ticks() { return static_cast<DWORD>(static_cast<uint64_t>(Nanoseconds() / 1000000)); }

// The loop found nothing to do. Sleeping until the clock's next millisecond
// lets the loop see every tick it would have seen by polling (so frames start
// exactly when they would), while the core rests; input waits at most that
// long too.
void Idle() {
    int64_t now = Nanoseconds();
    int64_t next = (now / 1000000 + 1) * 1000000;
    timespec until;
    int64_t sec = start.tv_sec + (start.tv_nsec + next) / 1000000000LL;
    until.tv_sec = static_cast<time_t>(sec);
    until.tv_nsec = static_cast<long>((start.tv_nsec + next) % 1000000000LL);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

}  // namespace backend
