// brickplay-sim scripts: one command a line, # starts a comment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// The text with every byte outside printable ASCII written as \xNN, so an
// error message never sends raw bytes to a terminal.
std::string Printable(const std::string& text);

// Parses a whole script. On a bad line returns false with
// "NAME:LINE: what was expected" in error.
bool ParseScript(const std::string& text, const std::string& name, std::vector<ScriptCommand>* out,
                 std::string* error);
