// brickplay-replay.exe, which brickplay.exe --replay starts: the replay
// window's program (replay/viewer/viewer.cpp) in a Win32 window. The game
// runs on the headless backend through the replay engine; this file gives
// the window (window.cpp, opened as the replay window), the keys, whose
// virtual-key codes are the host core's numbering, the gamepads' buttons
// through XInput, the sound through waveOut and the clock.
#include <deque>
#include <string>
#include <vector>

#include "hostcore/screen.h"
#include "replay/viewer/viewer.h"
#include "win32.h"

namespace {

std::deque<viewer::Input> inputs;
int pictureHeight = 0;
sound::Feed* playing = nullptr;
windows::PadState pad;

void Sink(const windows::Event& e) {
    using I = viewer::Input;
    I in;
    switch (e.kind) {
        case windows::Event::Key:
            if (!e.down) return;
            in.kind = I::Key;
            in.key = e.key;
            in.mods = e.mods;
            in.repeat = e.repeat;
            break;
        case windows::Event::MouseDown: in.kind = I::Click; break;
        case windows::Event::Close: in.kind = I::Close; break;
        default: return;
    }
    inputs.push_back(in);
}

bool Open(int scale, bool fullscreen, int height, const std::string& title, std::string* why) {
    pictureHeight = height;
    std::string note;
    windows::WindowKind kind;
    kind.replay = true;
    kind.title = title;
    kind.pictureHeight = height;
    if (!windows::OpenWindow(scale, fullscreen, Sink, &note, why, kind)) return false;
    if (!note.empty()) windows::Write(true, "brickplay-replay: " + note + "\n");
    return true;
}

// The gamepads' buttons as they go down, as SDL reports them on the desktop.
void ReadPads() {
    using I = viewer::Input;
    windows::PadState now = windows::ReadPads();
    auto pressed = [&](bool was, bool is, I::Kind kind) {
        if (is && !was) inputs.push_back(I{kind});
    };
    bool wasOther = pad.a || pad.b || pad.up || pad.down || pad.left || pad.right;
    bool isOther = now.a || now.b || now.up || now.down || now.left || now.right;
    pressed(pad.start, now.start, I::PadStart);
    pressed(pad.leftShoulder, now.leftShoulder, I::PadSlower);
    pressed(pad.rightShoulder, now.rightShoulder, I::PadFaster);
    pressed(wasOther, isOther, I::PadOther);
    pad = now;
}

bool Poll(viewer::Input* in) {
    windows::PumpMessages();
    ReadPads();
    if (inputs.empty()) return false;
    *in = inputs.front();
    inputs.pop_front();
    return true;
}

// The gamepads are read at least this often.
void Wait(int ms) { windows::WaitForMessages(ms < 8 ? ms : 8); }

void Present(const uint16_t* pixels) {
    static std::vector<uint32_t> out;
    size_t n = 240 * static_cast<size_t>(pictureHeight);
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        hostcore::Rgb c = hostcore::Expand(pixels[i]);
        out[i] = c.r << 16 | c.g << 8 | c.b;
    }
    windows::ShowFrame(out.data());
}

uint64_t NowNs() { return static_cast<uint64_t>(windows::NowMicros()) * 1000; }

void Fill(int16_t* samples, int count) { playing->Fill(samples, static_cast<size_t>(count)); }

bool OpenSound(sound::Feed* feed, std::string* why) {
    playing = feed;
    return windows::OpenAudio(48000, Fill, why);
}

}  // namespace

int main() {
    windows::BeDpiAware();
    windows::PreciseTimers();
    return viewer::Run(windows::Arguments(), {Open, windows::CloseWindow, Poll, Wait, Present, windows::ToggleFullscreen,
                                              NowNs, OpenSound, windows::CloseAudio, windows::Write});
}
