// What the desktop backend's files share among themselves. Only files in
// this folder include it; it is the one place SDL meets the platform.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform.h"

namespace desktop {

// ---- main.cpp: the host's options
struct Options {
    int scale = 0;  // 0: the largest that fits the screen
    bool fullscreen = false;
    std::string root;
    std::string record;  // empty: no recording
    bool deviceSpeed = true;  // frames at least 8 ms apart (common/pacing.h)
    bool autopause = true;    // losing the focus pauses the game
    bool mute = false;   // start without sound (M switches)
};
const Options& CurrentOptions();

// The first failure that stops the start-up; main reports it after WinMain.
void Fail(const std::string& message);
bool Failed();

// ---- window.cpp: the SDL window behind the main window
SDL_Window* Window();
void RaiseWindow();

// ---- display.cpp: the picture in the window
void OpenRenderer();
void CloseRenderer();
void ToggleFullscreen();
void Repaint();  // shows the last frame again (exposure, resize, pause)
void OverlayChanged();  // the gamepad cursor moved: shown with the next frame
// ---- icon.cpp
void SetWindowIcon(SDL_Window* window);
// A window position (SDL window coordinates) as a display pixel.
void WindowToDisplay(int windowX, int windowY, int* x, int* y);
// The frame as the game last drew it (240 x 320 RGB565, row 0 first), and
// whether the game has drawn one yet.
const uint16_t* DrawnFrame();
bool FrameEverDrawn();

// ---- clock.cpp: the game's clock (which stands still while paused) and the idle wait
void StartClock();
int64_t HostNanoseconds();  // since start, paused time included
void SleepNs(int64_t ns);
// GetTickCount reads tick until ThawClock; afterwards the clock goes on from
// where it stood when frozen, so the paused time is left out.
void FreezeClock(DWORD tick);
void ThawClock();

// ---- window.cpp: SDL events to messages
// Queues a message for the window procedure and notes that input came.
void Post(UINT message, WPARAM wParam, LPARAM lParam);
void ClearPosted();
bool Posted();
// Waits up to timeoutMs for host events and handles what came.
void WaitForEvent(int timeoutMs);
// Host timers (hiding the idle mouse cursor, raise requests): how long until
// the next one, and running those that are due.
int64_t NsUntilHostTimer();
void RunHostTimers();
// The stylus display position the host last sent; false before any move.
bool LastStylus(int* x, int* y);
void SendStylus(int x, int y);  // a WM_MOUSEMOVE at display pixel (x, y)
void SendTap(int x, int y);     // a WM_LBUTTONDOWN there
void SendKey(WPARAM code, bool down);  // tracked, so a pause can release it
void ReleaseKeys();                    // a key-up for every key the game holds down
constexpr WPARAM vkButtonA = 0xC1;     // the key list's vkA (common/device.cpp)

// ---- controls.cpp: pause and keyboard steering
bool Paused();
void TogglePause();
void Pause();  // no frame runs and no pointer or key input reaches the game
void Resume();
void SteerKey(int direction, bool down);  // -1 Left, +1 Right
// Moves the held steering inputs (keys, the gamepad's stick and d-pad) have made since last time.
void UpdateHeldInput();

// ---- gamepad.cpp
void OpenGamepads();
void CloseGamepads();
bool GamepadEvent(const SDL_Event& e);  // true when it was the gamepad's
void UpdateGamepad(double seconds);
bool GamepadsConnected();
// The stylus cursor the gamepad steers, when it is in use (drawn by the host, not part of the display).
bool GamepadCursor(int* x, int* y);
void HideGamepadCursor();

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
void ToggleMute();
void StopSound();
// From a frame's sounds being queued to the audio callback starting them
// (complete once StopSound has closed the device).
struct SoundLatency {
    int count = 0;
    double totalMs = 0.0, maxMs = 0.0;
};
SoundLatency MeasuredSoundLatency();

// ---- record.cpp: --record FILE, and whoever else follows the frames
void StartRecording();
void FinishRecording();
// Called after every frame with the tick its FrameTick read, like the host's
// frame hook, which the recorder holds. Add listeners before the window is
// created; up to four (the X-server tests' trace installs one).
using FrameListener = void (*)(DWORD tick);
void AddFrameListener(FrameListener listener);

}  // namespace desktop
