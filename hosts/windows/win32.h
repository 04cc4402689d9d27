// The Windows host's own pieces (window, picture, clock, single copy,
// gamepads, audio device), behind a header free of <windows.h>: the files
// that see the game's platform.h (whose spellings of the Win32 names are the
// device's own) and the files that see the system's never meet.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "hostcore/placement.h"
#include "hostcore/window_events.h"

namespace windows {

// ---- window.cpp: the main window and its messages

// What the window procedure saw, for the host to hand to the core. Keys
// carry Windows virtual-key codes; positions are client pixels.
struct Event {
    enum Kind { Key, MouseMove, MouseDown, MouseUp, Focus, Close } kind;
    int key = 0;           // Key: the virtual-key code
    bool down = false;     // Key, MouseDown / MouseUp
    bool repeat = false;   // Key: an auto-repeat
    unsigned mods = 0;     // Key: 1 shift, 2 ctrl, 4 alt (the core's numbering)
    int button = 0;        // MouseDown / MouseUp: 0 left, 1 middle, 2 right
    int x = 0, y = 0;      // MouseMove, MouseDown: client pixels
    bool focused = false;  // Focus: WM_ACTIVATEAPP's state
};
using EventSink = void (*)(const Event& event);
// The event as the host core's, positions mapped by toDisplay
// (core_event.cpp); false for keys neither the game nor the host uses.
bool CoreEvent(const Event& e, const hostcore::ToDisplayFn& toDisplay, hostcore::WindowEvent* out);

// Per-monitor DPI awareness, so the window's pixels are the screen's.
// Before any window is made.
void BeDpiAware();
// Which window: the game's, whose class "BrickPlay" a second copy looks
// for, or the replay window (brickplay-replay.exe), of a class of its own
// and with its bar under the picture.
struct WindowKind {
    bool replay = false;
    std::string title = "BrickPlay";          // UTF-8
    int pictureHeight = hostcore::height;  // the picture is 240 wide
};
// The window: the icon of the program's resources, a client area of the
// picture's size times scale (0: the largest whole scale that fits the
// screen's work area, at most 3; a scale too large is lowered, with *note
// saying so). False with *why.
bool OpenWindow(int scale, bool fullscreen, EventSink sink, std::string* note, std::string* why,
                const WindowKind& kind = WindowKind{});
void CloseWindow();
bool WindowOpen();
// Dispatches every waiting message (their events go to the sink).
void PumpMessages();
// Waits until a message arrives or timeoutMs passes, then pumps.
void WaitForMessages(int timeoutMs);
// F11 and Alt+Enter: borderless full screen on the window's monitor, or back.
void ToggleFullscreen();
void LeaveFullscreen();  // a window stays as it is
// The window to the front (a second copy asked for it).
void Raise();
void ShowCursor(bool shown);

// Where the picture sits in the client area (hostcore/placement.h's rule),
// and a client pixel as a display pixel (clamped to it).
hostcore::Placement CurrentPlacement();
void ClientToDisplay(int cx, int cy, int* x, int* y);
// Puts the picture (32-bit 0x00RRGGBB pixels, top row first) on
// screen at once, at the placement's scale, the letterbox around it; it is
// kept and drawn again whenever the window needs it.
void ShowFrame(const uint32_t* pixels);
// Draws the kept picture again, later.
void Invalidate();

// ---- clock
int64_t NowMicros();  // since some start, never going back

// ---- single copy (instance.cpp)
// True when another copy of the game runs for this user (its named mutex
// exists); otherwise this process now holds it.
bool OtherCopyRuns();
// Brings the other copy's window to the front; false when none was found.
bool RaiseOtherCopy();

// ---- folders
// %APPDATA%\BrickPlay as UTF-8 (made when missing); empty with *why on failure.
std::string ProgressFolder(std::string* why);
// Makes the folder (UTF-8) and every missing parent; true when it exists then.
bool MakeFolders(const std::string& path);

// ---- gamepads (pad.cpp): XInput, loaded when present
struct PadState {
    bool connected = false;
    bool a = false, b = false, start = false, up = false, down = false, left = false, right = false;
    bool leftShoulder = false, rightShoulder = false;  // the replay window's speed
    double stickX = 0, stickY = 0;  // the left stick, -1 to 1, positive right and down
};
// The strongest of the connected pads; connected false when none is.
PadState ReadPads();

// ---- audio device (audio_device.cpp): 16-bit mono through waveOut
using AudioFill = void (*)(int16_t* samples, int count);
// Starts playing what fill gives, in short buffers from a thread of its
// own; false with *why when there is no device.
bool OpenAudio(int rate, AudioFill fill, std::string* why);
void CloseAudio();

// ---- the process (process.cpp)
// The command line's arguments as UTF-8, the program's name left out.
std::vector<std::string> Arguments();
// Writes to the standard output or error the program was given, or to the
// console of the command prompt it was started from; nothing without either.
void Write(bool error, const std::string& text);
// Runs the program of that name in this program's own folder with args,
// its output where this program's goes, and waits for it: its exit code,
// or -1 with *why when it cannot be started.
int RunBeside(const std::string& program, const std::vector<std::string>& args, std::string* why);
// Waits and timers to the millisecond for the rest of the process, so a
// frame 8 ms after the last starts on time.
void PreciseTimers();

// ---- UTF-8 and the system's UTF-16
std::string Utf8(const wchar_t* text);
// What is not UTF-8 becomes U+FFFD; every path the programs use came from
// the system's UTF-16, so none is changed.
std::wstring Wide(const std::string& utf8);

}  // namespace windows
