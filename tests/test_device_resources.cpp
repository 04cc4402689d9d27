// The resource script, the embedder that builds it into the program, and
// FindResourceW / LoadResource over the result.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <map>
#include <regex>

#include "resources/resource.h"
#include "support.h"

namespace {

// Embed puts this path unquoted into a shell command, so it must hold no spaces or shell
// characters.
std::string EmbedTool() { return BRICKPLAY_EMBED_TOOL; }

// Builds 14 header bytes, then dibBytes letters running from a to z and round again: Bmp(5) ends
// in "abcde", bytes 97 to 101. Past "BM" the header is filler, so its size and offset fields hold
// no usable values, and the embedder has to get by without them.
std::string Bmp(size_t dibBytes) {
    std::string s = "BM" + std::string(12, '\x01');
    for (size_t i = 0; i < dibBytes; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

struct EmbedResult {
    // The tool's exit code, or -1 if it did not exit normally. The tests expect 0 or 2, so a crash
    // cannot pass for either.
    int status;
    std::string output, errors;
};

// Runs the real tool on a script in a temporary folder. The files go in first, next to the script,
// because the script's names are looked up relative to its own folder. Error output is redirected
// to a file so that the tests can search the messages.
EmbedResult Embed(const std::string& script, const std::map<std::string, std::string>& files) {
    std::string dir = TempFolder();
    for (const auto& f : files) WriteFileBytes(dir + "/" + f.first, f.second);
    WriteFileBytes(dir + "/resources.rc", script);
    std::string cmd = EmbedTool() + " " + dir + "/resources.rc " + dir + "/out.cpp 2>" + dir + "/err.txt";
    int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(dir + "/out.cpp"), ReadFileBytes(dir + "/err.txt")};
}

}  // namespace

// The script names its ids from the header the game includes, so the two
// cannot disagree.
TEST(ResourceScript, ListsTheThreeBitmapsByTheNamesOfTheGamesHeader) {
    // If the script cannot be opened, the loop below never runs and both comparisons at the end
    // fail against empty collections.
    std::ifstream in(std::string(BRICKPLAY_SOURCE_DIR) + "/resources/resources.rc");
    std::map<std::string, std::string> files;
    // The raw string needs its own delimiter because the pattern itself contains a parenthesis
    // followed by a quote. Ids must be written as IDB_ names in capitals, so a bare number in the
    // game's script fails the match.
    const std::regex form(R"re((IDB_[A-Z]+) BITMAP "([^"]+)")re");
    std::vector<std::string> includes;
    for (std::string line; std::getline(in, line);) {
        // Calling rfind with position 0 tests only the start of the line, so a comment is skipped
        // only when it begins in the first column.
        if (line.empty() || line.rfind("//", 0) == 0) continue;
        if (line.rfind("#include", 0) == 0) {
            includes.push_back(line);
            continue;
        }
        std::smatch m;
        // ASSERT is needed here, because after a failed match the groups read below would be
        // empty.
        ASSERT_TRUE(std::regex_match(line, m, form)) << line;
        files[m[1]] = m[2];
    }
    EXPECT_EQ(includes, std::vector<std::string>{"#include \"resource.h\""});
    EXPECT_EQ(files, (std::map<std::string, std::string>{
                         {"IDB_PANEL", "panel.bmp"}, {"IDB_SPRITES", "sprites.bmp"}, {"IDB_TITLE", "title.bmp"}}));
}

TEST(Embedder, DropsTheFileHeaderAndSkipsCommentsAndBlankLines) {
    // One script mixes the harmless variations: a comment, an empty line, a line of spaces, a file
    // name with a space and a line ending in \r\n.
    EmbedResult r = Embed("// comment\n\n  \n7 BITMAP \"a b.bmp\"\r\n300 BITMAP \"c.bmp\"\n",
                          {{"a b.bmp", Bmp(5)}, {"c.bmp", Bmp(0)}});
    ASSERT_EQ(r.status, 0) << r.errors;
    // A table row holds the id, the type (2 is RT_BITMAP), the array's name and the byte count
    // without the file header: 19 - 14 = 5.
    EXPECT_NE(r.output.find("{7, 2, resource7, 5}"), std::string::npos) << r.output;
    // A file that ends right after its 14-byte header is accepted, with a size of 0.
    EXPECT_NE(r.output.find("{300, 2, resource300, 0}"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("97,98,99,100,101,"), std::string::npos) << "the DIB bytes after the 14-byte header";
    EXPECT_NE(r.output.find("embeddedResourceCount = 2"), std::string::npos);
}

TEST(Embedder, TakesTheIdsNamesFromAnIncludedHeader) {
    EmbedResult r = Embed("#include \"ids.h\"\nIDB_A BITMAP \"a.bmp\"\n9 BITMAP \"b.bmp\"\n",
                          {{"ids.h", "// ids\n#pragma once\n\n#define IDB_A 42  // the first\n#define IDB_A 42\n"},
                           {"a.bmp", Bmp(1)},
                           {"b.bmp", Bmp(2)}});
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.output.find("{42, 2, resource42, 1}"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("{9, 2, resource9, 2}"), std::string::npos) << r.output;
}

// Each script has one mistake, and its line number counts blank lines, comments and includes.
// 70000 fails because ids are 16-bit, with 65535 as the most. Duplicates are judged by value:
// IDB_A stands for 42, so a later plain 42 is listed twice.
TEST(Embedder, NamesTheLineAndWhatWasExpected) {
    struct Case {
        std::string script;
        std::string message;  // part of the error after "resources.rc:LINE: "
        int line;
    };
    const Case cases[] = {
        {"x BITMAP \"a.bmp\"\n", "expected a resource id", 1},
        {"70000 BITMAP \"a.bmp\"\n", "expected a resource id", 1},
        {"\n7 ICON \"a.bmp\"\n", "expected the word BITMAP", 2},
        {"7 BITMAP a.bmp\n", "expected a file name in double quotes", 1},
        {"7 BITMAP \"a.bmp\" extra\n", "expected a file name in double quotes", 1},
        {"7 BITMAP \"../a.bmp\"\n", "inside the resource folder", 1},
        {"7 BITMAP \"/etc/a.bmp\"\n", "inside the resource folder", 1},
        {"7 BITMAP \"missing.bmp\"\n", "cannot read", 1},
        {"7 BITMAP \"bad.bmp\"\n", "is not a .bmp file", 1},
        {"7 BITMAP \"a.bmp\"\n// c\n7 BITMAP \"a.bmp\"\n", "listed twice", 3},
        {"IDB_B BITMAP \"a.bmp\"\n", "or a name an included header defines", 1},
        {"#include \"ids.h\"\nIDB_B BITMAP \"a.bmp\"\n", "or a name an included header defines", 2},
        {"#include \"ids.h\"\nIDB_A BITMAP \"a.bmp\"\n42 BITMAP \"a.bmp\"\n", "resource id 42 is listed twice", 3},
        {"\n#include \"missing.h\"\n", "cannot read", 2},
        {"#include ids.h\n", "expected a file name in double quotes", 1},
        {"#include \"../ids.h\"\n", "inside the resource folder", 1},
    };
    for (const Case& c : cases) {
        // All cases get the same files, even those whose script does not include ids.h. A define
        // therefore counts only through an include, not because the header lies in the folder.
        EmbedResult r = Embed(c.script, {{"a.bmp", Bmp(3)}, {"bad.bmp", "GIF89a-not-a-bitmap"}, {"ids.h", "#define IDB_A 42\n"}});
        // Status 2 is the tool's refusal; a crash would show as -1 and fail here.
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_NE(r.errors.find("resources.rc:" + std::to_string(c.line) + ": "), std::string::npos)
            << c.script << " -> " << r.errors;
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.script << " -> " << r.errors;
        EXPECT_EQ(r.output, "") << "nothing is half-written";
    }
}

// A header may hold only the ids: a line the embedder does not understand is
// named in the header, not taken for a define.
TEST(Embedder, NamesTheHeadersLineAndWhatWasExpected) {
    const struct {
        std::string header;
        std::string message;  // part of the error after "ids.h:LINE: "
        int line;
    } cases[] = {
        {"int x;\n", "expected #define NAME ID", 1},
        {"#define IDB_A\n", "expected #define NAME ID", 1},
        {"#define IDB_A 42 43\n", "expected #define NAME ID", 1},
        {"#define IDB_A 70000\n", "expected #define NAME ID", 1},
        {"#define 9A 4\n", "expected #define NAME ID", 1},
        {"// ids\n#define IDB_A 4\n#define IDB_A 5\n", "IDB_A is defined twice", 3},
    };
    for (const auto& c : cases) {
        // The script itself is correct, so the error has to come from the header and must carry
        // the header's name and line.
        EmbedResult r = Embed("#include \"ids.h\"\nIDB_A BITMAP \"a.bmp\"\n", {{"a.bmp", Bmp(3)}, {"ids.h", c.header}});
        EXPECT_EQ(r.status, 2) << c.header;
        EXPECT_NE(r.errors.find("ids.h:" + std::to_string(c.line) + ": "), std::string::npos) << c.header << " -> " << r.errors;
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.header << " -> " << r.errors;
        EXPECT_EQ(r.output, "") << "nothing is half-written";
    }
}

// MAKEINTRESOURCEW packs a number into a pointer, so the lookup has to tell such a value from a
// real string like u"sprites" and must not read through it.
TEST(Resources, FoundByIntegerIdAndTypeOnly) {
    FreshProcess();
    for (int id : {IDB_SPRITES, IDB_PANEL, IDB_TITLE}) {
        HRSRC r = FindResourceW(appInstance, MAKEINTRESOURCEW(id), RT_BITMAP);
        ASSERT_NE(r, nullptr) << id;
        // The three calls form a chain: find gives a handle, load turns it into a resource, and
        // lock gives the bytes.
        const uint8_t* data = static_cast<const uint8_t*>(LockResource(LoadResource(appInstance, r)));
        ASSERT_NE(data, nullptr);
        // This is the low byte of the info header's size field, 40 for a BITMAPINFOHEADER. Had the
        // file header been kept, the first byte would be 'B', which is 66.
        EXPECT_EQ(data[0], 40) << "the DIB starts with its info header, the file header is gone";
    }
    EXPECT_EQ(FindResourceW(appInstance, MAKEINTRESOURCEW(IDB_SPRITES), MAKEINTRESOURCEW(3)), nullptr) << "wrong type";
    EXPECT_EQ(FindResourceW(appInstance, MAKEINTRESOURCEW(126), RT_BITMAP), nullptr);
    EXPECT_EQ(FindResourceW(appInstance, u"sprites", RT_BITMAP), nullptr) << "no named resources";
    // The null from a failed find may be passed straight on: loading it gives null again.
    EXPECT_EQ(LoadResource(appInstance, nullptr), nullptr);
    // Hiding makes an existing resource look absent, which lets a test reach the failure path of a
    // lookup. It is undone at the end, and the last check shows the resource can be found again.
    device::HideResource(IDB_SPRITES, true);
    EXPECT_EQ(FindResourceW(appInstance, MAKEINTRESOURCEW(IDB_SPRITES), RT_BITMAP), nullptr);
    device::HideResource(IDB_SPRITES, false);
    EXPECT_NE(FindResourceW(appInstance, MAKEINTRESOURCEW(IDB_SPRITES), RT_BITMAP), nullptr);
}
