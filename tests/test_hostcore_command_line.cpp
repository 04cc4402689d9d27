// The hosts' command-line reading: how an argument splits into an option and
// its value, joined or following, and what is left when a value is missing;
// the windowed hosts' one table of options, their one-line errors and --help.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hostcore/command_line.h"
#include "hostcore/options.h"

namespace {

// Each argument read as an option taking a value when its name is in takes:
// "name=value" per option, "name!" when its value is missing, "name+" when
// a value was joined to an option that takes none.
std::string Read(std::vector<std::string> argv, const std::vector<std::string>& takes) {
    // The vector is taken by value and moved on, so a caller can read its own list again
    // afterwards, as the tests do for their failure messages.
    hostcore::CommandLine args(std::move(argv));
    std::string out;
    while (args.Next()) {
        // The space goes only between readings, so an empty argument list gives an empty string
        // and nothing trails the last one.
        if (!out.empty()) out += " ";
        bool wants = false;
        // Name() is compared without a joined value: --scale=2 matches the entry --scale.
        for (const std::string& t : takes) wants |= t == args.Name();
        // A marker: if Value() reported success without writing, the result would read
        // --scale=untouched and the case would fail.
        std::string v = "untouched";
        // The condition runs first, so v and Name() are read after Value() has taken its argument.
        // For --scale 2 this needs Name() to go on giving --scale, and the next Next() to move
        // past the 2. Value() is not called for an option outside takes, so the argument after
        // that option is read in its own right.
        if (wants) out += args.Value(&v) ? args.Name() + "=" + v : args.Name() + "!";
        else out += args.Name() + (args.Joined() ? "+" : "");
    }
    return out;
}

TEST(HostCommandLine, SplitsOptionsAndValues) {
    // The bare -- is listed as an option with a value like the others, so "-- -file" reads as
    // --=-file, the same form that the joined --=f gives.
    const std::vector<std::string> takes = {"--scale", "--root", "--"};
    struct Case {
        std::vector<std::string> argv;
        // The notation alone doesn't tell a split from an unsplit argument: -x=1 isn't in takes,
        // so its = has to come from Name() itself. Had it been split, the reading would be -x+.
        const char* read;
    } cases[] = {
        {{}, ""},
        {{"--scale", "2", "--mute"}, "--scale=2 --mute"},
        {{"--scale=2"}, "--scale=2"},
        {{"--scale="}, "--scale="},                    // joined and empty: a value, for the option to refuse
        {{"--scale"}, "--scale!"},                     // the last argument: no value
        {{"--scale", "--mute"}, "--scale=--mute"},     // the next argument is the value, whatever it looks like
        {{"--root=a=b"}, "--root=a=b"},                // split at the first '=' only
        {{"--mute=1", "--mute"}, "--mute+ --mute"},
        {{"-x=1", "file=name"}, "-x=1 file=name"},     // only "--" options are split
        {{"--", "-file"}, "--=-file"},
        {{"--=f"}, "--=f"},
    };
    for (const Case& c : cases) {
        std::string line;
        // Joined only for the failure message, to show which case went wrong.
        for (const std::string& a : c.argv) line += a + " ";
        EXPECT_EQ(Read(c.argv, takes), c.read) << line;
    }
}

TEST(HostCommandLine, ValueMissingLeavesTargetAndArgumentAsWritten) {
    // The unknown option comes first and its value is never asked for; Next() must still move on
    // to --root, whose value is then missing because the list ends.
    hostcore::CommandLine args({"--bogus=3", "--root"});
    ASSERT_TRUE(args.Next());
    EXPECT_EQ(args.Name(), "--bogus");
    EXPECT_EQ(args.Argument(), "--bogus=3");  // an unknown option is named as it was written
    ASSERT_TRUE(args.Next());
    // A caller can put a default in the target beforehand, since a failed Value() leaves it alone.
    std::string v = "kept";
    EXPECT_FALSE(args.Value(&v));
    EXPECT_EQ(v, "kept");
    EXPECT_FALSE(args.Next());
    // Asked again at the end, Next() stays false and doesn't run past the list or start over.
    EXPECT_FALSE(args.Next());
}

TEST(HostCommandLine, ArgvSkipsTheProgramName) {
    // Arrays rather than literals, because argv holds pointers to writable char.
    char prog[] = "brickplay", scale[] = "--scale", two[] = "2";
    // Laid out as main receives it, with a null pointer after the last argument; the count of 3
    // passed below leaves that one out.
    char* argv[] = {prog, scale, two, nullptr};
    // Here the program name is skipped by hand with argv + 1; the constructor below gets the whole
    // array and has to reach the same first option itself.
    EXPECT_EQ(Read(std::vector<std::string>(argv + 1, argv + 3), {"--scale"}), "--scale=2");
    hostcore::CommandLine args(3, argv);
    std::string v;
    ASSERT_TRUE(args.Next());
    EXPECT_EQ(args.Name(), "--scale");
    ASSERT_TRUE(args.Value(&v));
    EXPECT_EQ(v, "2");
    EXPECT_FALSE(args.Next());
}

TEST(HostCommandLine, ScaleIsOneDigitFromOneToNine) {
    struct Case {
        const char* text;
        int scale;  // 0: refused
    } cases[] = {{"1", 1}, {"9", 9}, {"3", 3}, {"0", 0}, {"", 0}, {"10", 0}, {"03", 0}, {"x", 0}, {"-1", 0}, {" 2", 0}};
    for (const Case& c : cases) {
        // No accepted scale is -1, so finding it afterwards shows that a refused text left the
        // target unwritten.
        int scale = -1;
        bool ok = hostcore::ParseScale(c.text, &scale);
        EXPECT_EQ(ok, c.scale != 0) << "'" << c.text << "'";
        // For "10" the expected scale is 0, so the target must still hold -1: the text is refused
        // whole, not cut to 1 or clamped to 9.
        EXPECT_EQ(scale, c.scale ? c.scale : -1) << "'" << c.text << "'";
    }
}

// Each command line read as both windowed hosts read it (one table,
// hostcore/options.cpp): the options set, or the one line and exit code.
TEST(HostCommandLine, WindowedHostsReadOneTable) {
    struct Case {
        std::vector<std::string> argv;
        // One of four forms: "play" with the options, "replay" with the file and scale, the exit
        // code with the error line, or the exit code, "out" and the printed text.
        const char* read;
    } cases[] = {
        {{}, "play scale 0 full 0 root '' record '' mute 0 autopause 1 speed 8"},
        {{"--scale", "3", "--fullscreen", "--mute", "--no-autopause"},
         "play scale 3 full 1 root '' record '' mute 1 autopause 0 speed 8"},
        {{"--root=r", "--record", "s.sim", "--scale=9"}, "play scale 9 full 0 root 'r' record 's.sim' mute 0 autopause 1 speed 8"},
        {{"--root", "a", "--root", "b"}, "play scale 0 full 0 root 'b' record '' mute 0 autopause 1 speed 8"},  // the last one counts
        {{"--device-speed", "16"}, "play scale 0 full 0 root '' record '' mute 0 autopause 1 speed 16"},
        {{"--device-speed=off"}, "play scale 0 full 0 root '' record '' mute 0 autopause 1 speed 0"},
        {{"--device-speed", "on"}, "play scale 0 full 0 root '' record '' mute 0 autopause 1 speed 8"},
        {{"--replay", "r.sim", "--scale", "2", "--mute"}, "replay 'r.sim' scale 2"},
        {{"--fullscreen", "--replay=r.sim"}, "replay 'r.sim' scale 0"},
        {{"--scale"}, "2 brickplay: --scale needs a whole number from 1 to 9 (try --help)"},
        {{"--scale", "0"}, "2 brickplay: --scale needs a whole number from 1 to 9 (try --help)"},
        {{"--scale=12"}, "2 brickplay: --scale needs a whole number from 1 to 9 (try --help)"},
        {{"--root"}, "2 brickplay: --root needs a folder (try --help)"},
        {{"--root="}, "2 brickplay: --root needs a folder (try --help)"},
        {{"--record", ""}, "2 brickplay: --record needs a file (try --help)"},
        {{"--fullscreen=1"}, "2 brickplay: --fullscreen takes no value (try --help)"},
        {{"--mute="}, "2 brickplay: --mute takes no value (try --help)"},
        {{"--no-autopause=no"}, "2 brickplay: --no-autopause takes no value (try --help)"},
        {{"--device-speed", "0"}, "2 brickplay: --device-speed needs milliseconds from 1 to 1000, or off (try --help)"},
        {{"--device-speed"}, "2 brickplay: --device-speed needs milliseconds from 1 to 1000, or off (try --help)"},
        {{"--replay"}, "2 brickplay: --replay needs a recording (try --help)"},
        {{"--replay", "r.sim", "--root", "d"},
         "2 brickplay: --replay takes only --scale, --fullscreen and --mute, not --root (try --help)"},
        {{"--no-autopause", "--replay", "r.sim"},
         "2 brickplay: --replay takes only --scale, --fullscreen and --mute, not --no-autopause (try --help)"},
        {{"-scale", "2"}, "2 brickplay: unknown option '-scale' (try --help)"},
        {{"--scale2"}, "2 brickplay: unknown option '--scale2' (try --help)"},
        {{"extra"}, "2 brickplay: unknown option 'extra' (try --help)"},
        {{"--bogus=\x1b]0;x"}, "2 brickplay: unknown option '--bogus=\\x1b]0;x' (try --help)"},  // no raw byte to the terminal
        {{"--help=1"}, "2 brickplay: --help takes no value (try --help)"},
        {{"--version=1"}, "2 brickplay: --version takes no value (try --help)"},
        {{"--bogus", "--help"}, "2 brickplay: unknown option '--bogus' (try --help)"},  // the first fault ends the reading
        {{"--version"}, "0 out brickplay " BRICKPLAY_VERSION "\n"},
        {{"--scale", "2", "--version", "--bogus"}, "0 out brickplay " BRICKPLAY_VERSION "\n"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so the defaults are tested too and no option carries over from the
        // case before.
        hostcore::PlayerOptions o;
        hostcore::Startup s = hostcore::ReadWindowedCommandLine(hostcore::CommandLine(c.argv), &o);
        std::string read;
        if (s.what == hostcore::Startup::Exit) {
            // The error is compared without its last character, which keeps the newline out of the
            // table above. The printed text is compared whole, so the version cases spell out
            // their newline.
            read = std::to_string(s.exitCode) + (s.out.empty() ? " " + s.error.substr(0, s.error.size() - 1) : " out " + s.out);
            // The cut above drops the last character whatever it is, so this checks that it was a
            // newline.
            EXPECT_TRUE(s.error.empty() || s.error.back() == '\n');
        } else if (s.what == hostcore::Startup::Replay) {
            // Only the file and the scale are compared here; a replay's --fullscreen and --mute
            // are accepted but don't show in the reading.
            read = "replay '" + o.replay + "' scale " + std::to_string(o.scale);
        } else {
            // The flags print as 0 or 1. The speed is deviceFrameMs, where off reads as 0, and
            // both on and no option at all read as 8.
            read = "play scale " + std::to_string(o.scale) + " full " + std::to_string(o.fullscreen) + " root '" + o.root +
                   "' record '" + o.record + "' mute " + std::to_string(o.mute) + " autopause " +
                   std::to_string(o.autopause) + " speed " + std::to_string(o.deviceFrameMs);
        }
        std::string line;
        for (const std::string& a : c.argv) line += a + " ";
        EXPECT_EQ(read, c.read) << line;
    }
}

TEST(HostCommandLine, HelpListsEveryOptionOfTheTableOnceInEightyColumns) {
    hostcore::PlayerOptions o;
    for (const char* help : {"--help", "-h", "/?"}) {
        hostcore::Startup s = hostcore::ReadWindowedCommandLine(hostcore::CommandLine({help}), &o);
        EXPECT_EQ(s.what, hostcore::Startup::Exit);
        EXPECT_EQ(s.exitCode, 0);
        EXPECT_EQ(s.out, hostcore::WindowedHelp()) << help;
    }
    std::string text = hostcore::WindowedHelp();
    for (const hostcore::WindowedOption& row : hostcore::WindowedOptions()) {
        // The line break and two spaces tie the match to the start of an entry, so a mention
        // inside another option's description doesn't count. The space added in the searches stops
        // a name from matching a longer one.
        std::string head = std::string("\n  ") + row.name + (row.value ? std::string(" ") + row.value : "");
        size_t at = text.find(head + " ");
        EXPECT_NE(at, std::string::npos) << row.name;
        // If the first search failed, at + 1 wraps to 0 and this repeats that search, so a missing
        // row is reported once, by the check above.
        EXPECT_EQ(text.find(head + " ", at + 1), std::string::npos) << row.name;
        // The usage lines are all the text before the first blank line.
        EXPECT_NE(text.substr(0, text.find("\n\n")).find(row.name), std::string::npos) << row.name;  // in the usage lines
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // Must stop the test: without a final newline, end + 1 would wrap to 0 and the loop would
        // begin again for ever.
        ASSERT_NE(end, std::string::npos);
        // The length leaves out the newline, so 80 characters pass and 81 fail.
        EXPECT_LT(end - start, 81u) << text.substr(start, end - start);
        start = end + 1;
    }
    // Searching backwards from position 0 can match only there, so this means "starts with".
    EXPECT_EQ(text.rfind("usage: brickplay [--scale N]", 0), 0u);
}

// A file that can't be opened gives an empty string, which then fails the caller's searches.
std::string ReadSource(const std::string& name) {
    // Binary mode keeps line ends as they are stored, so the "\n" in the searched texts matches
    // bare line feeds only.
    std::ifstream in(std::string(BRICKPLAY_SOURCE_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The README, the Windows zip's README and the man page say what --help says.
TEST(HostCommandLine, ReadmesAndManPageFollowTheHelp) {
    std::string help = hostcore::WindowedHelp();
    // The + 1 keeps the newline that ends the last usage line and drops the blank line after it.
    std::string usage = help.substr(0, help.find("\n\n") + 1);
    // The usage lines without "usage: ", indented as they are quoted.
    auto quoted = [&](const std::string& indent) {
        std::string out, line;
        // Each line loses its first 7 characters: "usage: " on the first, the matching indent on
        // the others. A line shorter than that would make substr throw.
        std::istringstream lines(usage);
        while (std::getline(lines, line)) out += indent + line.substr(7) + "\n";
        return out;
    };
    // The fences are part of the search, so the block must hold exactly these lines and nothing
    // more.
    EXPECT_NE(ReadSource("README.md").find("```\n" + quoted("") + "```\n"), std::string::npos) << quoted("");
    EXPECT_NE(ReadSource("dist/windows/README.txt").find(quoted("  ")), std::string::npos) << quoted("  ");
    // Every option heads an entry of the man page's OPTIONS and is in its synopsis.
    std::string man = ReadSource("dist/brickplay.6.in");
    // Both headings are needed, OPTIONS before CONTROLS: the text between them is the entries, and
    // all that comes before OPTIONS counts as the synopsis.
    size_t options = man.find("\n.SH OPTIONS"), controls = man.find("\n.SH CONTROLS");
    ASSERT_NE(options, std::string::npos);
    ASSERT_NE(controls, std::string::npos);
    std::string synopsis = man.substr(0, options);
    std::string entries = man.substr(options, controls - options);
    for (const hostcore::WindowedOption& row : hostcore::WindowedOptions()) {
        std::string name;
        // The page writes each hyphen as \-, so --scale is looked for as \-\-scale.
        for (char c : std::string(row.name)) name += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(synopsis.find(name), std::string::npos) << row.name;
        bool heads = false;
        // An entry is a .TP line followed at once by the name in one of these three font macros.
        for (const char* font : {".B ", ".BI ", ".BR "})
            heads |= entries.find(".TP\n" + std::string(font) + name) != std::string::npos;
        EXPECT_TRUE(heads) << row.name << " has no entry in the man page";
    }
    size_t entryCount = 0;
    for (size_t at = entries.find(".TP\n"); at != std::string::npos; at = entries.find(".TP\n", at + 1)) ++entryCount;
    // The loop above catches a table row without an entry; the count catches the opposite, an
    // entry without a row.
    EXPECT_EQ(entryCount, hostcore::WindowedOptions().size()) << "the man page has options --help does not list";
}

// --replay starts the replay window with the options a replay takes.
TEST(HostCommandLine, ReplayWindowGetsTheReplaysOptions) {
    hostcore::PlayerOptions o;
    // The name starts with a hyphen on purpose: the -- put before it makes it read as a file and
    // not as an option.
    o.replay = "-r.sim";
    using V = std::vector<std::string>;
    // Options left at their defaults are not passed on: a scale of 0 adds nothing.
    EXPECT_EQ(hostcore::ReplayViewerArguments(o), (V{"--", "-r.sim"}));
    o.scale = 2;
    o.fullscreen = o.mute = true;
    // Set to show that it stays out of the list, as a replay takes only the scale, full screen and
    // mute.
    o.root = "ignored";
    EXPECT_EQ(hostcore::ReplayViewerArguments(o), (V{"--scale=2", "--fullscreen", "--mute", "--", "-r.sim"}));
}

}  // namespace
