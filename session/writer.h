// The writer of a recorded session: brickplay-sim's script language, written
// as the messages are dispatched. Pure text, no SDL, so the simulator can
// check that a recording replays.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "device/platform.h"

namespace session {

class SessionScript {
public:
    explicit SessionScript(int16_t vkA) : vkA_(vkA) {}

    // The progress file's bytes as the game's own load reads them, through
    // the same file service: what it refuses (a link, a FIFO, a folder, a
    // file it cannot open for writing) counts as no file, and only the first
    // 200 bytes, all the game ever reads, are kept. False when there is none.
    static bool ReadProgress(std::string* bytes);

    // The opening comments: how to replay, and the progress file's bytes as
    // they were before the game touched it (the replay must start from them).
    static std::string Header(bool progressExists, const std::string& progressBytes);

    // The header's note of the host's device speed: the replay needs none
    // (the simulator runs frames as the script says), a reader wants it.
    static std::string DeviceSpeedLine(uint32_t deviceFrameMs);

    // The header's note of run-ahead, which only the picture had: the game
    // ran as without it, and so does the replay.
    static std::string RunAheadLine(int frames) {
        if (frames <= 0) return std::string();
        return "# run-ahead: the picture led the game by " + std::to_string(frames) + (frames == 1 ? " frame\n" : " frames\n");
    }

    // A message handed to the window procedure; the text to append (the
    // frames run since the last message, then the message itself).
    std::string Message(const MSG& m) {
        std::string line = Line(m);
        if (line.empty()) return line;
        return TakeFrames() + line + "\n";
    }

    // The most frames one line holds: a longer idle stretch is written as
    // several lines, well inside what the simulator takes (10,000,000).
    static constexpr uint64_t maxFramesPerLine = 1000000;

    // A frame has finished; frames without messages between them merge.
    void Frame() { ++frames_; }

    // The frames run since the last message, not yet written: a saved game
    // keeps them, and its resume goes on counting from them.
    uint64_t PendingFrames() const { return frames_; }
    void SetPendingFrames(uint64_t frames) { frames_ = frames; }

    // What is still to be written when the session ends.
    std::string Finish() { return TakeFrames(); }

    // The lines by which a recording says how it ended: the header promises
    // the end mark, which the recorder writes last when the session ends; a
    // recorder that cannot write on leaves the cut mark, with why, where it
    // stopped. brickplay-sim replays a recording without its end mark as
    // far as it goes, and says it was cut short.
    static constexpr std::string_view endPromise =
        "# a recording ends with the line '# end of session'; without it, it was cut short";
    static constexpr std::string_view endMark = "# end of session";
    static constexpr std::string_view cutMark = "# cut short here: ";
    static std::string End() { return std::string(endMark) + "\n"; }

private:
    std::string TakeFrames();

    // The script word for a message; empty for messages it has no word for
    // (the window procedure ignores those anyway).
    std::string Line(const MSG& m) const;

    int16_t vkA_;
    uint64_t frames_ = 0;
};

}  // namespace session
