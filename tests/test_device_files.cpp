// The file service under the progress file: what it refuses without
// blocking or following, how a failed save is reported, and that a save
// interrupted at any step leaves the old bytes or the new ones.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "game/flow/game.h"
#include "game/score/score.h"
#include "support.h"

namespace {

std::vector<std::string> reports;
void Collect(const std::string& message) { reports.push_back(message); }

// Collects failure reports and removes every hook when the test ends.
struct FileHooks {
    FileHooks() {
        reports.clear();
        device::SetFileFailureHook(Collect);
    }
    ~FileHooks() {
        device::SetFileFailureHook(nullptr);
        output::SetFileStepHook(nullptr);
    }
};

void Save(int stage, int value) {
    saveStage = stage;
    saveValue2 = value;
    SaveProgress(progressPath);
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// The steps of one save, in order, as the service names them.
std::vector<std::string> steps;
int Record(const char* step) {
    steps.push_back(step);
    return 0;
}
size_t failAt = 0, stepCount = 0;
int FailOne(const char*) {
    return stepCount++ == failAt ? ENOSPC : 0;
}
int DieAt(const char*) {
    if (stepCount++ == failAt) _exit(0);
    return 0;
}

}  // namespace

TEST(ProgressFileService, RefusesWhatIsNotAPlainFileWithoutBlockingOrFollowing) {
    // A FIFO would block an open for writing until a reader comes; a link
    // would write wherever it points.
    alarm(20);  // a blocked open ends the test program instead of hanging it
    struct Case {
        const char* name;
        void (*make)(const std::string& path, const std::string& target);
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& p, const std::string&) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
        {"a link to a file", [](const std::string& p, const std::string& t) { ASSERT_EQ(symlink(t.c_str(), p.c_str()), 0); }},
        {"a dangling link", [](const std::string& p, const std::string& t) { ASSERT_EQ(symlink((t + ".none").c_str(), p.c_str()), 0); }},
        {"a folder", [](const std::string& p, const std::string&) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); }},
    };
    for (const Case& c : cases) {
        FileHooks hooks;
        std::string root = FreshProcess();
        std::string target = TempFolder() + "/elsewhere.dat";
        WriteFileBytes(target, Utf16("57 3"));
        c.make(root + "/dazED.dat", target);
        savedStageCode = 11;
        LoadProgress(progressPath);
        EXPECT_EQ(savedStageCode, 11) << c.name << ": loading must not read through it";
        EXPECT_TRUE(reports.empty()) << c.name << ": a load that finds no file is the first run, not a fault";
        Save(52, 0);
        EXPECT_EQ(ReadFileBytes(target), Utf16("57 3")) << c.name;
        ASSERT_EQ(reports.size(), 1u) << c.name;
        EXPECT_NE(reports[0].find(root + "/dazED.dat"), std::string::npos) << reports[0];
        struct stat st;
        ASSERT_EQ(lstat((root + "/dazED.dat").c_str(), &st), 0) << c.name << ": it is left in place";
        EXPECT_FALSE(S_ISREG(st.st_mode)) << c.name;
        EXPECT_EQ(Entries(root).size(), 1u) << c.name << ": no temporary file is left";
    }
    alarm(0);
}

TEST(ProgressFileService, AFailedSaveIsReportedOnceAndTheGameGoesOn) {
    struct Case {
        const char* name;
        std::string root;
        int error;  // injected into the temporary file's writes; 0 for none
        const char* reason;
    };
    const std::string file = TempFolder() + "/file";
    WriteFileBytes(file, "x");
    const Case cases[] = {
        {"a missing folder", TempFolder() + "/no/such", 0, "cannot create a temporary file"},
        {"a file as the folder", file, 0, "Not a directory"},
        // Nobody, not even root, makes files in /proc.
        {"a folder that takes no files", "/proc", 0, "cannot create a temporary file"},
        {"a full disk", TempFolder(), ENOSPC, "No space left on device"},
    };
    for (const Case& c : cases) {
        FileHooks hooks;
        FreshProcess();
        device::SetRootFolder(c.root);
        static int error;
        error = c.error;
        output::SetFileStepHook([](const char* step) { return std::string(step) == "write" ? error : 0; });
        Save(57, 0);
        ASSERT_EQ(reports.size(), 1u) << c.name;
        EXPECT_NE(reports[0].find("cannot save the progress file " + c.root + "/dazED.dat: "), std::string::npos)
            << reports[0];
        EXPECT_NE(reports[0].find(c.reason), std::string::npos) << reports[0];
        EXPECT_EQ(ReadFileBytes(c.root + "/dazED.dat"), "") << c.name;
        if (c.error) {
            EXPECT_TRUE(Entries(c.root).empty()) << c.name << ": the temporary file is removed";
        }
        // Nothing reaches the player: the title goes on and its exit still quits.
        gameState = -1;
        tapX = 100;
        tapY = 250;
        game.GameFrame();
        EXPECT_EQ(game.quit, 1) << c.name;
    }
}

TEST(ProgressFileService, TheNewBytesAreTheInPlaceWriteOfALongerFile) {
    // A file from elsewhere, longer than the copy's chunk, with unusual
    // permissions: the save changes its first bytes only.
    FileHooks hooks;
    std::string root = FreshProcess();
    std::string tail(200000, '\0');
    for (size_t i = 0; i < tail.size(); ++i) tail[i] = static_cast<char>(i * 7 + 3);
    std::string old = Utf16("57 123") + tail;
    WriteFileBytes(root + "/dazED.dat", old);
    ASSERT_EQ(chmod((root + "/dazED.dat").c_str(), 0640), 0);
    Save(51, 0);
    std::string expected = old;
    expected.replace(0, 8, Utf16("51 0"));
    EXPECT_TRUE(ReadFileBytes(root + "/dazED.dat") == expected);
    struct stat st;
    ASSERT_EQ(stat((root + "/dazED.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(root).size(), 1u);
    EXPECT_TRUE(reports.empty());
    LoadProgress(progressPath);
    EXPECT_EQ(savedStageCode, 51);
    EXPECT_EQ(savedValue2, 23);
}

TEST(ProgressFileService, ASaveStoppedAtAnyStepLeavesTheOldBytesOrTheNew) {
    struct Case {
        const char* name;
        bool exists;
        std::string old, fresh;
    };
    const Case cases[] = {
        {"over a longer file", true, Utf16("57 123"), Utf16("51 023")},
        {"a first save", false, "", Utf16("51 0")},
    };
    for (const Case& c : cases) {
        // The steps of an undisturbed save.
        FileHooks hooks;
        std::string root = FreshProcess();
        if (c.exists) WriteFileBytes(root + "/dazED.dat", c.old);
        steps.clear();
        output::SetFileStepHook(Record);
        Save(51, 0);
        output::SetFileStepHook(nullptr);
        ASSERT_EQ(ReadFileBytes(root + "/dazED.dat"), c.fresh);
        std::string all;
        for (const std::string& s : steps) all += s + " ";
        for (const char* s : {"check ", "create ", "write ", "sync ", "close ", "rename ", "syncdir "})
            EXPECT_NE(all.find(s), std::string::npos) << c.name << ": no step " << s << "in " << all;
        // The old file is opened once it was looked at; a first save finds none.
        EXPECT_EQ(all.find("open ") != std::string::npos, c.exists) << c.name << ": " << all;

        for (failAt = 0; failAt < steps.size(); ++failAt) {
            const std::string& step = steps[failAt];
            // That step fails.
            reports.clear();
            root = FreshProcess();
            if (c.exists) WriteFileBytes(root + "/dazED.dat", c.old);
            stepCount = 0;
            output::SetFileStepHook(FailOne);
            Save(51, 0);
            output::SetFileStepHook(nullptr);
            std::string after = ReadFileBytes(root + "/dazED.dat");
            // Only the folder's flush comes after the new name is in place.
            EXPECT_EQ(after, step == "syncdir" ? c.fresh : c.old) << c.name << ", " << step << " fails";
            EXPECT_EQ(reports.size(), 1u) << c.name << ", " << step << " fails";
            EXPECT_EQ(Entries(root).size(), (c.exists || step == "syncdir") ? 1u : 0u)
                << c.name << ", " << step << " fails: the temporary file must go";

            // The process is killed just before that step.
            root = FreshProcess();
            if (c.exists) WriteFileBytes(root + "/dazED.dat", c.old);
            stepCount = 0;
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                output::SetFileStepHook(DieAt);
                Save(51, 0);
                _exit(1);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": not killed at " << step;
            after = ReadFileBytes(root + "/dazED.dat");
            EXPECT_TRUE(after == c.old || after == c.fresh) << c.name << ", killed before " << step << ": " << after.size()
                                                            << " bytes";
            if (step == "open" || step == "rename") {
                EXPECT_EQ(after, c.old) << c.name << ", killed before " << step;
            }
        }
    }
}

namespace {

// A step's hook that changes what is on disk once, mid-save: at the target,
// or at the name the step is about to act on (the temporary name at "create").
struct Swap {
    const char* step = "";
    bool onTarget = true;
    void (*act)(const std::string& path) = nullptr;
};
Swap swap;
std::string swapTarget, victim;
int swapsLeft = 0, fifoReader = -1;
int SwapHook(const char* step) {
    const std::string& path = output::FileStepPath();
    if (swapsLeft > 0 && std::string(step) == swap.step && (swap.onTarget || !path.empty())) {
        --swapsLeft;
        swap.act(swap.onTarget ? swapTarget : path);
    }
    return 0;
}
void LinkToVictim(const std::string& p) {
    unlink(p.c_str());
    ASSERT_EQ(symlink(victim.c_str(), p.c_str()), 0);
}
// A FIFO with a reader of the test's, so a write into it would not block but
// would show.
void Fifo(const std::string& p) {
    unlink(p.c_str());
    ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
    fifoReader = open(p.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fifoReader, 0);
}
void PlantFile(const std::string& p) { WriteFileBytes(p, "planted"); }
void PlantLink(const std::string& p) { ASSERT_EQ(symlink(victim.c_str(), p.c_str()), 0); }

bool IsLink(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}
bool IsFifo(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Starts a swap on a fresh folder with a victim elsewhere; ends it with the
// FIFO's reader, which must have got nothing.
struct SwapScope {
    explicit SwapScope(const Swap& s, const std::string& target) {
        swap = s;
        swapTarget = target;
        victim = TempFolder() + "/victim.dat";
        WriteFileBytes(victim, "keep me");
        swapsLeft = 1;
        fifoReader = -1;
        output::SetFileStepHook(SwapHook);
    }
    ~SwapScope() {
        output::SetFileStepHook(nullptr);
        EXPECT_EQ(swapsLeft, 0) << "the step " << swap.step << " never came";
        EXPECT_EQ(ReadFileBytes(victim), "keep me") << "written through a link";
        if (fifoReader >= 0) {
            char byte;
            EXPECT_LE(read(fifoReader, &byte, 1), 0) << "written into a FIFO";
            close(fifoReader);
        }
    }
};

}  // namespace

// The target (or the temporary name) changed between the steps of a save:
// nothing is ever written through a link or into a FIFO, and what the last
// look finds is refused. A rename replaces a name and never follows it, so a
// link or a FIFO swapped in after the last look is replaced, not written.
TEST(OutputService, ATargetChangedMidSaveIsNeverWrittenThrough) {
    alarm(20);  // a FIFO opened for writing would block the test program
    using K = output::Output;
    struct Case {
        const char* name;
        K::Kind kind;
        Swap swap;
        const char* refused;  // the error when the save is refused; null when it goes through
        bool (*left)(const std::string& target);  // what is at the target after a refusal
    };
    const Case cases[] = {
        {"Whole: a link before the last look", K::Whole, {"close", true, LinkToVictim}, "is a symbolic link, which is never followed", IsLink},
        {"Whole: a FIFO before the last look", K::Whole, {"close", true, Fifo}, "is a FIFO, not a plain file", IsFifo},
        {"Whole: a link between the look and the rename", K::Whole, {"rename", true, LinkToVictim}, nullptr, nullptr},
        {"Whole: a FIFO between the look and the rename", K::Whole, {"rename", true, Fifo}, nullptr, nullptr},
        {"Whole: a file planted at the temporary name", K::Whole, {"create", false, PlantFile}, nullptr, nullptr},
        {"Whole: a link planted at the temporary name", K::Whole, {"create", false, PlantLink}, nullptr, nullptr},
        {"Stream: a link after the first look", K::Stream, {"create", true, LinkToVictim}, "is a symbolic link, which is never followed", IsLink},
        {"Stream: a FIFO after the first look", K::Stream, {"create", true, Fifo}, "is a FIFO, not a plain file", IsFifo},
        {"Stream: a link between the last look and the rename", K::Stream, {"rename", true, LinkToVictim}, nullptr, nullptr},
        {"Stream: a file planted at the temporary name", K::Stream, {"create", false, PlantFile}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = TempFolder();
        std::string target = dir + "/out.txt";
        WriteFileBytes(target, "old");
        std::string planted;
        bool ok = false;
        std::string error;
        {
            SwapScope scope(c.swap, target);
            output::Output out;
            ok = out.Open(target, c.kind) && out.Write("new") && out.Close();
            error = out.Error();
        }
        if (c.refused) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, c.refused);
            EXPECT_TRUE(c.left(target)) << "the refused target is left in place";
        } else {
            EXPECT_TRUE(ok) << error;
            EXPECT_FALSE(IsLink(target) || IsFifo(target));
            EXPECT_EQ(ReadFileBytes(target), "new");
        }
        // Only the target and what the test planted: no temporary file stays.
        size_t plantedCount = 0;
        for (const std::string& e : Entries(dir)) {
            if (e == "out.txt") continue;
            ++plantedCount;
            if (c.swap.act == PlantFile) {
                EXPECT_EQ(ReadFileBytes(dir + "/" + e), "planted") << "the planted file was written";
            } else {
                EXPECT_TRUE(IsLink(dir + "/" + e)) << e;
            }
        }
        EXPECT_EQ(plantedCount, c.swap.onTarget ? 0u : 1u);
    }
    alarm(0);
}

// The progress file swapped between the look (lstat) and the open: the open
// never follows a link and never takes a FIFO, for the load and for a save.
TEST(ProgressFileService, ALinkOrFifoSwappedInBetweenTheLookAndTheOpenIsRefused) {
    alarm(20);
    struct Case {
        const char* name;
        void (*act)(const std::string& path);
        bool save;
        const char* said;  // in the save's report
        bool (*left)(const std::string& target);
    };
    const Case cases[] = {
        {"the load, a link", LinkToVictim, false, nullptr, IsLink},
        {"the load, a FIFO", Fifo, false, nullptr, IsFifo},
        {"a save, a link", LinkToVictim, true, "cannot open it (Too many levels of symbolic links)", IsLink},
        {"a save, a FIFO", Fifo, true, "it is not a plain file", IsFifo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileHooks hooks;
        std::string root = FreshProcess();
        std::string target = root + "/dazED.dat";
        WriteFileBytes(target, Utf16("51 0"));
        {
            SwapScope scope({"open", true, c.act}, target);
            WriteFileBytes(victim, Utf16("57 3"));
            savedStageCode = 11;
            if (c.save)
                Save(52, 0);
            else
                LoadProgress(progressPath);
            EXPECT_EQ(savedStageCode, 11) << "read through it";
            WriteFileBytes(victim, "keep me");
        }
        if (c.save) {
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_NE(reports[0].find(std::string(target) + ": " + c.said), std::string::npos) << reports[0];
        }
        EXPECT_TRUE(c.left(target));
        EXPECT_EQ(Entries(root).size(), 1u) << "no temporary file is left";
    }
    alarm(0);
}

// What OutputProblem says of a path before a run, looking only.
TEST(OutputService, TheLookBeforeARunNamesWhatIsWrong) {
    std::string dir = TempFolder();
    WriteFileBytes(dir + "/file", "x");
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink((dir + "/file").c_str(), (dir + "/link").c_str()), 0);
    ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0755), 0);
    struct Case {
        std::string path, said;
    } cases[] = {
        {dir + "/new.txt", ""},
        {dir + "/file", ""},
        {"-", ""},
        {dir + "/fifo", "is a FIFO, not a plain file"},
        {dir + "/link", "is a symbolic link, which is never followed"},
        {dir + "/folder", "is a folder, not a plain file"},
        {"/dev/null", "is a device, not a plain file"},
        {dir + "/missing/new.txt", "no folder " + dir + "/missing"},
        {dir + "/file/new.txt", "Not a directory"},
        {"/proc/brickplay.txt", "cannot be written (its folder's file system makes no new files)"},
    };
    for (const Case& c : cases) EXPECT_EQ(output::OutputProblem(c.path), c.said) << c.path;
    EXPECT_EQ(Entries(dir).size(), 4u) << "the look made or left nothing";
}

// A new file gets the mode asked for less the umask; a Stream cut back
// writes on from there, and says how much it holds.
TEST(OutputService, ANewFilesModeAndAStreamCutBack) {
    std::string dir = TempFolder();
    mode_t old = umask(027);
    output::Output out;
    ASSERT_TRUE(out.Open(dir + "/s.txt", output::Output::Stream, 0666)) << out.Error();
    umask(old);
    struct stat st;
    ASSERT_EQ(stat((dir + "/s.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_TRUE(out.Write("abc\n") && out.Flush());
    ASSERT_TRUE(out.Write("de") && out.Flush());
    EXPECT_EQ(out.Flushed(), 6);
    ASSERT_TRUE(out.Rewind(4));
    EXPECT_EQ(out.Flushed(), 4);
    ASSERT_TRUE(out.Write("xyz\n") && out.Flush());
    EXPECT_EQ(out.Flushed(), 8);
    ASSERT_TRUE(out.Close());
    EXPECT_EQ(ReadFileBytes(dir + "/s.txt"), "abc\nxyz\n");
}
