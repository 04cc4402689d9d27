// What the Windows host's game-side files share: they see the game's
// platform.h and the host core, and reach the system only through win32.h.
#pragma once

#include <cstdint>
#include <string>

#include "hostcore/hostcore.h"
#include "hostcore/windowed.h"
#include "device/platform.h"

namespace windows {

// ---- main.cpp: the host's options
using Options = hostcore::PlayerOptions;
const Options& CurrentOptions();
// %APPDATA%\BrickPlay, where the host keeps its own files whatever --root
// says (empty when the system names no such folder).
extern std::string dataFolder;
// The launched-games count (hostcore/launched.cpp) kept there.
void SaveLaunchedGames(int count);
// --replay FILE: the replay window in this program's place; its exit code.
int StartReplay(const Options& options);
// The first failure that stops the start-up; main reports it after WinMain.
using hostcore::Fail;
using hostcore::Failed;
// A line for the person who started the game (stderr, when it has one).
void Say(const std::string& line);

// ---- backend.cpp: the window's events to the core
hostcore::Host& CoreHost();
hostcore::Micros Now();
// Shows the display's frame, with the core's overlay, in the window.
void Repaint();

// ---- display.cpp: the Game API's display, a frame in memory
const uint16_t* Frame();  // 240 x 320 RGB565, row 0 first

// ---- audio.cpp
void StartSound();
bool ToggleMute();  // true when the sound is on afterwards
void StopSound();

}  // namespace windows
