/*
 * Joins a window to the host core in both directions. WindowedHost answers what the core asks by
 * calling the window's functions in calls_, or the saved-game functions, while Deliver turns a
 * window's event into the matching call of the core.
 */
#include "windowed_host.h"

#include "window_events.h"
#include "windowed.h"

namespace hostcore {

void WindowedHost::Post(UINT message, WPARAM wParam, LPARAM lParam) {
    Host::Post(message, wParam, lParam);
    // Stays set until ClearPosted, so a wait that clears it first can tell that a message came
    // since.
    posted_ = true;
}

void WindowedHost::OverlayChanged() {
    if (calls_.overlayChanged) calls_.overlayChanged();
    // With a hook and the game running, the next frame shows the change; without a hook, or while
    // paused, it is repainted now.
    if (!calls_.overlayChanged || Paused()) calls_.repaint();
}

void WindowedHost::DoCommand(Command command) {
    switch (command) {
        case Command::ToggleFullscreen: calls_.toggleFullscreen(); break;
        case Command::LeaveFullscreen: calls_.leaveFullscreen(); break;
        case Command::ToggleMute: SoundSwitched(calls_.toggleMute(), calls_.now()); break;
    }
}

void WindowedHost::KeepGame(const std::string& bytes) { KeepSavedGame(bytes, calls_.say); }

void WindowedHost::Resumed(DWORD) { ForgetSavedGame(); }

namespace {

// 0 is left and 2 right; every other number counts as middle.
Button CoreButton(int button) { return button == 0 ? Button::Left : button == 2 ? Button::Right : Button::Middle; }

}  // namespace

void Deliver(const WindowEvent& e, int64_t now) {
    switch (e.kind) {
        case WindowEvent::KeyChange: Key(e.key, e.down, e.repeat, e.mods, now); break;
        case WindowEvent::MouseMove: PointerMove(e.x, e.y, now); break;
        case WindowEvent::MouseDown: PointerDown(CoreButton(e.button), e.x, e.y, false, now); break;
        case WindowEvent::MouseUp: PointerUp(CoreButton(e.button), now); break;
        case WindowEvent::FocusChange: Focus(e.focused, now); break;
        case WindowEvent::Close: CloseRequested(now); break;
        case WindowEvent::None: break;
    }
}

}  // namespace hostcore
