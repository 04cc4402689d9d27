// The windowed game's start-up and end, written once for brickplay on the
// desktop and brickplay.exe on Windows: the command line read through the
// one option table, --help, --version and a wrong option answered, --replay
// handed to the replay window, then the device's root folder, the core
// started, the game's WinMain run (its own start-up finds a running copy
// and raises it) and the start-up's first failure said. Each host gives
// the few calls below.
#pragma once

#include <string>
#include <vector>

#include "hostcore.h"
#include "options.h"

namespace hostcore {

struct WindowedProgram {
    std::vector<std::string> args;  // the command line, the program's name left out
    // Writes to standard output, or standard error when error.
    void (*write)(bool error, const std::string& text);
    // A line for the person who started the game ("brickplay: " and a newline added).
    void (*say)(const std::string& line);
    // --replay FILE: the replay window in this program's place; its exit code.
    int (*startReplay)(const PlayerOptions& options);
    // The host's own folders: sets o->root when --root did not (saying when
    // the folder cannot be made) and returns the launched-games count.
    int (*prepare)(PlayerOptions* o);
    Host* host;
    Micros (*now)();
    void (*startSound)();
    void (*closeWindow)();  // once WinMain has returned (null: the window went with it)
    void (*release)();      // after the core has stopped: the sound, the single-copy lock, the window system
};

// Runs the program with *o as its options (a host's own struct may extend
// them): the exit code.
int RunWindowed(const WindowedProgram& program, PlayerOptions* o);

}  // namespace hostcore
