// The launched-games count the windowed hosts keep in their data folder:
// read back as written, anything unreadable counted as none, and written
// through the output service (never through a link, the old file whole
// until the new one is in place).
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "hostcore/windowed.h"
#include "output/output.h"
#include "support.h"

namespace {

TEST(HostCoreLaunchedGames, ReadsWhatItWroteAndNothingElse) {
    std::string folder = TempFolder();
    EXPECT_EQ(hostcore::LoadLaunchedGames(folder), 0);  // no file yet
    ASSERT_TRUE(hostcore::SaveLaunchedGames(folder, 2));
    EXPECT_EQ(ReadFileBytes(folder + "/launched-games"), "2\n");
    EXPECT_EQ(hostcore::LoadLaunchedGames(folder), 2);
    struct Case {
        const char* bytes;
        int count;
    } cases[] = {{"3\n", 3}, {"3", 3}, {"17\r\n", 17}, {"999", 999}, {"1234", 123}, {"", 0}, {"x", 0}, {"-2", 0}, {" 2", 0}};
    for (const Case& c : cases) {
        WriteFileBytes(folder + "/launched-games", c.bytes);
        EXPECT_EQ(hostcore::LoadLaunchedGames(folder), c.count) << "'" << c.bytes << "'";
    }
}

TEST(HostCoreLaunchedGames, SavesOnlyAPlainFileThroughTheOutputService) {
    std::string folder = TempFolder();
    std::string elsewhere = TempFolder() + "/target";
    WriteFileBytes(elsewhere, "kept");
    ASSERT_EQ(symlink(elsewhere.c_str(), (folder + "/launched-games").c_str()), 0);
    EXPECT_FALSE(hostcore::SaveLaunchedGames(folder, 1));
    EXPECT_EQ(ReadFileBytes(elsewhere), "kept");  // nothing written through the link
    EXPECT_EQ(hostcore::LoadLaunchedGames(folder), 0);  // and nothing read through it

    // A failed write leaves the last count whole.
    std::string plain = TempFolder();
    ASSERT_TRUE(hostcore::SaveLaunchedGames(plain, 1));
    output::SetFileStepHook([](const char* step) { return std::string(step) == "write" ? 28 : 0; });  // ENOSPC
    EXPECT_FALSE(hostcore::SaveLaunchedGames(plain, 2));
    output::SetFileStepHook(nullptr);
    EXPECT_EQ(ReadFileBytes(plain + "/launched-games"), "1\n");
}

}  // namespace
