// brickplay-sim scripts: one command a line, # starts a comment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "writer.h"
#include "output/output.h"
#include "device/platform.h"

namespace session {

struct ScriptCommand {
    enum Kind { Message, Frames } kind;
    UINT message = 0;      // Message: what to queue
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool buttonA = false;  // wParam is the key list's vkA
    uint32_t frames = 0;   // Frames: how many frames to run
    int line = 0;
};

using output::Printable;

// Calls each(line) for every line of text, without its line end: LF, CRLF
// and a lone CR each end one. Returns whether the last line had its end.
template <class Each>
bool ForEachLine(std::string_view text, Each each) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        each(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start == text.size()) return true;
    each(text.substr(start));
    return false;
}

// Parses a whole script (LF, CRLF or a lone CR end a line; the limits are
// script_limits.h's). On a bad line returns false with "NAME:LINE: what was
// expected" in error. A recording cut short replays as far as it goes, with
// a line saying so in notice (empty otherwise).
bool ParseScript(const std::string& text, const std::string& name, std::vector<ScriptCommand>* out,
                 std::string* error, std::string* notice = nullptr);

// Reads a script file, or standard input for "-", up to the size limit;
// false with a one-line reason ("NAME: ...") in error.
bool ReadScript(const std::string& path, std::string* text, std::string* error);

}  // namespace session
