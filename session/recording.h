// A recording to replay: any brickplay-sim script, with the progress file's
// bytes that a recorded session notes in its opening comment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script.h"
#include "limits.h"

namespace session {

// A huge or endless recording is refused past script_limits' replay limits
// with a message, instead of filling the memory.
using session::maxReplayBytes;
using session::maxReplayFrames;

struct Recording {
    std::string name;  // for messages: the file, or what the page was given
    std::vector<ScriptCommand> script;
    bool progressExists = false;  // the game started with a progress file ...
    std::string progressBytes;    // ... holding these bytes (at most 200)
    uint64_t frames = 0;          // the frames its "frames" lines run
    std::string notice;           // one line when it was cut short (it plays as far as it goes)
    // The device speed its host ran at, from its header: frames at least
    // this many ms apart, 0 for off. Not noted (a hand-written script):
    // the hosts' default is taken.
    bool deviceSpeedNoted = false;
    uint32_t deviceFrameMs = 0;
};

// The line a recorded session notes its starting progress file on.
inline constexpr const char* progressComment = "# progress file at start:";
// The line it notes its host's device speed on (SessionScript::DeviceSpeedLine).
inline constexpr const char* deviceSpeedComment = "# device speed:";

// Parses a recording; on failure one line "NAME:LINE: what is wrong" (or
// "NAME: ..." for what has no line) in error.
bool ParseRecording(const std::string& text, const std::string& name, Recording* out, std::string* error);
// Reads and parses a file, refusing one larger than maxReplayBytes before
// reading it.
bool ReadRecording(const std::string& path, Recording* out, std::string* error);

}  // namespace session
