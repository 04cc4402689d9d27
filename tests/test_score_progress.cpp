// The progress file: its bytes, damaged files and folders that refuse it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "game/flow/flow.h"
#include "game/flow/game.h"
#include "game/score/score.h"
#include "support.h"

namespace {

// The name has to match the file that progressPath reaches under the device root. Otherwise the
// byte comparisons and the checks that no file exists would look at the wrong path.
std::string FilePath(const std::string& root) { return root + "/dazED.dat"; }

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Saving reads saveStage and saveValue2 while loading fills savedStageCode and savedValue2, so a
// read-back can't pass merely because the saved values are still in memory.
void Save(int stage, int value) {
    saveStage = stage;
    saveValue2 = value;
    SaveProgress(progressPath);
}

}  // namespace

TEST(SaveProgress, WritesTheTextWithoutMarkOrTerminator) {
    std::string root = FreshProcess();
    Save(57, 0);
    // Each character takes two bytes, low byte first. The explicit length 8 is needed because the
    // literal holds zero bytes, at which a plain C string would end.
    EXPECT_EQ(ReadFileBytes(FilePath(root)), std::string("\x35\x00\x37\x00\x20\x00\x30\x00", 8));
    LoadProgress(progressPath);
    EXPECT_EQ(savedStageCode, 57);
    EXPECT_EQ(savedValue2, 0);
}

TEST(SaveProgress, OverwritesWithoutTruncating) {
    std::string root = FreshProcess();
    WriteFileBytes(FilePath(root), Utf16("57 123"));
    Save(51, 0);
    // The new text "51 0" covers only the first four of six old characters. The old "23" stays
    // behind it, so the second number loads as 023, which is 23.
    EXPECT_EQ(ReadFileBytes(FilePath(root)), Utf16("51 023"));
    LoadProgress(progressPath);
    EXPECT_EQ(savedStageCode, 51);
    EXPECT_EQ(savedValue2, 23);
}

TEST(SaveProgress, EveryValueReadsBackFromAFreshFile) {
    const int cases[][2] = {{51, 0}, {60, 0}, {57, 123456}, {55, 2147483647}, {52, -2147483647 - 1}, {-7, -1}};
    for (const auto& c : cases) {
        // A new root for each pair keeps old tails out: "-7 -1" written over "52 -2147483648"
        // would leave "-7 -1147483648".
        FreshProcess();
        Save(c[0], c[1]);
        LoadProgress(progressPath);
        EXPECT_EQ(savedStageCode, c[0]);
        EXPECT_EQ(savedValue2, c[1]);
    }
}

TEST(SaveProgress, SameLengthTextsReadBackAfterEachOther) {
    FreshProcess();
    // One file serves all ten saves. That works because "51 0" to "60 0" are all four characters
    // long and each replaces the last one whole.
    for (int stage = 51; stage <= 60; ++stage) {
        Save(stage, 0);
        LoadProgress(progressPath);
        EXPECT_EQ(savedStageCode, stage);
        EXPECT_EQ(savedValue2, 0);
    }
}

TEST(LoadProgress, NoFileLeavesBothValuesAndCreatesNothing) {
    std::string root = FreshProcess();
    LoadProgress(progressPath);
    EXPECT_EQ(savedStageCode, 0);
    EXPECT_EQ(savedValue2, 0);
    // After a fresh start, zeros can't show whether the load stored 0 or nothing, so the second
    // load starts from values it would never produce itself.
    savedStageCode = 11;
    savedValue2 = 22;
    LoadProgress(progressPath);
    EXPECT_EQ(savedStageCode, 11);
    EXPECT_EQ(savedValue2, 22);
    EXPECT_FALSE(Exists(FilePath(root)));
}

namespace {

struct DamagedCase {
    const char* name;
    // A std::string keeps its length, so contents with zero bytes reach the file whole.
    std::string bytes;
    int stage, value;  // after a load that started from 11 and 22
};

// 100 digits at two bytes each fill the 200-byte read limit exactly, and the number is far too
// large for an int.
const std::string twoHundredDigits = Utf16(std::string(100, '1'));

// Scanning stops at the first number that fails, so no row keeps 11 yet changes 22. In the row
// over 200 bytes, 3 + 96 + 1 characters make 200 bytes; reading on would give 7123 instead of 7.
const DamagedCase damagedCases[] = {
    {"letters", Utf16("abc"), 11, 22},
    {"empty", "", 11, 22},
    {"only white space", Utf16(" \t\r\n "), 11, 22},
    {"a lone number", Utf16("57"), 57, 22},
    {"negative numbers", Utf16("-5 -3"), -5, -3},
    {"plus signs", Utf16("+57 +3"), 57, 3},
    {"a sign without a digit", Utf16("- 5"), 11, 22},
    {"white space around", Utf16("\t 57\r\n 3 "), 57, 3},
    {"a letter between", Utf16("57x3"), 57, 22},
    {"a zero character", Utf16("57") + std::string("\0\0", 2) + Utf16(" 3"), 57, 22},
    {"an odd last byte", Utf16("57 0") + "9", 57, 0},
    {"half a character", Utf16("57 ") + "9", 57, 22},
    {"first number too large", Utf16("2147483648 5"), 11, 22},
    {"second number too large", Utf16("57 99999999999"), 57, 22},
    {"too negative", Utf16("-2147483649 5"), 11, 22},
    {"largest and smallest", Utf16("2147483647 -2147483648"), 2147483647, -2147483647 - 1},
    {"two hundred bytes of digits", twoHundredDigits, 11, 22},
    // Only the first 200 bytes count: the 7 is the last character read.
    {"more than 200 bytes", Utf16("51 " + std::string(96, '0') + "7" + "123"), 51, 7},
    {"a stage code outside 51..60", Utf16("99 4"), 99, 4},
};

}  // namespace

TEST(LoadProgress, DamagedFiles) {
    for (const DamagedCase& c : damagedCases) {
        std::string root = FreshProcess();
        WriteFileBytes(FilePath(root), c.bytes);
        savedStageCode = 11;
        savedValue2 = 22;
        LoadProgress(progressPath);
        EXPECT_EQ(savedStageCode, c.stage) << c.name;
        EXPECT_EQ(savedValue2, c.value) << c.name;
        EXPECT_EQ(ReadFileBytes(FilePath(root)), c.bytes) << c.name << ": loading changed the file";
    }
}

TEST(LoadProgress, ScansOnlyTheBytesJustRead) {
    // A long text read first stays in the buffer; a later shorter file must not
    // pick up its tail.
    std::string root = FreshProcess();
    WriteFileBytes(FilePath(root), Utf16("59 12345678"));
    LoadProgress(progressPath);
    // Without this first full read the buffer would hold no tail, and the checks below would prove
    // nothing.
    ASSERT_EQ(savedValue2, 12345678);
    savedValue2 = 0;
    WriteFileBytes(FilePath(root), Utf16("5"));
    LoadProgress(progressPath);
    EXPECT_EQ(savedStageCode, 5);
    EXPECT_EQ(savedValue2, 0);
}

TEST(LoadProgress, AFailedOpenDoesNotScanTheLastSave) {
    // The save's text is still in the shared buffer, but no file holds it.
    FreshProcess();
    // The folder is never created, so both the save and the load fail to open the file. Scanning
    // the leftover text would give 57 instead of 0.
    device::SetRootFolder(TempFolder() + "/missing");
    Save(57, 0);
    LoadProgress(progressPath);
    EXPECT_EQ(savedStageCode, 0);
    EXPECT_EQ(savedValue2, 0);
}

TEST(Progress, FoldersThatRefuseTheFile) {
    std::string directoryFile = TempFolder();
    // A folder takes the file's own name here, so opening fails although the parent exists; the
    // other root lacks the parent itself.
    ASSERT_EQ(mkdir(FilePath(directoryFile).c_str(), 0755), 0);
    const std::string roots[] = {TempFolder() + "/no/such/folder", directoryFile};
    for (const std::string& root : roots) {
        FreshProcess();
        // This must follow FreshProcess, which sets up a working root of its own.
        device::SetRootFolder(root);
        savedStageCode = 11;
        savedValue2 = 22;
        Save(57, 0);
        LoadProgress(progressPath);
        EXPECT_EQ(savedStageCode, 11) << root;
        EXPECT_EQ(savedValue2, 22) << root;
        // The title goes on and its exit still ends the program.
        gameState = -1;
        tapX = 100;
        tapY = 250;
        game.GameFrame();
        EXPECT_EQ(game.quit, 1) << root;
    }
}

TEST(Progress, TitleWithoutFileThenExitCreatesIt) {
    std::string root = FreshProcess();
    gameState = -1;
    for (int i = 0; i < 3; ++i) game.GameFrame();
    EXPECT_EQ(savedStageCode, 0);
    EXPECT_EQ(savedValue2, 0);
    // The file must still be absent after three title frames, so that the bytes read at the end
    // can only come from the exit.
    EXPECT_FALSE(Exists(FilePath(root)));
    EXPECT_EQ(game.quit, 0);
    // Exit before any stage was played saves the start value of stageCode.
    tapX = 89;
    tapY = 243;
    game.GameFrame();
    EXPECT_EQ(game.quit, 1);
    EXPECT_EQ(ReadFileBytes(FilePath(root)), Utf16("51 0"));
}
