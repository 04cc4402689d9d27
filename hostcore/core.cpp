// The host core's life cycle, the pause and the game's clock.
#include "core.h"
#include "game/flow/variables.h"
#include "device/device.h"
#include "pacing.h"

namespace hostcore {

void Host::Post(UINT message, WPARAM wParam, LPARAM lParam) { device::PostMessage(message, wParam, lParam); }

namespace {

Host defaultHost;
Host* current = &defaultHost;
Settings settings;
Micros origin = 0;
Micros pausedTime = 0;  // host time spent paused, which the game's clock leaves out
bool paused = false;
Micros pausedAt = 0;
DWORD frozenTick = 0;

Micros GameMicros(Micros now) { return now - origin - pausedTime; }

}  // namespace

Host& TheHost() { return *current; }
void Post(UINT message, WPARAM wParam, LPARAM lParam) { current->Post(message, wParam, lParam); }

void Start(Host* host, const Settings& s, Micros now) {
    current = host ? host : &defaultHost;
    settings = s;
    origin = now;
    pausedTime = 0;
    paused = false;
    RestartHeld(now);
    StartNotices(s.launchedGames);
    StartFrames();
}

void Stop() {
    StopFrames();
    current = &defaultHost;
}

const Settings& CurrentSettings() { return settings; }

void Reset() {
    Stop();
    settings = Settings{};
    origin = pausedTime = pausedAt = 0;
    paused = false;
    frozenTick = 0;
    ResetInput();
    ResetFrames();
    ResetNotices();
}

bool Paused() { return paused; }

void Pause(Micros now) {
    if (paused) return;
    // Keys the game holds down are let go now; their release during the
    // pause would not reach it, and the ball must not launch on resuming.
    ReleaseAll(now);
    paused = true;
    pausedAt = now;
    // No frame is due while the clock stands at the last frame's start.
    frozenTick = lastTick;
    current->PauseChanged(true);
}

void Resume(Micros now) {
    if (!paused) return;
    paused = false;
    pausedTime += now - pausedAt;
    RestartHeld(now);
    current->PauseChanged(false);
}

void TogglePause(Micros now) {
    if (paused)
        Resume(now);
    else
        Pause(now);
}

// Milliseconds since Start, less the time spent paused; wraps after 49.7
// days like the device's.
DWORD GameTick(Micros now) {
    if (paused) return frozenTick;
    return static_cast<DWORD>(static_cast<uint64_t>(GameMicros(now) / 1000));
}

// The game's lastTick and frameInterval are read between frames only. The
// frame starts on the very millisecond the game's own polling would find.
Micros UntilNextFrame(Micros now) {
    if (paused) return -1;
    Micros game = GameMicros(now);
    uint32_t ms = hostcore::MsUntilFrame(GameTick(now), lastTick, frameInterval, settings.deviceFrameMs);
    if (ms == 0) return 0;
    return (game / 1000 + ms) * 1000 - game;
}

}  // namespace hostcore
