// brickplay-sim's own files and texts: paths refused before the run, shots
// the run never reached, its temporary root folder, the OEM text, error
// messages that never echo raw bytes, and failed saves said on stderr.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>

#include "support.h"

namespace {

// True for a folder as well as a file, and false whenever stat fails, whatever the reason.
bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The search resumes one byte after each match, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Hidden files count, and only the "." and ".." entries are left out. A folder that cannot be
// opened gives 0, the same as an empty one.
int EntryCount(const std::string& folder) {
    int n = 0;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) n += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
        closedir(d);
    }
    return n;
}

}  // namespace

TEST(SimPaths, UnusableRootsAndShotPathsAreRefusedBeforeTheRun) {
    std::string dir = TempFolder();
    // These two entries are the targets of the rows below and also the whole expected content of
    // the folder, which the last check counts as 2.
    WriteFileBytes(dir + "/file", "x");
    mkdir((dir + "/folder").c_str(), 0755);
    struct Case {
        std::string options, expected;
    };
    const Case cases[] = {
        {"--root " + dir + "/file", "--root " + dir + "/file: not a folder"},
        {"--root " + dir + "/missing", "--root " + dir + "/missing: No such file or directory"},
        // Nobody, not even root, makes files in /proc.
        {"--root /proc", "--root /proc: the progress file cannot be written there (its folder's file system makes no new files)"},
        {"--shot 1=" + dir + "/missing/a.png", "--shot " + dir + "/missing/a.png: no folder " + dir + "/missing"},
        {"--shot 1=" + dir + "/folder", "--shot " + dir + "/folder: is a folder"},
        {"--shot 1=/proc/a.png", "--shot /proc/a.png: cannot be written"},
    };
    for (const Case& c : cases) {
        // Each row adds a usable trace path. Its file must still be absent after the refusal,
        // which shows that the options were checked before the trace was opened.
        std::string out, err;
        EXPECT_EQ(RunSimProcess(c.options + " --trace " + dir + "/t.jsonl", "frames 1\n", &out, &err), 2) << c.options;
        EXPECT_NE(err.find("brickplay-sim: " + c.expected), std::string::npos) << c.options << "\n" << err;
        EXPECT_FALSE(Exists(dir + "/t.jsonl")) << c.options << ": nothing runs";
    }
    EXPECT_EQ(EntryCount(dir), 2) << "the checks leave nothing behind";
}

TEST(SimPaths, AShotTheRunNeverReachesFailsIt) {
    std::string dir = TempFolder();
    std::string out, err;
    // Frame 2 of 3 exists and frame 9 does not. The run itself goes through, so the code is 1, not
    // the 2 of options refused beforehand.
    EXPECT_EQ(RunSimProcess("--root " + dir + " --shot 2=" + dir + "/a.png --shot 9=" + dir + "/b.png", "frames 3\n", &out,
                            &err),
              1);
    EXPECT_NE(err.find("--shot 9=" + dir + "/b.png: the run ended after 3 frames"), std::string::npos) << err;
    EXPECT_TRUE(Exists(dir + "/a.png")) << "the frame that was reached still gets its picture";
    EXPECT_FALSE(Exists(dir + "/b.png"));
    // The last frame still counts as reached: a shot of frame 3 in a run of 3 frames succeeds.
    EXPECT_EQ(RunSimProcess("--root " + dir + " --shot 3=" + dir + "/b.png", "frames 3\n", &out, &err), 0) << err;
}

TEST(SimPaths, TheTemporaryRootFolderIsRemovedWhenTheRunEnds) {
    // The exit button saves into it; a bad trace path is found before any folder is made.
    for (const char* trace : {"", " --trace /proc/no.jsonl"}) {
        std::string tmp = TempFolder();
        // Standard error goes to a file beside the TMPDIR folder, not inside it. Otherwise the
        // count of entries below would find the test's own file.
        std::string cmd = "TMPDIR=" + tmp + " " + BRICKPLAY_SIM + trace + " " + BRICKPLAY_SOURCE_DIR +
                          "/tests/scripts/sim_title_exit.sim 2>" + tmp + ".err";
        int status = std::system(cmd.c_str());
        // std::system returns a wait status, not an exit code, and WEXITSTATUS means something
        // only after a normal exit.
        ASSERT_TRUE(WIFEXITED(status));
        // The first character of trace tells the two cases apart: it is the closing NUL for the
        // plain run, which must exit 0, and a space for the bad trace path, which must exit 2.
        EXPECT_EQ(WEXITSTATUS(status), *trace ? 2 : 0) << ReadFileBytes(tmp + ".err");
        // Both sides are truth values: the note about the temporary folder must appear in the
        // plain run and must be missing when the trace path is refused.
        EXPECT_EQ(ReadFileBytes(tmp + ".err").find("(temporary, removed at the end)") != std::string::npos, !*trace);
        EXPECT_EQ(EntryCount(tmp), 0) << trace << ": left behind in " << tmp;
    }
}

TEST(SimPaths, OemTakesOnlyWellFormedUtf8) {
    struct Case {
        const char* name;
        const char* octal;  // printf's escapes, so the shell passes the bytes
        int code;
    };
    const Case cases[] = {
        {"an overlong NUL after the excluded device's name", "HP,Jornada 540\\300\\200", 2},
        {"an overlong slash", "\\340\\200\\257", 2},
        {"an overlong four-byte form", "\\360\\200\\200\\201", 2},
        {"an encoded surrogate", "\\355\\240\\200", 2},
        {"above U+10FFFF", "\\364\\220\\200\\200", 2},
        {"a five-byte lead", "\\370\\210\\200\\200\\200", 2},
        {"a lone continuation byte", "a\\200", 2},
        {"a cut-off sequence", "\\342\\202", 2},
        {"two, three and four bytes", "\\303\\251\\342\\202\\254\\360\\237\\230\\200", 0},
        {"the last code points before the surrogates and of all", "\\355\\237\\277\\364\\217\\277\\277", 0},
    };
    for (const Case& c : cases) {
        std::string out, err;
        // The single quotes keep the backslashes for printf, which turns \303\251 into the bytes
        // C3 A9. The double quotes keep the result one argument, even with the space in a device's
        // name.
        EXPECT_EQ(RunSimProcess(std::string("--oem \"$(printf '") + c.octal + "')\"", "frames 1\n", &out, &err), c.code)
            << c.name << "\n" << err;
        if (c.code) {
            EXPECT_NE(err.find("--oem needs well-formed UTF-8 text"), std::string::npos) << c.name << err;
        }
    }
}

TEST(SimPaths, ErrorsEscapeUnprintableBytesAndNameAByteOrderMark) {
    struct Case {
        std::string script, expected;
    };
    // The first script is written as two literals because a hex escape takes every hex digit that
    // follows: the f of "frames" would otherwise join \xBF. The last row also ends a line in CR
    // LF, and the complaint must be about the button's line, not that one.
    const Case cases[] = {
        {"\xEF\xBB\xBF" "frames 1\n", "script.txt:1: the script starts with a UTF-8 byte-order mark (bytes ef bb bf)"},
        {"frames 1\nfr\x1B]0;owned\x07 2\n", "script.txt:2: unknown command 'fr\\x1b]0;owned\\x07'"},
        {"t\xC3\xA0p 1 2\n", "unknown command 't\\xc3\\xa0p'"},
        {"frames 1\r\nbuttona \x7F\n", "expected 'buttona down' or 'buttona up'"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(RunSimProcess("", c.script, &out, &err), 2) << c.expected;
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
        // The loop reads unsigned char so that a byte such as C3 is reported as 195, not as a
        // negative number. Newlines are exempt because they end the messages.
        for (unsigned char ch : err) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7F)) << "raw byte " << int(ch) << " in " << err;
    }
    std::string out, err;
    // Option names take the same escaping as script text: the single byte 1B comes out as the four
    // characters \x1b.
    EXPECT_EQ(RunSimProcess("--frob\x1B[2J", "", &out, &err), 2);
    EXPECT_NE(err.find("unknown option '--frob\\x1b[2J'"), std::string::npos) << err;
}

TEST(SimPaths, AFailedSaveIsSaidOnceOnStderrAndTheGameGoesOn) {
    std::string root = TempFolder();
    // A folder under the progress file's name makes the save fail for every user, while permission
    // bits would not hold back root.
    mkdir((root + "/dazED.dat").c_str(), 0755);
    std::string out, err;
    std::string script = ReadFileBytes(std::string(BRICKPLAY_SOURCE_DIR) + "/tests/scripts/sim_title_exit.sim");
    EXPECT_EQ(RunSimProcess("--root " + root + " --trace -", script, &out, &err), 0) << err;
    EXPECT_EQ(Count(err, "brickplay-sim: cannot save the progress file " + root + "/dazED.dat: it is not a plain file\n"), 1u)
        << err;
    // --trace - sends the trace to standard output, so the two newlines are two traced frames, and
    // the failed save adds nothing there.
    EXPECT_EQ(Count(out, "\n"), 2u) << "the run is the same as with a file";
}
