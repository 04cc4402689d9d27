// What the Windows host's game-side files share: they see the game's
// platform.h and the host core, and reach the system only through win32.h.
#pragma once

#include <cstdint>
#include <string>

#include "hostcore/hostcore.h"
#include "platform.h"

namespace winhost {

// ---- main.cpp: the host's options
struct Options {
    int scale = 0;  // 0: the largest that fits the screen
    bool fullscreen = false;
    std::string root;
    std::string record;       // empty: no recording
    bool deviceSpeed = true;  // frames at least 8 ms apart (hostcore/pacing.h)
    bool autopause = true;    // losing the focus pauses the game
    bool mute = false;        // start without sound (M switches)
};
const Options& CurrentOptions();
// The first failure that stops the start-up; main reports it after WinMain.
void Fail(const std::string& message);
bool Failed();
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

// ---- record.cpp: --record FILE through the core's recorder
void StartRecording();
void FinishRecording();

}  // namespace winhost
