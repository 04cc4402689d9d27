// The hosts' command-line reading: how an argument splits into an option and
// its value, joined or following, and what is left when a value is missing;
// the options both windowed hosts read alike and their one-line errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostcore/command_line.h"
#include "hostcore/windowed.h"

namespace {

// Each argument read as an option taking a value when its name is in takes:
// "name=value" per option, "name!" when its value is missing, "name+" when
// a value was joined to an option that takes none.
std::string Read(std::vector<std::string> argv, const std::vector<std::string>& takes) {
    hostcore::CommandLine args(std::move(argv));
    std::string out;
    while (args.Next()) {
        if (!out.empty()) out += " ";
        bool wants = false;
        for (const std::string& t : takes) wants |= t == args.Name();
        std::string v = "untouched";
        if (wants) out += args.Value(&v) ? args.Name() + "=" + v : args.Name() + "!";
        else out += args.Name() + (args.Joined() ? "+" : "");
    }
    return out;
}

TEST(HostCommandLine, SplitsOptionsAndValues) {
    const std::vector<std::string> takes = {"--scale", "--root", "--"};
    struct Case {
        std::vector<std::string> argv;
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
        for (const std::string& a : c.argv) line += a + " ";
        EXPECT_EQ(Read(c.argv, takes), c.read) << line;
    }
}

TEST(HostCommandLine, ValueMissingLeavesTargetAndArgumentAsWritten) {
    hostcore::CommandLine args({"--bogus=3", "--root"});
    ASSERT_TRUE(args.Next());
    EXPECT_EQ(args.Name(), "--bogus");
    EXPECT_EQ(args.Argument(), "--bogus=3");  // an unknown option is named as it was written
    ASSERT_TRUE(args.Next());
    std::string v = "kept";
    EXPECT_FALSE(args.Value(&v));
    EXPECT_EQ(v, "kept");
    EXPECT_FALSE(args.Next());
    EXPECT_FALSE(args.Next());
}

TEST(HostCommandLine, ArgvSkipsTheProgramName) {
    char prog[] = "brickplay", scale[] = "--scale", two[] = "2";
    char* argv[] = {prog, scale, two, nullptr};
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
        int scale = -1;
        bool ok = hostcore::ParseScale(c.text, &scale);
        EXPECT_EQ(ok, c.scale != 0) << "'" << c.text << "'";
        EXPECT_EQ(scale, c.scale ? c.scale : -1) << "'" << c.text << "'";
    }
}

// Each command line read as a windowed host reads it: the options set, or
// the first error, or the first option that is not one of the shared ones.
TEST(HostCommandLine, WindowedHostsReadTheSharedOptionsAlike) {
    struct Case {
        std::vector<std::string> argv;
        const char* read;
    } cases[] = {
        {{}, "scale 0 full 0 root '' record '' mute 0 autopause 1"},
        {{"--scale", "3", "--fullscreen", "--mute", "--no-autopause"},
         "scale 3 full 1 root '' record '' mute 1 autopause 0"},
        {{"--root=r", "--record", "s.sim", "--scale=9"}, "scale 9 full 0 root 'r' record 's.sim' mute 0 autopause 1"},
        {{"--root", "a", "--root", "b"}, "scale 0 full 0 root 'b' record '' mute 0 autopause 1"},  // the last one counts
        {{"--scale"}, "error: --scale needs a whole number from 1 to 9"},
        {{"--scale", "0"}, "error: --scale needs a whole number from 1 to 9"},
        {{"--scale=12"}, "error: --scale needs a whole number from 1 to 9"},
        {{"--root"}, "error: --root needs a folder"},
        {{"--root="}, "error: --root needs a folder"},
        {{"--record", ""}, "error: --record needs a file"},
        {{"--fullscreen=1"}, "error: --fullscreen takes no value"},
        {{"--mute="}, "error: --mute takes no value"},
        {{"--no-autopause=no"}, "error: --no-autopause takes no value"},
        {{"--mute", "--device-speed", "off"}, "not shared: --device-speed"},
        {{"-scale", "2"}, "not shared: -scale"},
        {{"--scale2"}, "not shared: --scale2"},
    };
    for (const Case& c : cases) {
        hostcore::CommandLine args(c.argv);
        hostcore::PlayerOptions o;
        std::string read, error;
        while (read.empty() && args.Next()) {
            if (!hostcore::ReadPlayerOption(args, &o, &error)) read = "not shared: " + args.Name();
            else if (!error.empty()) read = "error: " + error;
        }
        if (read.empty())
            read = "scale " + std::to_string(o.scale) + " full " + std::to_string(o.fullscreen) + " root '" + o.root +
                   "' record '" + o.record + "' mute " + std::to_string(o.mute) + " autopause " +
                   std::to_string(o.autopause);
        std::string line;
        for (const std::string& a : c.argv) line += a + " ";
        EXPECT_EQ(read, c.read) << line;
    }
}

}  // namespace
