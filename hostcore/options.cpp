/*
 * Reads the command line of the windowed program and writes its help, both from a single table of
 * options. Each argument is looked up in the table, and the row's reader stores the value in the
 * caller's PlayerOptions or returns an error text. The result says whether to go on with the
 * options read, to watch a recording, or to exit with a text to print. For a recording, the
 * options that apply can then be turned back into arguments for the viewer.
 */
#include "options.h"

#include <algorithm>
#include <vector>

#include "hostcore.h"
#include "output/output.h"
#include "windowed.h"

namespace hostcore {
namespace {

// Reader for options without a value; the empty string it returns means no error.
std::string Flag(bool* field) {
    *field = true;
    return {};
}

// A missing value arrives as null and an empty one as "", and both give the error, so a stored
// path is never empty. Given twice, the later value replaces the earlier.
std::string Text(const std::string* v, std::string* field, const char* needs) {
    if (!v || v->empty()) return needs;
    *field = *v;
    return {};
}

// Columns: the name, the word for its value (nullptr if it takes none), the help, whether a replay
// takes it too, and the reader. A reader returns an error text, or "" when it accepts. Rows
// without a reader print an answer and exit; ReadWindowedCommandLine treats such a row as the
// version unless its name is --help. The help keeps the order of the rows.
constexpr WindowedOption table[] = {
    {"--scale", "N",
     "show the 240 x 320 screen N times as large, N from 1 to 9 (default: the largest that fits the "
     "screen, at most 3; a scale that does not fit is lowered to one that does)",
     true,
     [](const std::string* v, PlayerOptions* o) -> std::string {
         return v && ParseScale(*v, &o->scale) ? "" : scaleError;
     }},
    {"--fullscreen", nullptr, "start in full screen", true,
     [](const std::string*, PlayerOptions* o) { return Flag(&o->fullscreen); }},
    {"--root", "DIR",
     "keep the progress file dazED.dat in DIR (default: $XDG_DATA_HOME/brickplay, else "
     "~/.local/share/brickplay; on Windows %APPDATA%\\BrickPlay)",
     false, [](const std::string* v, PlayerOptions* o) { return Text(v, &o->root, "--root needs a folder"); }},
    {"--record", "FILE", "write the session as a brickplay-sim script, which replays it", false,
     [](const std::string* v, PlayerOptions* o) { return Text(v, &o->record, "--record needs a file"); }},
    {"--device-speed", "MS|off",
     "the handheld's speed: frames start at least MS milliseconds apart, 1 to 1000 (default 8, so "
     "Hard runs at 125 frames a second, at 16 ms 62.5); off: only the game's own pacing (Hard as "
     "fast as the clock allows)",
     false,
     [](const std::string* v, PlayerOptions* o) -> std::string {
         return v && ParseDeviceSpeed(*v, &o->deviceFrameMs) ? "" : "--device-speed needs milliseconds from 1 to 1000, or off";
     }},
    {"--no-autopause", nullptr,
     "keep playing when the window loses the focus, as the handheld does (by default the game "
     "pauses until you resume it)",
     false,
     [](const std::string*, PlayerOptions* o) -> std::string {
         // Flag can only set a field to true, so the options that switch something off have
         // readers of their own.
         o->autopause = false;
         return {};
     }},
    {"--no-resume", nullptr,
     "start afresh, leaving a game saved by a window closed during it for a later start (by "
     "default the game resumes where it was, paused)",
     false,
     [](const std::string*, PlayerOptions* o) -> std::string {
         o->resume = false;
         return {};
     }},
    {"--run-ahead", "N",
     "show the game N frames on, 1 or 2: the paddle answers the stylus a frame sooner; each frame "
     "costs N more frames of the game's work",
     false,
     [](const std::string* v, PlayerOptions* o) -> std::string {
         return v && ParseRunAhead(*v, &o->runAhead) ? "" : "--run-ahead needs 1 or 2 frames";
     }},
    {"--mute", nullptr, "start without sound (M switches it on and off)", true,
     [](const std::string*, PlayerOptions* o) { return Flag(&o->mute); }},
    {"--replay", "FILE",
     "watch a recording (any brickplay-sim script): Space or P pauses, . steps, 1 2 4 8 set the "
     "speed, Left and Right seek 5 s, Home restarts, N goes to the next stage, Escape ends",
     true, [](const std::string* v, PlayerOptions* o) { return Text(v, &o->replay, "--replay needs a recording"); }},
    {"--version", nullptr, "print the name and the version", true, nullptr},
    {"--help", nullptr, "show this help", true, nullptr},
};

constexpr const char* program = "brickplay";
// The longest usage, "  --device-speed MS|off", is 23 characters, so its words still start here
// after one space.
constexpr size_t helpColumn = 24;  // where an option's words start in --help

// The gamepad's lines, under the keyboard's and the mouse's.
constexpr const char* gamepadHelp =
    "  gamepad               left stick or d-pad: move the stylus cursor;\n"
    "                        A: tap there; B: launch the ball; Start: pause or resume\n";

// The text can quote what the user typed, hence the pass through output::Printable.
std::string Bad(const std::string& what) {
    return std::string(program) + ": " + output::Printable(what) + " (try --help)\n";
}

std::string Usage(const WindowedOption& row) {
    std::string u = row.name;
    if (row.value) u += std::string(" ") + row.value;
    return u;
}

// Items after a lead, wrapped before 80 columns under the first item.
void Wrap(std::string* out, const std::string& lead, const std::string& indent, const std::vector<std::string>& items) {
    std::string line = lead;
    for (const std::string& item : items) {
        // A line may fill exactly 80 columns. The first test keeps an item beside the lead even
        // when it is too long, rather than leaving the lead on a line alone.
        if (line.size() > lead.size() && line.size() + 1 + item.size() > 80) {
            *out += line + "\n";
            line = indent + item;
        } else {
            line += " " + item;
        }
    }
    *out += line + "\n";
}

// "[" + text + "]", appended in steps: GCC 12 at -O3 warns falsely
// (-Wrestrict) on a literal + std::string&&.
std::string Bracketed(const std::string& text) {
    std::string out = "[";
    out += text;
    out += ']';
    return out;
}

}  // namespace

std::span<const WindowedOption> WindowedOptions() { return table; }

std::string WindowedVersion() { return std::string(program) + " " + BRICKPLAY_VERSION + "\n"; }

// Written out by hand, not from the table: a new option that a replay takes needs a line here as
// well. A scale of 0 counts as not given. The "--" ends the options, so a recording whose name
// starts with a dash is still read as a file.
std::vector<std::string> ReplayViewerArguments(const PlayerOptions& o) {
    std::vector<std::string> args;
    if (o.scale) args.push_back("--scale=" + std::to_string(o.scale));
    if (o.fullscreen) args.push_back("--fullscreen");
    if (o.mute) args.push_back("--mute");
    args.push_back("--");
    args.push_back(o.replay);
    return args;
}

std::string WindowedHelp() {
    std::string lead = std::string("usage: ") + program;
    // "usage: brickplay" is 16 characters and Wrap puts a space before each item, so 17 spaces
    // line up with the first one. In the replay usage the same indent falls under "--replay".
    std::string indent(lead.size() + 1, ' ');
    std::vector<std::string> playing, replaying, answers;
    for (const WindowedOption& row : table) {
        // The continue below also skips the replaying list, as the lead of that usage line already
        // spells out --replay FILE.
        if (!row.read) answers.push_back(row.name);
        else if (std::string_view(row.name) == "--replay") continue;
        else playing.push_back(Bracketed(Usage(row)));
        if (row.replay && row.read) replaying.push_back(Bracketed(Usage(row)));
    }
    std::string out;
    Wrap(&out, lead, indent, playing);
    Wrap(&out, std::string("       ") + program + " --replay FILE", indent, replaying);
    std::string either;
    for (const std::string& a : answers) either += (either.empty() ? "" : " | ") + a;
    out += std::string("       ") + program + " " + either + "\n\n";
    // Each option's words wrapped beside it, a '\n' in them starting a line.
    for (const WindowedOption& row : table) {
        std::string line = "  " + Usage(row);
        auto flush = [&] {
            out += line + "\n";
            line.clear();
        };
        // Pads to the help column, but by at least one space, so a longer usage would push its
        // words right and not touch them. After a flush the line is empty and becomes pure indent.
        auto column = [&] { line.resize(std::max<size_t>(line.size() + 1, helpColumn), ' '); };
        std::string_view help = row.help;
        column();
        bool fresh = true;  // nothing written beside the column yet
        while (!help.empty()) {
            size_t end = help.find_first_of(" \n");
            std::string_view word = help.substr(0, end);
            // A word too long for the column is written anyway when it comes first there, so no
            // line is left blank before it.
            if (!fresh && line.size() + 1 + word.size() > 80) {
                flush();
                column();
                fresh = true;
            }
            // Appended in two steps: GCC 12 at -O3 warns falsely (-Wrestrict) on
            // a literal + std::string&&.
            if (!fresh) line += ' ';
            line += word;
            fresh = false;
            if (end == std::string_view::npos) break;
            if (help[end] == '\n') {
                flush();
                column();
                fresh = true;
            }
            // Drops the word and the one space or newline after it.
            help.remove_prefix(end + 1);
        }
        flush();
    }
    return out + controlsHelp + gamepadHelp;
}

// Options are stored in o as they are read, so after an error it may hold those that came before
// the bad one. Bad usage exits with code 2.
Startup ReadWindowedCommandLine(CommandLine args, PlayerOptions* o) {
    Startup s;
    auto bad = [&s](const std::string& what) {
        s.what = Startup::Exit;
        s.exitCode = 2;
        s.error = Bad(what);
        return s;
    };
    std::string playingOnly;  // the first option that a replay does not take
    while (args.Next()) {
        std::string name = args.Name();
        if (name == "-h" || name == "/?") name = "--help";
        const WindowedOption* row = nullptr;
        for (const WindowedOption& r : table)
            if (name == r.name) row = &r;
        if (!row) return bad("unknown option '" + args.Argument() + "'");
        std::string error;
        if (row->value) {
            std::string v;
            bool given = args.Value(&v);
            // Null tells the reader that no value was given, so each option words that error
            // itself.
            error = row->read(given ? &v : nullptr, o);
        } else if (args.Joined()) {
            error = name + " takes no value";
        } else if (row->read) {
            error = row->read(nullptr, o);
        } else {
            s.what = Startup::Exit;
            s.out = name == "--help" ? WindowedHelp() : WindowedVersion();
            return s;
        }
        if (!error.empty()) return bad(error);
        // Only noted here and judged after the loop, because --replay may come before or after it
        // on the command line.
        if (!row->replay && playingOnly.empty()) playingOnly = name;
    }
    if (o->replay.empty()) return s;
    // A replay never touches the player's progress file or records: it
    // runs in a temporary root of its own.
    if (!playingOnly.empty()) {
        std::vector<std::string> taken;
        for (const WindowedOption& r : table)
            if (r.replay && r.read && std::string_view(r.name) != "--replay") taken.push_back(r.name);
        std::string list;
        // With the table as it stands this gives "--scale, --fullscreen and --mute".
        for (size_t i = 0; i < taken.size(); ++i)
            list += (i == 0 ? "" : i + 1 == taken.size() ? " and " : ", ") + taken[i];
        return bad("--replay takes only " + list + ", not " + playingOnly);
    }
    s.what = Startup::Replay;
    return s;
}

}  // namespace hostcore
