// The script reader at its edges, in-process: a line exactly as long as the
// cap, line numbers under each kind of line end, and the longest word an
// error quotes whole. (The simulator's own tests run the same reader on
// files, devices and pipes.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/limits.h"
#include "session/script.h"

namespace {

const std::string unknown = "'; expected tap, move, keydown, keyup, buttona, focus, activate, close or frames";

// "tap 1 2" padded with spaces to size bytes, its line end not counted.
std::string TapLine(size_t size) { return "tap 1 2" + std::string(size - 7, ' '); }

}  // namespace

TEST(SessionScript, EdgesOfTheLineCapLineEndsAndQuotedWords) {
    const size_t cap = session::maxLineBytes;
    const std::string word(session::quotedWordBytes, 'w');
    struct Case {
        const char* name;
        std::string text;
        std::string error;  // empty: read, with the tap on line tapLine
        int tapLine = 0;
    };
    const Case cases[] = {
        {"a line of exactly the cap", "frames 1\n" + TapLine(cap) + "\n", "", 2},
        {"... with CRLF, the CR not counted", "frames 1\r\n" + TapLine(cap) + "\r\n", "", 2},
        {"... with a lone CR", "frames 1\r" + TapLine(cap) + "\r", "", 2},
        {"... as the last line, without a line end", "frames 1\n" + TapLine(cap), "", 2},
        {"one byte more", "frames 1\n" + TapLine(cap + 1) + "\n", "s.sim:2: the line is longer than 4096 bytes"},
        {"one byte more, with CRLF", "frames 1\r\n" + TapLine(cap + 1) + "\r\n", "s.sim:2: the line is longer than 4096 bytes"},
        {"CRLF: a bad second line is line 2", "frames 1\r\nfrob\r\n", "s.sim:2: unknown command 'frob" + unknown},
        {"CRLF: blank lines count", "frames 1\r\n\r\n\r\nfrob\r\n", "s.sim:4: unknown command 'frob" + unknown},
        {"lone CR: a bad second line is line 2", "frames 1\rfrob\r", "s.sim:2: unknown command 'frob" + unknown},
        {"mixed line ends", "frames 1\r\n\rtap 1 2\n\r\nfrob", "s.sim:5: unknown command 'frob" + unknown},
        {"CRLF: the tap's own line", "# a comment\r\nframes 1\r\ntap 1 2\r\n", "", 3},
        {"a word as long as an error quotes whole", word + " 1\n", "s.sim:1: unknown command '" + word + unknown},
        {"one byte longer: cut, marked ...", word + "x 1\n", "s.sim:1: unknown command '" + word + "..." + unknown},
        {"a number of twelve characters", "frames 1\ntap +00000000001 2\n", "", 2},
        {"thirteen are too many", "frames 1\ntap +000000000001 2\n",
         "s.sim:2: expected 'tap X Y' with X and Y integers from -32768 to 65535"},
    };
    for (const Case& c : cases) {
        std::vector<session::ScriptCommand> commands;
        std::string error;
        bool ok = session::ParseScript(c.text, "s.sim", &commands, &error);
        EXPECT_EQ(ok, c.error.empty()) << c.name << ": " << error;
        if (!ok) {
            EXPECT_EQ(error, c.error) << c.name;
            continue;
        }
        ASSERT_FALSE(commands.empty()) << c.name;
        EXPECT_EQ(commands.back().message, static_cast<UINT>(WM_LBUTTONDOWN)) << c.name;
        EXPECT_EQ(commands.back().line, c.tapLine) << c.name;
    }
}
