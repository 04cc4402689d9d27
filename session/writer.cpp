/*
 * Turns the messages and finished frames of a session into script text that ParseRecording can
 * read back. Frames are only counted until a message with a script word arrives; the count is then
 * written ahead of it, which keeps the replay's timing. ReadProgress supplies what Header notes,
 * so it must run before the game changes the file.
 */
#include "writer.h"

namespace session {

bool SessionScript::ReadProgress(std::string* bytes) {
    bytes->clear();
    HANDLE f = CreateFileW(u"\\dazED.dat", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    char buffer[200];
    DWORD read = 0;
    bool ok = ReadFile(f, buffer, sizeof buffer, &read, nullptr);
    CloseHandle(f);
    if (ok) bytes->assign(buffer, read);
    // An empty file still returns true, so Header writes no bytes rather than "none".
    return ok;
}

std::string SessionScript::Header(bool progressExists, const std::string& progressBytes) {
    std::string s = "# brickplay session; replay: put the bytes below in DIR/dazED.dat, then brickplay-sim --root DIR FILE\n";
    s += std::string(endPromise) + "\n";
    s += "# progress file at start:";
    if (!progressExists) return s + " none\n";
    char hex[4];
    // Unsigned, or a byte from 0x80 up would sign-extend and overflow the two digits hex has room
    // for.
    for (unsigned char c : progressBytes) {
        std::snprintf(hex, sizeof hex, " %02x", c);
        s += hex;
    }
    return s + "\n";
}

// ParseDeviceSpeed matches these words by position, so both must change together.
std::string SessionScript::DeviceSpeedLine(uint32_t deviceFrameMs) {
    if (deviceFrameMs == 0) return "# device speed: off (only the game's own frame interval)\n";
    return "# device speed: frames at least " + std::to_string(deviceFrameMs) + " ms apart\n";
}

std::string SessionScript::TakeFrames() {
    std::string s;
    // 2500000 pending frames give two lines of 1000000 and one of 500000.
    for (; frames_ > maxFramesPerLine; frames_ -= maxFramesPerLine) s += "frames " + std::to_string(maxFramesPerLine) + "\n";
    if (frames_ > 0) s += "frames " + std::to_string(frames_) + "\n";
    frames_ = 0;
    return s;
}

std::string SessionScript::Line(const MSG& m) const {
    auto xy = [&](const char* word) {
        uint32_t v = static_cast<uint32_t>(m.lParam);
        // Signed halves: 0xFFFF is written as -1, which Pack turns back into 0xFFFF.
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
        // Message then returns before TakeFrames, so the pending count carries over.
        default: return std::string();
    }
}

}  // namespace session
