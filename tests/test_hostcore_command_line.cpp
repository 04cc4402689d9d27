// The hosts' command-line reading: how an argument splits into an option and
// its value, joined or following, and what is left when a value is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hostcore/command_line.h"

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

}  // namespace
