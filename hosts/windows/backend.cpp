// The Windows backend of the platform stand-in: the window's messages
// become calls of the host core, the game's display memory becomes the
// window's picture, and the idle wait sleeps in the message queue.
#include <algorithm>
#include <cstring>

#include "device/backend.h"
#include "hostcore/picture.h"
#include "hostcore/screen.h"
#include "win32.h"
#include "winhost.h"

namespace {

uint32_t picture[hostcore::width * hostcore::height];
bool posted = false;

// The mouse cursor hides over the picture once the mouse rests this long.
constexpr hostcore::Micros cursorIdle = 1000000;
hostcore::Micros lastMotion = 0;
bool cursorHidden = false;
// Gamepads are read this often, so the wait never sleeps longer.
constexpr hostcore::Micros padPoll = 8000;
windows::PadState pads;

void Show() {
    hostcore::ComposePicture(windows::Frame(), hostcore::CurrentOverlay(), picture);
    windows::ShowFrame(picture);
}

class WindowsHost : public hostcore::Host {
public:
    void Post(UINT message, WPARAM wParam, LPARAM lParam) override {
        hostcore::Host::Post(message, wParam, lParam);
        posted = true;
    }
    void PauseChanged(bool) override { Show(); }
    void OverlayChanged() override { Show(); }
    void DoCommand(hostcore::Command command) override {
        switch (command) {
            case hostcore::Command::ToggleFullscreen: windows::ToggleFullscreen(); break;
            case hostcore::Command::LeaveFullscreen: windows::LeaveFullscreen(); break;
            case hostcore::Command::ToggleMute: hostcore::SoundSwitched(windows::ToggleMute(), windows::Now()); break;
        }
    }
    void LaunchedGamesChanged(int count) override { windows::SaveLaunchedGames(count); }
    void KeepGame(const std::string& bytes) override { hostcore::KeepSavedGame(bytes, windows::Say); }
    void Resumed(DWORD) override { hostcore::ForgetSavedGame(); }
};
WindowsHost coreHost;

// A Windows key in the core's numbering, which is the virtual-key codes'.
int CoreKey(int vk) {
    switch (vk) {
        case hostcore::keys::up:
        case hostcore::keys::down:
        case hostcore::keys::left:
        case hostcore::keys::right:
        case hostcore::keys::space:
        case hostcore::keys::enter:
        case hostcore::keys::m:
        case hostcore::keys::p:
        case hostcore::keys::pause:
        case hostcore::keys::f11:
        case hostcore::keys::escape:
        case hostcore::keys::tab:
            return vk;
        default:
            return -1;
    }
}

hostcore::Button CoreButton(int button) {
    return button == 0 ? hostcore::Button::Left : button == 2 ? hostcore::Button::Right : hostcore::Button::Middle;
}

void Moved() {
    lastMotion = windows::Now();
    if (cursorHidden) {
        windows::ShowCursor(true);
        cursorHidden = false;
    }
}

void Handle(const windows::Event& e) {
    hostcore::Micros now = windows::Now();
    int x = 0, y = 0;
    switch (e.kind) {
        case windows::Event::Key: {
            int key = CoreKey(e.key);
            if (key >= 0) hostcore::Key(key, e.down, e.repeat, e.mods, now);
            break;
        }
        case windows::Event::MouseMove:
            Moved();
            windows::ClientToDisplay(e.x, e.y, &x, &y);
            hostcore::PointerMove(x, y, now);
            break;
        case windows::Event::MouseDown:
            Moved();
            windows::ClientToDisplay(e.x, e.y, &x, &y);
            hostcore::PointerDown(CoreButton(e.button), x, y, false, now);
            break;
        case windows::Event::MouseUp:
            hostcore::PointerUp(CoreButton(e.button), now);
            break;
        case windows::Event::Focus:
            hostcore::Focus(e.focused, now);
            break;
        case windows::Event::Close:
            hostcore::CloseRequested(now);
            break;
    }
}

// The pads' buttons as edges, and the stick as it stands.
void ReadPads() {
    windows::PadState now = windows::ReadPads();
    if (!now.connected) {
        if (pads.connected) hostcore::PadsGone();
        pads = now;
        return;
    }
    hostcore::Micros t = windows::Now();
    auto edge = [&](bool was, bool is, hostcore::PadButton b) {
        if (was != is) hostcore::Pad(b, is, t);
    };
    edge(pads.a, now.a, hostcore::PadButton::A);
    edge(pads.b, now.b, hostcore::PadButton::B);
    edge(pads.start, now.start, hostcore::PadButton::Start);
    edge(pads.up, now.up, hostcore::PadButton::Up);
    edge(pads.down, now.down, hostcore::PadButton::Down);
    edge(pads.left, now.left, hostcore::PadButton::Left);
    edge(pads.right, now.right, hostcore::PadButton::Right);
    hostcore::PadStick(now.stickX, now.stickY);
    pads = now;
}

void HideIdleCursor() {
    if (!cursorHidden && windows::WindowOpen() && windows::Now() - lastMotion >= cursorIdle) {
        windows::ShowCursor(false);
        cursorHidden = true;
    }
}

}  // namespace

namespace windows {

hostcore::Host& CoreHost() { return coreHost; }
void Repaint() { Show(); }

hostcore::Micros Now() {
    static const int64_t start = windows::NowMicros();
    return windows::NowMicros() - start;
}

}  // namespace windows

namespace device {

// Milliseconds since the program started, less the time spent paused.
DWORD Ticks() { return hostcore::GameTick(windows::Now()); }

void PollEvents() {
    if (windows::WindowOpen()) windows::PumpMessages();
}

// The loop found nothing to do: wait in the message queue until input has
// been queued or the next frame may start (the core's pacing).
void Idle() {
    posted = false;
    for (;;) {
        ReadPads();
        hostcore::Update(windows::Now());
        if (posted) return;
        hostcore::Micros now = windows::Now();
        hostcore::Micros due = hostcore::UntilNextFrame(now);
        if (due == 0) return;
        hostcore::Micros wait = pads.connected || hostcore::Moving() ? padPoll : 100000;
        if (!cursorHidden) wait = std::min(wait, std::max<hostcore::Micros>(lastMotion + cursorIdle - now, 0));
        if (due > 0) wait = std::min(wait, due);
        hostcore::Micros overlay = hostcore::UntilOverlayChange(now);  // a notice running out
        if (overlay >= 0) wait = std::min(wait, overlay);
        // Whole milliseconds in the queue, the rest of one slept away there too.
        windows::WaitForMessages(static_cast<int>((wait + 999) / 1000));
        HideIdleCursor();
        if (posted || hostcore::Paused()) return;
    }
}

// Another copy is known by its named mutex: a handle that is no window of
// this process, so the game's SetForegroundWindow comes back here.
HWND FindOtherInstance(LPCWSTR, LPCWSTR) {
    return windows::OtherCopyRuns() ? reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FFF0000)) : nullptr;
}

void RaiseOtherInstance(HWND) {
    if (!windows::RaiseOtherCopy()) windows::Say("another copy runs, but its window was not found");
}

void WindowCreated(HWND, LPCWSTR) {
    if (windows::WindowOpen() || windows::Failed()) return;
    std::string note, why;
    const windows::Options& o = windows::CurrentOptions();
    if (!windows::OpenWindow(o.scale, o.fullscreen, Handle, &note, &why)) {
        windows::Fail(why);
        return;
    }
    if (!note.empty()) windows::Say(note);
    lastMotion = windows::Now();
    hostcore::StartPlayerRecording(o.record, windows::Say);
}

void WindowDestroyed(HWND) {
    windows::StopSound();
    windows::CloseWindow();
}

const char16_t* DefaultOemInfo() { return u"BrickPlay Windows"; }

}  // namespace device
