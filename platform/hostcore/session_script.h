// The text of a recorded session: brickplay-sim's script language, written
// as the messages are dispatched. Pure text, no SDL, so the simulator can
// check that a recording replays.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform.h"

namespace hostcore {

class SessionScript {
public:
    explicit SessionScript(int16_t vkA) : vkA_(vkA) {}

    // The progress file's bytes as the game's own load reads them, through
    // the same file service: what it refuses (a link, a FIFO, a folder, a
    // file it cannot open for writing) counts as no file, and only the first
    // 200 bytes, all the game ever reads, are kept. False when there is none.
    static bool ReadProgress(std::string* bytes) {
        bytes->clear();
        HANDLE f = CreateFileW(u"\\dazED.dat", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, nullptr);
        if (f == INVALID_HANDLE_VALUE) return false;
        char buffer[200];
        DWORD read = 0;
        bool ok = ReadFile(f, buffer, sizeof buffer, &read, nullptr);
        CloseHandle(f);
        if (ok) bytes->assign(buffer, read);
        return ok;
    }

    // The opening comments: how to replay, and the progress file's bytes as
    // they were before the game touched it (the replay must start from them).
    static std::string Header(bool progressExists, const std::string& progressBytes) {
        std::string s = "# brickplay session; replay: put the bytes below in DIR/dazED.dat, then brickplay-sim --root DIR FILE\n";
        s += std::string(endPromise) + "\n";
        s += "# progress file at start:";
        if (!progressExists) return s + " none\n";
        char hex[4];
        for (unsigned char c : progressBytes) {
            std::snprintf(hex, sizeof hex, " %02x", c);
            s += hex;
        }
        return s + "\n";
    }

    // The header's note of the host's device speed: the replay needs none
    // (the simulator runs frames as the script says), a reader wants it.
    static std::string DeviceSpeedLine(uint32_t deviceFrameMs) {
        if (deviceFrameMs == 0) return "# device speed: off (only the game's own frame interval)\n";
        return "# device speed: frames at least " + std::to_string(deviceFrameMs) + " ms apart\n";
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
    std::string TakeFrames() {
        std::string s;
        for (; frames_ > maxFramesPerLine; frames_ -= maxFramesPerLine) s += "frames " + std::to_string(maxFramesPerLine) + "\n";
        if (frames_ > 0) s += "frames " + std::to_string(frames_) + "\n";
        frames_ = 0;
        return s;
    }

    // The script word for a message; empty for messages it has no word for
    // (the window procedure ignores those anyway).
    std::string Line(const MSG& m) const {
        auto xy = [&](const char* word) {
            uint32_t v = static_cast<uint32_t>(m.lParam);
            return std::string(word) + " " + std::to_string(static_cast<int16_t>(LOWORD(v))) + " " +
                   std::to_string(static_cast<int16_t>(HIWORD(v)));
        };
        switch (m.message) {
            case WM_LBUTTONDOWN: return xy("tap");
            case WM_MOUSEMOVE: return xy("move");
            case WM_KEYDOWN:
            case WM_KEYUP: {
                bool down = m.message == WM_KEYDOWN;
                // Written as button A so the replay uses its own key list's code.
                if (static_cast<int16_t>(LOWORD(m.wParam)) == vkA_ && vkA_ != 0) return down ? "buttona down" : "buttona up";
                return std::string(down ? "keydown " : "keyup ") + std::to_string(m.wParam);
            }
            case WM_SETFOCUS: return "focus gained";
            case WM_KILLFOCUS: return "focus lost";
            case WM_ACTIVATE: return LOWORD(m.wParam) == WA_INACTIVE ? "activate 0" : "activate 1";
            case WM_CLOSE: return "close";
            default: return std::string();
        }
    }

    int16_t vkA_;
    uint64_t frames_ = 0;
};

}  // namespace hostcore
