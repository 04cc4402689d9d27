// The simulator: the real WinMain on the headless backend, driven by a
// script, with a JSON trace line after every frame.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "session/script.h"
#include "trace/trace.h"

struct SimOptions {
    std::string root;          // host folder of the device's root folder
    std::u16string oem = u"Generic host";
    int xPitch = 2, yPitch = 480, bitsPerPixel = 16;
    bool hashes = true;        // false: fb and display are written as null
    uint32_t hashEvery = 1;    // hashes only on frames whose number is a multiple of this
    std::vector<std::pair<uint32_t, std::string>> shots;  // frame, PNG path
    std::vector<std::pair<uint32_t, std::string>> raws;   // frame, path of its raw pixels
};

// What a run did besides its exit code.
struct SimResult {
    uint32_t frames = 0;   // frames finished
    int shotsFailed = 0;   // shots (PNG or raw) that could not be written
};

// Runs the script from a fresh process state and returns WinMain's result.
// trace, events and result may be null. Shots that cannot be written are reported on stderr.
// events, when given, gets a line "FRAME NAME" for every sound event a
// frame makes (the hosts' listener of sound/listener.h).
int RunSimulation(const SimOptions& options, const std::vector<session::ScriptCommand>& script, std::ostream* trace,
                  std::ostream* events = nullptr, SimResult* result = nullptr);

// Queues a script's message command as the simulator does between frames.
void PostScriptMessage(const session::ScriptCommand& command);

// Writes 240 x 320 RGB565 pixels as an 8-bit RGB PNG; false with a reason in error.
bool WritePng(const std::string& path, const uint16_t* pixels, std::string* error);
// RGB565 to 8-bit RGB, each channel widened by repeating its high bits.
void WidenRgb565(const uint16_t* pixels, int count, uint8_t* rgb);
// Writes the 240 x 320 pixels as they lie in memory, two bytes little-endian,
// row 0 first: the bytes of the trace's fb; false with a reason in error.
bool WriteRaw(const std::string& path, const uint16_t* pixels, std::string* error);
