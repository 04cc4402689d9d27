// The host core's life cycle, the pause and the game's clock.
#include "core.h"
#include "game/flow/variables.h"
#include "device/device.h"
#include "pacing.h"
#include "resume.h"

namespace hostcore {

void Host::Post(UINT message, WPARAM wParam, LPARAM lParam) { device::PostMessage(message, wParam, lParam); }

namespace {

Host defaultHost;
Host* current = &defaultHost;
Settings settings;
Micros origin = 0;
Micros startedAt = 0;  // the time given to Start
Micros pausedTime = 0;  // host time spent paused, which the game's clock leaves out
bool paused = false;
Micros pausedAt = 0;
DWORD frozenTick = 0;
bool resumedPause = false;  // the pause a saved game was resumed in

Micros GameMicros(Micros now) { return now - origin - pausedTime; }

}  // namespace

Host& TheHost() { return *current; }
void Post(UINT message, WPARAM wParam, LPARAM lParam) { current->Post(message, wParam, lParam); }

void Start(Host* host, const Settings& s, Micros now) {
    current = host ? host : &defaultHost;
    settings = s;
    origin = startedAt = now;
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
    resumedPause = false;
    frozenTick = 0;
    ResetInput();
    ResetFrames();
    ResetNotices();
    ResetResume();
    ResetMenus();
}

bool Paused() { return paused; }

// A saved game is saved paused: the game's time at the pause and the tick
// its clock stands at.
void SaveClock(ByteWriter& w) {
    w.I64(GameMicros(pausedAt));
    w.U32(frozenTick);
}

// The clock goes on from the saved game's time, still paused: as if the
// pause began at Start, however long the host has run since.
void LoadClock(ByteReader& r, bool apply) {
    int64_t game = r.I64();
    DWORD tick = r.U32();
    if (game < 0) r.Fail();
    if (!r.Ok() || !apply) return;
    ReleaseAll(startedAt);
    paused = true;
    pausedAt = startedAt;
    pausedTime = 0;
    origin = startedAt - game;
    frozenTick = tick;
    resumedPause = true;
}

bool ResumedAndPaused() { return paused && resumedPause; }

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
    resumedPause = false;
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
