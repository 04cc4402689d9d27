// The script parser: an accepted script, written out again one command a
// line, parses to the same commands; a refused one gets a message that
// names the line and holds only printable ASCII.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz.h"
#include "session/script.h"

namespace {

std::string Write(const session::ScriptCommand& c) {
    auto xy = [&](const char* word) {
        // x is the low 16 bits and y the high 16: 0x00BE0078 is written as "120 190".
        uint32_t v = static_cast<uint32_t>(c.lParam);
        return std::string(word) + " " + std::to_string(v & 0xFFFF) + " " + std::to_string(v >> 16);
    };
    // Tested before the message, since a frames command is told by its kind and carries only a
    // count.
    if (c.kind == session::ScriptCommand::Frames) return "frames " + std::to_string(c.frames);
    switch (c.message) {
        case WM_LBUTTONDOWN: return xy("tap");
        case WM_MOUSEMOVE: return xy("move");
        case WM_KEYDOWN:
        case WM_KEYUP:
            // The button shares the key messages, so its flag must be tested before a key number
            // is written.
            if (c.buttonA) return c.message == WM_KEYDOWN ? "buttona down" : "buttona up";
            return std::string(c.message == WM_KEYDOWN ? "keydown " : "keyup ") + std::to_string(c.wParam);
        case WM_SETFOCUS: return "focus gained";
        case WM_KILLFOCUS: return "focus lost";
        case WM_ACTIVATE: return c.wParam ? "activate 1" : "activate 0";
        case WM_CLOSE: return "close";
        // FuzzFail does not return, so no path falls off the end. A message newly produced by the
        // parser needs a case here, or its scripts stop the harness.
        default: FuzzFail("a command with message " + std::to_string(c.message));
    }
}

// A field added to the command must be compared here too, or losing it in the rewrite goes
// unnoticed.
bool Same(const session::ScriptCommand& a, const session::ScriptCommand& b) {
    return a.kind == b.kind && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam &&
           a.buttonA == b.buttonA && a.frames == b.frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<session::ScriptCommand> commands;
    std::string error;
    if (!session::ParseScript(text, "fuzz", &commands, &error)) {
        FUZZ_CHECK(error.rfind("fuzz:", 0) == 0, "the message names the script: " + error);
        // The range also shuts out line breaks, so the message stays on one line.
        for (unsigned char c : error) FUZZ_CHECK(c >= 0x20 && c < 0x7F, "a raw byte in the message");
        return 0;
    }
    FUZZ_CHECK(error.empty(), "an accepted script has no error");
    std::string again;
    for (const session::ScriptCommand& c : commands) again += Write(c) + "\n";
    std::vector<session::ScriptCommand> reread;
    // The macro builds its text only after the condition has failed, so error then holds the
    // second parse's message.
    FUZZ_CHECK(session::ParseScript(again, "again", &reread, &error), "the written script parses: " + error);
    // Must come before the loop, which indexes reread by the first list's size.
    FUZZ_CHECK(reread.size() == commands.size(), "as many commands");
    for (size_t i = 0; i < commands.size(); ++i) FUZZ_CHECK(Same(commands[i], reread[i]), "command " + std::to_string(i));
    return 0;
}
