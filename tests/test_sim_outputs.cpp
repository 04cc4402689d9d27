// brickplay-sim's outputs and its script reader under abuse: links, devices
// and FIFOs where an output goes, full and closed outputs, two options
// naming one file, scripts beyond the limits, odd line ends, a closed
// standard input, a recording cut short, and signals during a run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "session/limits.h"
#include "support.h"

namespace {

const std::string sim = BRICKPLAY_SIM;

// The status uses the shell's own convention, so a test can compare one number whether the command
// exited or was killed.
struct Outcome {
    int status = -1;  // exit status, or 128 + signal
    std::string out, err;
};

// Runs a shell command line (sim is $SIM in it) with its output and errors caught.
Outcome Shell(const std::string& dir, const std::string& line) {
    // The parentheses make the redirections cover the whole line, including cd, trap and pipes,
    // while a redirection inside the line still takes precedence for its command. Paths under dir
    // are not quoted, so it must contain no spaces.
    std::string command = "SIM='" + sim + "'; export SIM; (" + line + ") >" + dir + "/sh.out 2>" + dir + "/sh.err";
    int status = std::system(command.c_str());
    Outcome o;
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    o.out = ReadFileBytes(dir + "/sh.out");
    o.err = ReadFileBytes(dir + "/sh.err");
    return o;
}

// Counts line ends, so a last line without one is not included.
size_t LineCount(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// Uses lstat, so a symbolic link that points to a device does not pass for one.
bool IsCharDevice(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

}  // namespace

TEST(SimOutputs, OnlyAPlainFileOrNothingIsEverWritten) {
    std::string dir = TempFolder();
    WriteFileBytes(dir + "/s.sim", "frames 2\n");
    WriteFileBytes(dir + "/victim.txt", "keep me");
    ASSERT_EQ(symlink((dir + "/victim.txt").c_str(), (dir + "/link").c_str()), 0);
    ASSERT_EQ(symlink("/proc/self/fd/1", (dir + "/stdout-link").c_str()), 0);
    // Opening a FIFO for writing normally blocks until someone reads it. The simulator therefore
    // has to look at the file type before opening, or this case would hang.
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
    struct Case {
        std::string option, path, said;
    };
    const Case cases[] = {
        {"--shot 1=", "/dev/null", "is a device, not a plain file"},
        {"--trace ", "/dev/null", "is a device, not a plain file"},
        {"--events ", "/dev/full", "is a device, not a plain file"},
        {"--trace ", dir + "/fifo", "is a FIFO, not a plain file"},
        {"--shot 1=", dir + "/fifo", "is a FIFO, not a plain file"},
        {"--shot 1=", dir + "/link", "is a symbolic link, which is never followed"},
        {"--trace ", dir + "/link", "is a symbolic link, which is never followed"},
        {"--events ", dir + "/stdout-link", "is a symbolic link, which is never followed"},
    };
    for (const Case& c : cases) {
        Outcome o = Shell(dir, "$SIM --root " + dir + " " + c.option + c.path + " " + dir + "/s.sim");
        EXPECT_EQ(o.status, 2) << c.option << c.path;
        // The path is part of the expected text, so the message has to name the output that was
        // refused.
        EXPECT_NE(o.err.find(c.path + ": " + c.said), std::string::npos) << c.option << c.path << "\n" << o.err;
        EXPECT_EQ(o.out, "") << c.option << c.path;
    }
    EXPECT_EQ(ReadFileBytes(dir + "/victim.txt"), "keep me");
    // Outputs that replace their target would leave a plain file where the device or FIFO was.
    // These checks show that each one is still what it was.
    EXPECT_TRUE(IsCharDevice("/dev/null") && IsCharDevice("/dev/full"));
    struct stat st;
    EXPECT_TRUE(lstat((dir + "/fifo").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));

    // A link planted where a fixed temporary name would be is never touched:
    // the new file's name is made afresh, exclusively.
    ASSERT_EQ(symlink((dir + "/victim.txt").c_str(), (dir + "/pic.png.tmp").c_str()), 0);
    WriteFileBytes(dir + "/pic.png", "old");
    // A mode that a newly created file would not normally get, so finding it again afterwards
    // shows that it was carried over.
    ASSERT_EQ(chmod((dir + "/pic.png").c_str(), 0640), 0);
    Outcome o = Shell(dir, "$SIM --root " + dir + " --shot 1=" + dir + "/pic.png --trace " + dir + "/t.jsonl " + dir + "/s.sim");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(ReadFileBytes(dir + "/victim.txt"), "keep me");
    // A PNG file starts with the byte 0x89 followed by the letters PNG, so positions 1 to 3 tell
    // the new picture from the old text.
    EXPECT_EQ(ReadFileBytes(dir + "/pic.png").substr(1, 3), "PNG");
    ASSERT_EQ(stat((dir + "/pic.png").c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permission bits for the comparison.
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "a replaced file keeps its permissions";
    EXPECT_EQ(LineCount(ReadFileBytes(dir + "/t.jsonl")), 2u);
}

TEST(SimOutputs, AFailedWriteIsOneLineAndAFailure) {
    std::string dir = TempFolder();
    WriteFileBytes(dir + "/s.sim", "frames 40\n");
    // A file may grow to 1 block only; the shell's SIGXFSZ is ignored so the
    // write fails with EFBIG, as a full disk fails with ENOSPC.
    const std::string small = "trap '' XFSZ; ulimit -f 1; ";
    struct Case {
        std::string line, said;
        int status;
    };
    // A write that fails during the run ends with 1, while an output found closed before the run
    // starts ends with 2. The events case needs a tap in its script, since there has to be an
    // event to write.
    const Case cases[] = {
        {"$SIM --trace - " + dir + "/s.sim >/dev/full", "--trace - (standard output): cannot write (No space left on device)", 1},
        {"printf 'frames 2\\ntap 89 209\\nframes 3\\n' | $SIM --events - - >/dev/full",
         "--events - (standard output): cannot write (No space left on device)", 1},
        {"$SIM --trace - " + dir + "/s.sim >&-", "--trace -: standard output is closed", 2},
        {small + "$SIM --trace " + dir + "/t.jsonl " + dir + "/s.sim", "--trace " + dir + "/t.jsonl: cannot write (File too large)", 1},
        {small + "$SIM --shot 3=" + dir + "/a.png " + dir + "/s.sim", dir + "/a.png: cannot write the temporary file (File too large)", 1},
    };
    for (const Case& c : cases) {
        Outcome o = Shell(dir, c.line);
        EXPECT_EQ(o.status, c.status) << c.line << "\n" << o.err;
        if (!c.said.empty()) {
            // The program's name in front and the line end behind make this match a complete line,
            // not part of a longer message.
            EXPECT_NE(o.err.find("brickplay-sim: " + c.said + "\n"), std::string::npos) << c.line << "\n" << o.err;
            size_t said = 0;
            // Each search resumes one character after the last match, so every repetition is
            // counted. With 40 frames to write, reporting each failed write would give far more
            // than one.
            for (size_t at = o.err.find(c.said); at != std::string::npos; at = o.err.find(c.said, at + 1)) ++said;
            EXPECT_EQ(said, 1u) << "said once: " << o.err;
        }
    }
    EXPECT_EQ(ReadFileBytes(dir + "/a.png"), "") << "a shot that failed leaves nothing";
    // ls needs -a because the temporary name begins with a dot. grep -c prints 0 when nothing
    // matches but then exits with 1, so only the output is compared.
    EXPECT_EQ(Shell(dir, "ls -a " + dir + " | grep -c '^\\.a.png'").out, "0\n") << "nor its temporary file";
}

TEST(SimOutputs, TwoOptionsNamingOneFileAreCaughtByDeviceAndInode) {
    std::string dir = TempFolder();
    WriteFileBytes(dir + "/s.sim", "frames 1\n");
    WriteFileBytes(dir + "/y.json", "");
    // A second name for the same inode. No comparison of paths can tell that the two are one file,
    // which is what the third case relies on.
    ASSERT_EQ(link((dir + "/y.json").c_str(), (dir + "/hard.json").c_str()), 0);
    // Needed for the paths through sub/.., which resolve only if the folder exists.
    mkdir((dir + "/sub").c_str(), 0755);
    // The second case names a file that does not exist yet, so there is no inode to compare and
    // its folder and name must decide. The fourth clashes with the progress file, which no option
    // names but which is written to the root folder. The last gives standard output to two
    // writers.
    const std::string cases[] = {
        "cd " + dir + " && $SIM --events ./y.json --trace y.json s.sim",
        "cd " + dir + " && $SIM --events ./new.json --trace sub/../new.json s.sim",  // not there yet
        "$SIM --events " + dir + "/y.json --trace " + dir + "/hard.json " + dir + "/s.sim",
        "$SIM --root " + dir + " --trace " + dir + "/sub/../dazED.dat " + dir + "/s.sim",
        "$SIM --shot 1=" + dir + "/y.json --trace " + dir + "/y.json " + dir + "/s.sim",
        "$SIM --shot 1=" + dir + "/y.json --raw 1=" + dir + "/y.json " + dir + "/s.sim",
        "$SIM --events - --trace - " + dir + "/s.sim",
    };
    for (const std::string& line : cases) {
        Outcome o = Shell(dir, line);
        EXPECT_EQ(o.status, 2) << line << "\n" << o.err;
        EXPECT_NE(o.err.find("name the same file; they need two files"), std::string::npos) << line << "\n" << o.err;
    }
    // Still empty, so every case was refused before an output was opened for writing.
    EXPECT_EQ(ReadFileBytes(dir + "/y.json"), "");
    EXPECT_EQ(Shell(dir, "$SIM --shot 1=" + dir + "/p.png --shot 1=" + dir + "/p.png " + dir + "/s.sim").status, 0)
        << "pictures may share a file: the later one wins";
}

// The script is read before the run, but an output written over it would
// lose it: refused as one, whatever names it, before anything is written.
TEST(SimOutputs, AnOutputOverTheScriptIsRefused) {
    std::string dir = TempFolder();
    const std::string script = "frames 1\ntap 89 209\nframes 2\n";
    // The same text is compared after every case, so even a partial overwrite would show.
    WriteFileBytes(dir + "/s.sim", script);
    mkdir((dir + "/sub").c_str(), 0755);
    ASSERT_EQ(link((dir + "/s.sim").c_str(), (dir + "/hard.sim").c_str()), 0);
    struct Case {
        std::string line, said;
    } cases[] = {
        {"cd " + dir + " && $SIM --trace s.sim s.sim", "--trace s.sim is the script s.sim; it would be written over"},
        {"cd " + dir + " && $SIM --events ./s.sim s.sim", "--events ./s.sim is the script s.sim; it would be written over"},
        {"cd " + dir + " && $SIM --shot 2=sub/../s.sim s.sim", "--shot sub/../s.sim is the script s.sim; it would be written over"},
        {"cd " + dir + " && $SIM --trace hard.sim s.sim", "--trace hard.sim is the script s.sim; it would be written over"},
        {"cd " + dir + " && cp s.sim dazED.dat && $SIM --root . dazED.dat",
         "the progress file ./dazED.dat is the script dazED.dat; it would be written over"},
    };
    for (const Case& c : cases) {
        Outcome o = Shell(dir, c.line);
        EXPECT_EQ(o.status, 2) << c.line << "\n" << o.err;
        // Compares the whole first line of the error output, so the message must use the paths as
        // they were typed.
        EXPECT_EQ(o.err.substr(0, o.err.find('\n')), "brickplay-sim: " + c.said) << c.line;
        EXPECT_EQ(ReadFileBytes(dir + "/s.sim"), script) << c.line;
    }
    // The last case made this copy of the script, and the refused run must not have saved progress
    // over it.
    EXPECT_EQ(ReadFileBytes(dir + "/dazED.dat"), script);
}

TEST(SimScripts, LimitsAndBadInputAreOneLineErrors) {
    std::string dir = TempFolder();
    std::string longWord(4000, 'x');
    WriteFileBytes(dir + "/word.sim", "frames 1\n" + longWord + " 1\n");
    // The command itself is valid and only trailing spaces push the line past the limit, so the
    // length alone causes the error.
    WriteFileBytes(dir + "/line.sim", "tap 1 1" + std::string(session::maxLineBytes, ' ') + "\n");
    std::string many;
    // The loop starts at 0 and includes the limit, which gives one line more than fits. Each line
    // is within its own limit; the first ten fit and the eleventh takes the total over, hence
    // many.sim:11 below.
    for (uint64_t f = 0; f <= session::maxFrames; f += session::maxFramesPerLine)
        many += "frames " + std::to_string(session::maxFramesPerLine) + "\n";
    WriteFileBytes(dir + "/many.sim", many);
    ASSERT_EQ(symlink((dir + "/nothing").c_str(), (dir + "/dangling").c_str()), 0);
    // A link to itself, which the system gives up on with "Too many levels of symbolic links".
    ASSERT_EQ(symlink((dir + "/loop").c_str(), (dir + "/loop").c_str()), 0);
    const std::string size = std::to_string(session::maxBytes);
    struct Case {
        std::string line, said;
    };
    // The first two inputs never end, so the reader has to stop at the limit instead of reading
    // everything and measuring it afterwards. The unknown word has 4000 letters but is quoted only
    // up to quotedWordBytes, followed by three dots.
    const Case cases[] = {
        {"$SIM /dev/zero", "/dev/zero: longer than " + size + " bytes, the most a script may hold"},
        {"yes 'move 1 1' | $SIM -", "standard input: longer than " + size + " bytes"},
        {"$SIM " + dir + "/word.sim", "word.sim:2: unknown command '" + std::string(session::quotedWordBytes, 'x') + "...'"},
        {"$SIM " + dir + "/line.sim", "line.sim:1: the line is longer than " + std::to_string(session::maxLineBytes) + " bytes"},
        {"$SIM " + dir + "/many.sim", "many.sim:11: more than " + std::to_string(session::maxFrames) + " frames in all"},
        {"$SIM - <&-", "standard input: cannot be read (it is closed)"},
        {"$SIM - </", "standard input: cannot be read (Is a directory)"},
        {"$SIM " + dir + "/missing", "missing: cannot be read (No such file or directory)"},
        {"$SIM " + dir + "/dangling", "dangling: cannot be read (a symbolic link to a missing file)"},
        {"$SIM " + dir + "/loop", "loop: cannot be read (Too many levels of symbolic links)"},
        {"$SIM " + dir, ": cannot be read (it is a folder)"},
    };
    for (const Case& c : cases) {
        Outcome o = Shell(dir, c.line);
        EXPECT_EQ(o.status, 2) << c.line << "\n" << o.err.substr(0, 300);
        EXPECT_NE(o.err.find(c.said), std::string::npos) << c.line << "\n" << o.err.substr(0, 300);
        EXPECT_EQ(LineCount(o.err), 1u) << c.line << ": one line\n" << o.err.substr(0, 300);
        // Keeps the message short however long the bad input is.
        EXPECT_LT(o.err.size(), 300u) << c.line;
    }
}

TEST(SimScripts, LfCrlfAndALoneCrEachEndALine) {
    struct Case {
        const char* name;
        std::string script;
    };
    // All four scripts hold the same commands. In the CRLF one, a carriage return left on a line
    // would spoil its last word, and the final one shows that the last line counts without a line
    // end.
    const Case cases[] = {
        {"LF", "# start\nframes 2\ntap 89 209\nframes 3\n"},
        {"CRLF", "# start\r\nframes 2\r\ntap 89 209\r\nframes 3\r\n"},
        {"lone CR", "# start\rframes 2\rtap 89 209\rframes 3\r"},
        {"mixed, no end", "# start\r\nframes 2\rtap 89 209\nframes 3"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(RunSimProcess("--no-fb --trace -", c.script, &out, &err), 0) << c.name << err;
        std::vector<std::string> lines = Lines(out);
        // 2 + 3 frames. The tap lies between the two blocks, so it is first seen in frame 3, at
        // index 2.
        ASSERT_EQ(lines.size(), 5u) << c.name;
        EXPECT_EQ(TraceValue(lines[2], "tapX"), "89") << c.name;
    }
    std::string out, err;
    EXPECT_EQ(RunSimProcess("", "# a comment\rfrob\r", &out, &err), 2) << "a lone CR ends a comment too";
    EXPECT_NE(err.find("script.txt:2: unknown command 'frob'"), std::string::npos) << err;
}

// A recording promises an end mark; one cut short (a crash, a full disk)
// replays what it holds and says so, its unfinished last line left out.
TEST(SimScripts, ARecordingCutShortReplaysWhatItHolds) {
    const std::string promise = std::string(session::SessionScript::endPromise) + "\n";
    struct Case {
        const char* name;
        std::string script;
        // 0 marks the case that must be refused, not a replay without frames.
        size_t frames;
        const char* said;  // "" for a complete recording
    };
    const Case cases[] = {
        {"whole", "# brickplay session\n" + promise + "frames 2\ntap 5 5\nframes 1\n# end of session\n", 3, ""},
        {"killed", "# brickplay session\n" + promise + "frames 2\ntap 5 5\nframes 1\n", 3, "cut short after line 5"},
        {"killed in a line", "# brickplay session\n" + promise + "frames 2\nframes 1\nta", 3, "cut short after line 4"},
        {"a write error", "# brickplay session\n" + promise + "frames 2\n# cut short here: No space left on device\n", 2,
         "cut short after line 4"},
        {"not a recording", "frames 2\nta", 0, ""},
    };
    for (const Case& c : cases) {
        std::string out, err;
        int status = RunSimProcess("--no-fb --trace -", c.script, &out, &err);
        if (c.frames == 0) {
            EXPECT_EQ(status, 2) << c.name << ": a broken last line of a plain script is an error";
            continue;
        }
        EXPECT_EQ(status, 0) << c.name << err;
        EXPECT_EQ(Lines(out).size(), c.frames) << c.name;
        // *c.said is the text's first character and is zero for an empty text, so a complete
        // recording must not mention being cut short.
        EXPECT_EQ(err.find("cut short") != std::string::npos, *c.said != 0) << c.name << err;
        if (*c.said) {
            EXPECT_NE(err.find(c.said), std::string::npos) << c.name << err;
        }
    }
}

// Ended by a signal, the run removes its temporary root folder and dies of
// that signal, as the shell expects.
TEST(SimRun, ASignalRemovesTheTemporaryRootAndEndsWithIt) {
    for (int signal : {SIGINT, SIGTERM}) {
        std::string tmp = TempFolder();
        // The error file and the script lie beside the folder, not in it, so the folder is empty
        // again once the simulator has removed its own root from it.
        std::string err = tmp + ".err";
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Makes the simulator create its temporary root inside this test's folder, where
            // anything left over can be found.
            setenv("TMPDIR", tmp.c_str(), 1);
            FILE* e = freopen(err.c_str(), "w", stderr);
            (void)e;
            // 10000000 is the most that one frames line may ask for, which keeps the run going
            // until the signal arrives.
            WriteFileBytes(tmp + ".sim", "frames 10000000\n");
            // Through the shell, since a cross-build's simulator is a command
            // line under its emulator; exec, so the signal reaches the run.
            std::string run = "exec " + sim + " --no-fb " + tmp + ".sim";
            execl("/bin/sh", "sh", "-c", run.c_str(), static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit skips the exit handlers and buffered output that
            // the child inherited from the test process.
            _exit(127);
        }
        // Until the folder is announced, then a little longer so the game runs.
        for (int i = 0; i < 1000 && ReadFileBytes(err).find("removed at the end") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Waits at most 1000 x 10 ms, about ten seconds. A signal sent before the folder is
        // announced could arrive before there is anything to remove.
        ASSERT_NE(ReadFileBytes(err).find("removed at the end"), std::string::npos) << "the run never started";
        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Requires death by the signal itself; a normal exit with 128 plus its number would not
        // pass.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        // rmdir refuses a folder that is not empty, so it checks that the temporary root is gone
        // and tidies up in one step.
        EXPECT_EQ(std::system(("rmdir " + tmp).c_str()), 0) << "left behind in " << tmp;
    }
}
