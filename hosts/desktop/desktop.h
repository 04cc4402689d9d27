// What the desktop backend's files share among themselves. Only files in
// this folder include it; it is the one place SDL meets the platform.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "fullscreen.h"
#include "hostcore/hostcore.h"
#include "hostcore/windowed.h"
#include "device/platform.h"

namespace desktop {

// ---- main.cpp: the host's options
struct Options : hostcore::PlayerOptions {
    std::string dataFolder;  // $XDG_DATA_HOME/brickplay: the host's own files
};
const Options& CurrentOptions();
bool MakeFolders(const std::string& path);  // mkdir -p; true when the folder exists afterwards

// ---- hints.cpp: the count of games in which the player launched the ball,
// kept in the data folder (never in the device's progress file)
int LoadLaunchedGames();
void SaveLaunchedGames(int count);

// The first failure that stops the start-up; main reports it after WinMain.
using hostcore::Fail;
using hostcore::Failed;
// A line for the person who started the game, on stderr.
void Say(const std::string& line);

// ---- window.cpp: the SDL window behind the main window
SDL_Window* Window();
void RaiseWindow();
// Closes the window, then the sound and the gamepads (once the loop has
// ended, or when the game destroys its window).
void CloseWindow();

// ---- display.cpp: the picture in the window
void OpenRenderer();
void CloseRenderer();
void ToggleFullscreen();  // refused, said once, where full screen cannot be had
void LeaveFullscreen();  // a window stays as it is
// Whether full screen can be had (fullscreen.h), the first refusal said.
bool FullscreenOrSay(SDL_Window* window);
void Repaint();  // shows the last frame again (exposure, resize, pause)
void OverlayChanged();  // the gamepad cursor moved: shown with the next frame
// ---- icon.cpp
void SetWindowIcon(SDL_Window* window);
// A window position (SDL window coordinates) as a display pixel.
void WindowToDisplay(int windowX, int windowY, int* x, int* y);

// ---- clock.cpp: the host's clock (the game's follows it through the core) and the idle wait
void StartClock();
int64_t HostNanoseconds();  // since start, paused time included
hostcore::Micros Now();     // the same in the core's microseconds
void SleepNs(int64_t ns);

// ---- video.cpp: SDL's video started, or the reason why not given to Fail
bool OpenVideo();

// ---- wayland.cpp: whether the Wayland compositor that WAYLAND_DISPLAY names
// has a seat (Unknown without libwayland-client)
enum class WaylandSeat { Present, Missing, Unreachable, Unknown };
WaylandSeat ProbeWaylandSeat();

// ---- events.cpp: SDL events to calls of the core
// The core's side of the desktop: messages queued, pause and overlay shown,
// full screen and sound switched.
hostcore::Host& CoreHost();
// Whether the core queued a message since ClearPosted.
void ClearPosted();
bool Posted();
void HandleEvent(const SDL_Event& e);
void DrainEvents();  // handles every event waiting
void StartEvents();  // the window is open: the mouse counts as moved now
// The system cursor hides over the picture once the mouse rests.
int64_t NsUntilCursorHides();
void HideIdleCursor();

// ---- wait.cpp: the idle wait and the host's timers
// On X the wait watches the X connection itself (see wait.cpp).
void WatchXConnection(SDL_Window* window);
void UnwatchXConnection();
// Waits up to timeoutMs for host events and handles what came.
void WaitForEvent(int timeoutMs);
// Host timers (hiding the idle mouse cursor, raise requests): how long until
// the next one, and running those that are due.
int64_t NsUntilHostTimer();
void RunHostTimers();
// Moves the held steering inputs (keys, the gamepad's stick and d-pad) have made since last time.
void UpdateHeldInput();

// ---- gamepad.cpp
void OpenGamepads();
void CloseGamepads();
bool GamepadEvent(const SDL_Event& e);  // true when it was the gamepad's
void UpdateGamepad();  // the sticks as they stand now, to the core
bool GamepadsConnected();

// ---- instance.cpp: one copy per user
// True when another copy holds the lock; otherwise this copy takes it.
bool OtherCopyRuns();
void SendRaiseRequest();
// True once for every raise request that reached this copy.
bool TakeRaiseRequest();
void ReleaseInstance();

// ---- audio.cpp: the sound effects (sound/ hears them in the game's variables)
// Makes the sounds and follows the frames; before the window is created.
void StartSound();
bool ToggleMute();  // true when the sound is on afterwards
void StopSound();
// From a frame's sounds being queued to the audio callback starting them
// (complete once StopSound has closed the device).
struct SoundLatency {
    int count = 0;
    double totalMs = 0.0, maxMs = 0.0;
};
SoundLatency MeasuredSoundLatency();

// ---- replay.cpp: --replay FILE starts the replay viewer in this program's
// place; returns only when it cannot be started (the exit code).
int StartReplay(const Options& options);

}  // namespace desktop
