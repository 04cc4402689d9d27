// Shared test fixtures.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/flow/variables.h"
#include "device/headless/headless.h"
#include "device/device.h"
#include "sim/sim.h"

// A fresh process: platform and game variables at their start values and the
// images decoded, with the root folder in a new temporary folder.
std::string FreshProcess();
// A new empty temporary folder.
std::string TempFolder();
// The whole file as bytes ("" when missing).
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
// Runs brickplay-sim as a process; returns its exit status, output in *out, errors in *err.
int RunSimProcess(const std::string& arguments, const std::string& script, std::string* out, std::string* err);
// The ball held at the start place: (120, 230) over the paddle at (120, 250),
// heading (1.0, 1.0) without boost, as the title, a setup and a lost ball leave it.
void ExpectBallOnPaddle();
// Every item slot at (x, y).
void ExpectItemsAt(int x, int y);
// ASCII text as the UTF-16LE bytes the progress file holds.
std::string Utf16(const std::string& text);
// The lines of a text, without their newlines.
std::vector<std::string> Lines(const std::string& text);
// The text of a script in tests/scripts ("" and a test failure when missing).
std::string ScriptText(const std::string& name);

// A simulator run in-process: one trace line a frame (index 0 is frame 1).
struct SimRun {
    std::vector<std::string> frames;
    int exitCode = -1;
};
// Parses and runs a script from a fresh process state, as brickplay-sim
// does; an empty root in options is a new temporary folder. A script that
// does not parse fails the test and runs nothing.
SimRun RunScriptText(const std::string& text, const std::string& name, SimOptions options = {});
// The same for a script of tests/scripts.
SimRun RunScriptFile(const std::string& name, SimOptions options = {});

// The key/value pairs of one JSON trace line in their order, each value as
// written (strings keep their quotes).
std::vector<std::pair<std::string, std::string>> TraceFields(const std::string& line);
// The value of key in one JSON trace line, as written: a number, null, an
// array in brackets, or a string without its quotes ("" when key is missing).
std::string TraceValue(const std::string& line, const std::string& key);
