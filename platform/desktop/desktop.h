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

// ---- clock.cpp
void StartClock();

// ---- instance.cpp: one copy per user
// True when another copy holds the lock; otherwise this copy takes it.
bool OtherCopyRuns();
void SendRaiseRequest();
// True once for every raise request that reached this copy.
bool TakeRaiseRequest();
void ReleaseInstance();

// ---- record.cpp: --record FILE
void StartRecording();
void FinishRecording();

}  // namespace desktop
