// brickplay-sim scripts: one command a line, # starts a comment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output.h"
#include "platform.h"

struct ScriptCommand {
    enum Kind { Message, Frames } kind;
    UINT message = 0;      // Message: what to queue
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool buttonA = false;  // wParam is the key list's vkA
    uint32_t frames = 0;   // Frames: how many frames to run
    int line = 0;
};

using host::Printable;

// The lines by which a recorded session says how it ended: the recorder
// writes the promise in its header and the end mark when the session ends;
// a write error leaves the cut mark, with why, where the recording stopped.
inline constexpr std::string_view sessionEndPromise = "# a recording ends with the line '# end of session'; without it, it was cut short";
inline constexpr std::string_view sessionEndMark = "# end of session";
inline constexpr std::string_view sessionCutMark = "# cut short here: ";

// Parses a whole script (LF, CRLF or a lone CR end a line; the limits are
// script_limits.h's). On a bad line returns false with "NAME:LINE: what was
// expected" in error. A recording cut short replays as far as it goes, with
// a line saying so in notice (empty otherwise).
bool ParseScript(const std::string& text, const std::string& name, std::vector<ScriptCommand>* out,
                 std::string* error, std::string* notice = nullptr);

// Reads a script file, or standard input for "-", up to the size limit;
// false with a one-line reason ("NAME: ...") in error.
bool ReadScript(const std::string& path, std::string* text, std::string* error);
