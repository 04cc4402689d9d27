// The windowed programs' command line (brickplay on the desktop, brickplay.exe
// on Windows): one table of options, read in one place and listed by one
// --help, so the two programs take the same options, say the same when one
// is wrong and print the same help. Plain strings, no host library.
//
// To add an option: give PlayerOptions its field and add one row to the
// table in options.cpp (name, value word, help lines, whether a replay
// takes it, and how its value is read); the reading, the usage lines, the
// --help text and the replay's refusal follow from the row. The man page
// and the README quote --help (tests/test_hostcore_command_line.cpp checks them).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "command_line.h"
#include "pacing.h"

namespace hostcore {

// The options a player gives the game.
struct PlayerOptions {
    int scale = 0;  // 0: the largest that fits the screen
    bool fullscreen = false;
    std::string root;
    std::string record;  // empty: no recording
    uint32_t deviceFrameMs = hostcore::deviceFrameMs;  // frames at least this far apart, the handheld's speed; 0: off
    bool autopause = true;  // losing the focus pauses the game
    bool mute = false;      // start without sound (M switches)
    int runAhead = 0;       // frames the picture leads the game by (hostcore::RunAhead); 0: off
    bool resume = true;     // a window closed during a game resumes it at the next start
    std::string replay;     // a recording to watch instead of playing
};

// One row of the table.
struct WindowedOption {
    const char* name;   // "--scale"
    const char* value;  // the word for its value in the help ("N"); null for a switch
    // Its words in --help, wrapped there beside the name ('\n' starts a line).
    const char* help;
    bool replay;  // a replay (--replay FILE) takes it too
    // Sets the option in *o from its value (null for a switch); an empty
    // result when it was right, else what is wrong, without the program's
    // name. Null for --help and --version, which the reader answers itself.
    std::string (*read)(const std::string* value, PlayerOptions* o);
};
std::span<const WindowedOption> WindowedOptions();

// What the command line asks for.
struct Startup {
    enum What { Play, Replay, Exit } what = Play;
    int exitCode = 0;       // for Exit: 0 after --help or --version, 2 for a wrong command line
    std::string out;        // for standard output (--help, --version)
    std::string error;      // a whole line for standard error ("brickplay: ... (try --help)\n")
};
// Reads every argument into *o. The first wrong one ends the reading: one
// line, exit 2, as the help would be scrolled away by more.
Startup ReadWindowedCommandLine(CommandLine args, PlayerOptions* o);

// The replay window's command line for --replay (brickplay-replay, beside
// the game's program): the options a replay takes, then the recording.
std::vector<std::string> ReplayViewerArguments(const PlayerOptions& o);

// The whole --help text: usage lines, the options, the controls.
std::string WindowedHelp();
// --version's line.
std::string WindowedVersion();

}  // namespace hostcore
