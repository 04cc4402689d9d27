// brickplay-sim as a process: options, script commands, errors, trace and shots.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <vector>

#include "support.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

// Uses stat, which follows symbolic links, so a link to a missing file counts as absent. Any other
// failure of stat also gives false.
bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Pads to 16 digits so that a hash with leading zeros still equals the trace's text; the buffer's
// 17th byte holds the terminator.
std::string Hex(uint64_t h) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// The picture hash of an all-black frame: XXH3-64 of its 153,600 zero bytes.
std::string BlackHash() {
    std::vector<unsigned char> black(153600, 0);
    return Hex(XXH3_64bits(black.data(), black.size()));
}

}  // namespace

TEST(SimProcess, TraceShowsPacingAndStateFrameByFrame) {
    std::string out, err;
    ASSERT_EQ(RunSimProcess("--trace -", "frames 3\n", &out, &err), 0) << err;
    std::vector<std::string> lines = Lines(out);
    // An ASSERT, because the loop below indexes three lines and must not run past a shorter trace.
    ASSERT_EQ(lines.size(), 3u);
    // The boot frame sets the interval to 25 and the gap must exceed it, so each tick is 26 after
    // the one before.
    const char* ticks[] = {"1", "27", "53"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TraceValue(lines[i], "frame"), std::to_string(i + 1));
        EXPECT_EQ(TraceValue(lines[i], "tick"), ticks[i]);
        EXPECT_EQ(TraceValue(lines[i], "gameState"), "-1");
        EXPECT_EQ(TraceValue(lines[i], "frameInterval"), "25");
    }
    EXPECT_EQ(TraceValue(lines[0], "fb"), BlackHash()) << "the boot frame is black";
    EXPECT_EQ(TraceValue(lines[0], "display"), BlackHash());
    EXPECT_NE(TraceValue(lines[1], "fb"), BlackHash()) << "the title from frame 2 on";
    EXPECT_NE(err.find("brickplay-sim: root folder "), std::string::npos) << "no --root: a temporary folder, announced";
}

// The keys are the trace's one ordered list; the golden traces hold that
// order fixed.
TEST(SimProcess, TraceKeysComeInTheirOrder) {
    std::string out, err;
    ASSERT_EQ(RunSimProcess("--trace -", "frames 1\n", &out, &err), 0) << err;
    std::vector<std::string> keys = TraceKeys();
    // Adding or removing a trace key means changing this count, and the golden traces along with
    // it.
    ASSERT_EQ(keys.size(), 65u);
    EXPECT_EQ(keys.front(), "frame");
    EXPECT_EQ(keys.back(), "display");
    std::string line = Lines(out).at(0);
    std::vector<std::string> found;
    for (const auto& field : TraceFields(line)) found.push_back(field.first);
    // Compares the whole lists, so a missing, extra or swapped key fails even when the count is
    // right.
    EXPECT_EQ(found, keys);
    EXPECT_EQ(line.front(), '{');
    EXPECT_EQ(line.back(), '}');
    EXPECT_EQ(TraceValue(line, "setupWait"), "[0,0,0,0,0,0,0,0,0,0]");
    // size() counts the characters of the value's text, so the bricks are one string of 80
    // characters and the score always has its 5, leading zeros included.
    EXPECT_EQ(TraceValue(line, "bricks").size(), 80u);
    EXPECT_EQ(TraceValue(line, "itemX").front(), '[');
    EXPECT_EQ(TraceValue(line, "score").size(), 5u);
    // Doubles in their shortest round-trip form.
    EXPECT_EQ(TraceValue(line, "wallSpeedBase"), "0.1");
    EXPECT_EQ(TraceValue(line, "creditsY"), "340");
}

TEST(SimProcess, CommandsAreQueuedBeforeTheFirstFramesAndAfterEachBlock) {
    std::string out, err;
    ASSERT_EQ(RunSimProcess("--no-fb --trace -", ScriptText("sim_input.sim"), &out, &err), 0) << err;
    std::vector<std::string> l = Lines(out);
    ASSERT_EQ(l.size(), 5u);
    struct Row {
        const char *tapX, *tapY, *moveX, *moveY, *buttonA;
    };
    // One row per frame. Frame 1 already shows a tap and a move, so commands ahead of the first
    // frames block act before any frame runs. Button A is down in frame 3 alone, and the second
    // tap shows up only in frame 5, which leaves the last move at 30, 40.
    const Row rows[] = {
        {"120", "215", "65535", "7", "0"}, {"120", "215", "65535", "7", "0"}, {"120", "215", "65535", "7", "1"},
        {"120", "215", "30", "40", "0"},   {"65535", "32768", "30", "40", "0"},
    };
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(TraceValue(l[i], "tapX"), rows[i].tapX) << "frame " << i + 1;
        EXPECT_EQ(TraceValue(l[i], "tapY"), rows[i].tapY) << "frame " << i + 1;
        EXPECT_EQ(TraceValue(l[i], "stylusMoveX"), rows[i].moveX) << "frame " << i + 1;
        EXPECT_EQ(TraceValue(l[i], "stylusMoveY"), rows[i].moveY) << "frame " << i + 1;
        EXPECT_EQ(TraceValue(l[i], "buttonA"), rows[i].buttonA) << "frame " << i + 1;
        // With --no-fb both hash fields stay in the trace with the value null, so the set of keys
        // does not depend on the option.
        EXPECT_EQ(TraceValue(l[i], "fb"), "null");
        EXPECT_EQ(TraceValue(l[i], "display"), "null");
    }
}

TEST(SimProcess, FramesWithoutFocusAreNotShown) {
    std::string out, err;
    ASSERT_EQ(RunSimProcess("--trace -", ScriptText("sim_focus.sim"), &out, &err), 0) << err;
    std::vector<std::string> l = Lines(out);
    ASSERT_EQ(l.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(TraceValue(l[i], "display"), "null") << "nothing copied yet";
    // Once a frame is shown again, the display holds exactly that frame's picture.
    EXPECT_EQ(TraceValue(l[3], "display"), TraceValue(l[3], "fb"));
}

TEST(SimProcess, DisplayHashMatchesTheFrameOnEveryLayout) {
    struct Case {
        const char* options;
        bool shown;
    };
    // The first five cases are usable layouts, and both ways of giving an option its value, with =
    // or a space, are tried. The quotes are for the shell, since the device name contains a space.
    // Only the exact name, in any letter case, is excluded; a trailing space makes it another
    // device.
    for (Case c : {Case{"", true}, Case{"--pitch=-640,2", true}, Case{"--pitch -640,2", true},
                   Case{"--pitch 640,-2", true}, Case{"--bpp 8", false}, Case{"--bpp=32", false},
                   Case{"--oem 'hp,jornada 540'", false}, Case{"--oem 'HP,Jornada 540 '", true}}) {
        std::string out, err;
        ASSERT_EQ(RunSimProcess(std::string(c.options) + " --trace -", "frames 2\n", &out, &err), 0)
            << c.options << err;
        // Looks at frame 2, the title. Frame 1 is black, and an all-black picture would match its
        // hash even if pixels landed in the wrong order.
        std::string last = Lines(out).at(1);
        if (c.shown)
            EXPECT_EQ(TraceValue(last, "display"), TraceValue(last, "fb")) << c.options;
        else
            EXPECT_EQ(TraceValue(last, "display"), "null") << c.options;
    }
}

TEST(SimProcess, FbEveryHashesOnlyEveryNthFrame) {
    // Frames 3, 6, 9... carry the hashes a full run gives them, the others
    // null; nothing else in the trace changes, on either kind of layout. The
    // second script loses the focus in play, so the display keeps a picture
    // of a frame that was not hashed while the ball moves on.
    const std::string scripts[] = {
        "frames 3\ntap 100 212\nframes 12\n",
        "tap 100 209\nframes 33\nmove 100 260\nframes 10\nkeydown 38\nframes 1\nkeyup 38\nframes 20\nfocus lost\nframes 12\n",
    };
    for (const std::string& script : scripts)
    for (std::string layout : {"", "--pitch=-640,2 "}) {
        std::string full, sparse, err;
        ASSERT_EQ(RunSimProcess(layout + "--trace -", script, &full, &err), 0) << err;
        ASSERT_EQ(RunSimProcess(layout + "--fb-every 3 --trace -", script, &sparse, &err), 0) << err;
        std::vector<std::string> a = Lines(full), b = Lines(sparse);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            // Frames count from 1 and i from 0, so i = 2 is frame 3, the first one hashed.
            bool hashed = (i + 1) % 3 == 0;
            for (const char* key : {"fb", "display"})
                EXPECT_EQ(TraceValue(b[i], key), hashed ? TraceValue(a[i], key) : "null") << layout << i << key;
            // The text before the fb key holds the fields that may not change. It is compared as a
            // prefix, because a hash and null differ in length and the lines cannot be equal as a
            // whole.
            std::string rest = b[i].substr(0, b[i].find("\"fb\""));
            EXPECT_EQ(a[i].substr(0, rest.size()), rest) << layout << i;
        }
    }
}

// --raw writes a frame's back buffer as the bytes its fb hashes, so a
// standard tool (xxhsum -H3, Debian's xxhash) checks one frame's hash; the
// frames of a run whose pictures differ, on both kinds of layout.
TEST(SimProcess, RawFramesHashToTheirFb) {
    // 3 + 40 = 43 frames, so the last line of the trace belongs to frame 43. The three frames
    // picked are the black boot frame, the title and a picture from after the tap.
    const std::string script = "frames 3\ntap 100 212\nframes 40\n";
    for (std::string layout : {"", "--pitch=-640,2 "}) {
        std::string dir = TempFolder(), out, err;
        // Three --raw options and a --shot in one command: --raw may be repeated, and frame 43 is
        // written in both forms.
        ASSERT_EQ(RunSimProcess(layout + "--raw 1=" + dir + "/1.raw --raw 2=" + dir + "/2.raw --raw 43=" + dir +
                                    "/43.raw --shot 43=" + dir + "/43.png --trace -",
                                script, &out, &err),
                  0)
            << err;
        std::vector<std::string> lines = Lines(out);
        ASSERT_EQ(lines.size(), 43u);
        std::vector<std::string> seen;
        for (int frame : {1, 2, 43}) {
            SCOPED_TRACE(layout + std::to_string(frame));
            std::string path = dir + "/" + std::to_string(frame) + ".raw", bytes = ReadFileBytes(path);
            ASSERT_EQ(bytes.size(), 153600u);
            std::string fb = TraceValue(lines[frame - 1], "fb");
            EXPECT_EQ(Hex(XXH3_64bits(bytes.data(), bytes.size())), fb);
            // Error output is merged into the pipe, so if the tool is not installed the shell's
            // message appears in the failure text.
            std::string command = "xxhsum -H3 " + path + " 2>&1";
            FILE* p = popen(command.c_str(), "r");
            ASSERT_NE(p, nullptr);
            char text[512] = {};
            // Reads one byte less than the buffer holds, so the zeroed last byte always ends the
            // text.
            size_t n = fread(text, 1, sizeof text - 1, p);
            int status = pclose(p);
            ASSERT_EQ(status, 0) << "xxhsum (Debian's xxhash) did not run: " << std::string(text, n);
            EXPECT_NE(std::string(text, n).find(fb), std::string::npos) << std::string(text, n);
            seen.push_back(fb);
        }
        // Guards against a comparison that would pass on blank pictures: frame 1 must be black,
        // and frames 2 and 43 must differ from each other.
        EXPECT_EQ(seen[0], BlackHash());
        EXPECT_NE(seen[1], seen[2]);
    }
}

TEST(SimProcess, CloseAndTheExitButtonEndTheRunWithZero) {
    std::string out, err;
    // Both runs share this folder, so the second starts with whatever the first left in it.
    std::string root = TempFolder();
    EXPECT_EQ(RunSimProcess("--root " + root + " --trace -", ScriptText("sim_close.sim"), &out, &err), 0) << err;
    EXPECT_EQ(Lines(out).size(), 2u);
    EXPECT_EQ(err.find("root folder"), std::string::npos) << "--root given: nothing to announce";

    EXPECT_EQ(RunSimProcess("--root " + root + " --trace -", ScriptText("sim_title_exit.sim"), &out, &err), 0) << err;
    std::vector<std::string> l = Lines(out);
    ASSERT_EQ(l.size(), 2u) << "boot, then the title frame that sees the exit tap";
    EXPECT_TRUE(Exists(root + "/dazED.dat")) << "the exit button saves into the given root folder";
}

TEST(SimProcess, ScriptFromStandardInputAndTraceToAFile) {
    std::string dir = TempFolder();
    // Built by hand because the script has to come through a pipe, with - as its name. The doubled
    // backslash leaves \n for printf to turn into a line end. The exit status is that of the last
    // command in the pipe, the simulator.
    std::string cmd = "printf 'frames 2\\n' | " + std::string(BRICKPLAY_SIM) + " --root " + dir + " --trace " + dir +
                      "/t.jsonl - 2>" + dir + "/err.txt";
    int status = std::system(cmd.c_str());
    // An exit code can be read only from a process that ended normally, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFileBytes(dir + "/err.txt");
    EXPECT_EQ(Lines(ReadFileBytes(dir + "/t.jsonl")).size(), 2u);
}

TEST(SimProcess, BadScriptsStopBeforeAnythingIsWritten) {
    struct Case {
        std::string script;
        int line;
        std::string expected;
    };
    const Case cases[] = {
        {"frames 1\njump 3\n", 2, "unknown command 'jump'"},
        {"tap 1\n", 1, "expected 'tap X Y'"},
        {"# c\n\ntap 1 2 3\n", 3, "expected 'tap X Y'"},
        {"tap 65536 0\n", 1, "-32768 to 65535"},
        {"move 0 -32769\n", 1, "-32768 to 65535"},
        {"move 1.5 2\n", 1, "expected 'move X Y'"},
        {"keydown 4294967296\n", 1, "0 to 4294967295"},
        {"keyup -1\n", 1, "0 to 4294967295"},
        {"keydown\n", 1, "expected 'keydown CODE'"},
        {"buttona pressed\n", 1, "'buttona down' or 'buttona up'"},
        {"focus away\n", 1, "'focus lost' or 'focus gained'"},
        {"activate 2\n", 1, "'activate 0' or 'activate 1'"},
        {"close now\n", 1, "'close' alone"},
        {"frames 0\n", 1, "1 to 10000000"},
        {"frames 10000001\n", 1, "1 to 10000000"},
        {"frames\n", 1, "expected 'frames N'"},
        {"frames 2\nframes x\n", 2, "expected 'frames N'"},
    };
    for (const Case& c : cases) {
        std::string dir = TempFolder();
        // Every case asks for a trace and a picture of frame 1. The whole script is checked before
        // any output is opened, so even "frames 1" followed by a bad line leaves neither file, nor
        // a progress file.
        std::string out, err;
        int status = RunSimProcess("--root " + dir + " --trace " + dir + "/t.jsonl --shot 1=" + dir + "/s.png",
                                   c.script, &out, &err);
        EXPECT_EQ(status, 2) << c.script;
        EXPECT_NE(err.find("script.txt:" + std::to_string(c.line) + ": "), std::string::npos) << c.script << err;
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.script << err;
        EXPECT_FALSE(Exists(dir + "/t.jsonl")) << c.script;
        EXPECT_FALSE(Exists(dir + "/s.png")) << c.script;
        EXPECT_FALSE(Exists(dir + "/dazED.dat")) << c.script;
    }
    // The accepted extremes of every range.
    std::string out, err;
    EXPECT_EQ(RunSimProcess("", "tap -32768 65535\nmove 65535 -32768\nkeydown 4294967295\nkeyup 0\nframes 1\n", &out, &err),
              0)
        << err;
}

TEST(SimProcess, BadOptionsStopWithTwo) {
    // Covers missing values, values out of range or not numeric, a value given to an option that
    // takes none, a frame number of 0, an empty path and unknown options.
    const char* cases[] = {
        "--pitch 2", "--pitch 2,x", "--pitch 3,480", "--pitch=", "--bpp 0", "--bpp 33", "--bpp x",
        "--shot 2", "--shot 0=a.png", "--shot x=a.png", "--shot 2=", "--frobnicate", "--no-fb=1", "--root",
        "--fb-every 0", "--fb-every x", "--fb-every", "--fb-every=-3", "--raw 2", "--raw 0=a.raw", "--raw 2=",
        "--hash-threads 2",  // gone with the hash threads
    };
    for (const char* c : cases) {
        std::string out, err;
        EXPECT_EQ(RunSimProcess(c, "frames 1\n", &out, &err), 2) << c;
        EXPECT_NE(err.find("brickplay-sim: "), std::string::npos) << c;
        // Errors go to standard error alone, so a program reading a trace from standard output is
        // never handed a message.
        EXPECT_EQ(out, "") << c;
    }
    std::string dir = TempFolder();
    std::string out, err;
    // Nothing is wrong with a script that asks for no frames; only a script that is missing or
    // cannot be read is an error.
    EXPECT_EQ(RunSimProcess("", "", nullptr, &err), 0) << "an empty script ends at once";
    std::string cmd = std::string(BRICKPLAY_SIM) + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2) << "no SCRIPT";
    cmd = std::string(BRICKPLAY_SIM) + " " + dir + "/missing.sim 2>/dev/null";
    status = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2) << "unreadable SCRIPT";
    // A folder opens as a stream but holds no script: refused, not run as empty.
    cmd = std::string(BRICKPLAY_SIM) + " --root " + dir + " --trace " + dir + "/t.jsonl " + dir + " 2>" + dir + "/err.txt";
    status = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2) << "a folder as SCRIPT";
    EXPECT_NE(ReadFileBytes(dir + "/err.txt").find("cannot be read"), std::string::npos);
    // The script is read before the trace file is created, so the refused run leaves no empty
    // trace behind.
    EXPECT_FALSE(Exists(dir + "/t.jsonl"));
}
