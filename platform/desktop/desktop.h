// What the desktop backend's files share among themselves. Only files in
// this folder include it; it is the one place SDL meets the platform.
#pragma once

#include <SDL.h>

#include <string>

#include "platform.h"

namespace desktop {

// ---- main.cpp: the host's options
struct Options {
    int scale = 0;  // 0: the largest that fits the screen
    bool fullscreen = false;
    std::string root;
    std::string record;  // empty: no recording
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
void Repaint();  // shows the last frame again (exposure, resize)
// A window position (SDL window coordinates) as a display pixel.
void WindowToDisplay(int windowX, int windowY, int* x, int* y);
// The frame as the game last drew it (240 x 320 RGB565, row 0 first), and
// whether the game has drawn one yet.
const uint16_t* DrawnFrame();
bool FrameEverDrawn();

// ---- clock.cpp
void StartClock();

// ---- instance.cpp: one copy per user
// True when another copy holds the lock; otherwise this copy takes it.
bool OtherCopyRuns();
void SendRaiseRequest();
// True once for every raise request that reached this copy.
bool TakeRaiseRequest();
void ReleaseInstance();

// ---- record.cpp: --record FILE, and whoever else follows the frames
void StartRecording();
void FinishRecording();
// Called after every frame with the tick its FrameTick read, like the host's
// frame hook, which the recorder holds. Add listeners before the window is
// created; up to four (the X-server tests' trace installs one).
using FrameListener = void (*)(DWORD tick);
void AddFrameListener(FrameListener listener);

}  // namespace desktop
