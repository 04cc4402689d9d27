// The Windows backend of the platform stand-in: the window's messages
// become calls of the host core, the game's display memory becomes the
// window's picture, and the idle wait sleeps in the message queue.
#include <algorithm>
#include <cstring>

#include "device/backend.h"
#include "hostcore/picture.h"
#include "hostcore/screen.h"
#include "hostcore/windowed_host.h"
#include "win32.h"
#include "winhost.h"

namespace {

uint32_t picture[hostcore::width * hostcore::height];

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

hostcore::WindowedHost coreHost({Show, nullptr, windows::ToggleFullscreen, windows::LeaveFullscreen, windows::ToggleMute,
                                  windows::Now, windows::SaveLaunchedGames, windows::Say});

void Moved() {
    lastMotion = windows::Now();
    if (cursorHidden) {
        windows::ShowCursor(true);
        cursorHidden = false;
    }
}

void Handle(const windows::Event& e) {
    hostcore::WindowEvent core;
    if (!windows::CoreEvent(e, windows::ClientToDisplay, &core)) return;
    if (core.kind == hostcore::WindowEvent::MouseMove || core.kind == hostcore::WindowEvent::MouseDown) Moved();
    hostcore::Deliver(core, windows::Now());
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
    coreHost.ClearPosted();
    for (;;) {
        ReadPads();
        hostcore::Update(windows::Now());
        if (coreHost.Posted()) return;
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
        if (coreHost.Posted() || hostcore::Paused()) return;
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
