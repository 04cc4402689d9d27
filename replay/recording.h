// A recording to replay: any brickplay-sim script, with the progress file's
// bytes that a recorded session notes in its opening comment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/sim/script.h"

namespace replay {

// What a replay takes at most, so that a huge or endless recording is
// refused with a message instead of filling the memory: the text (a 10-minute
// game on Hard is about 1.3 MB) and the frames it runs (2.2 hours on Hard,
// 7 hours on Easy).
constexpr size_t maxRecordingBytes = 8u << 20;
constexpr uint64_t maxRecordingFrames = 1000000;

struct Recording {
    std::string name;  // for messages: the file, or what the page was given
    std::vector<ScriptCommand> script;
    bool progressExists = false;  // the game started with a progress file ...
    std::string progressBytes;    // ... holding these bytes (at most 200)
    uint64_t frames = 0;          // the frames its "frames" lines run
};

// The line a recorded session notes its starting progress file on.
inline constexpr const char* progressComment = "# progress file at start:";

// Parses a recording; on failure one line "NAME:LINE: what is wrong" (or
// "NAME: ..." for what has no line) in error.
bool ParseRecording(const std::string& text, const std::string& name, Recording* out, std::string* error);
// Reads and parses a file, refusing one larger than maxRecordingBytes before
// reading it.
bool ReadRecording(const std::string& path, Recording* out, std::string* error);

}  // namespace replay
