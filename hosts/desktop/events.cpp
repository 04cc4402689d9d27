// SDL's events turned into calls of the host core, which turns them into
// the device's messages (or keeps them: pause, full screen, sound).
#include "desktop.h"
#include "keys.h"

namespace {

bool posted = false;

// The system cursor hides over the picture once the mouse rests this long.
constexpr int64_t cursorIdleNs = 1000000000LL;
int64_t lastMotion = 0;
bool cursorHidden = false;

class DesktopHost : public hostcore::Host {
public:
    void Post(UINT message, WPARAM wParam, LPARAM lParam) override {
        hostcore::Host::Post(message, wParam, lParam);
        posted = true;
    }
    void PauseChanged(bool) override { desktop::Repaint(); }
    void OverlayChanged() override {
        desktop::OverlayChanged();
        // No frame comes to draw it while paused.
        if (hostcore::Paused()) desktop::Repaint();
    }
    void DoCommand(hostcore::Command command) override {
        switch (command) {
            case hostcore::Command::ToggleFullscreen: desktop::ToggleFullscreen(); break;
            case hostcore::Command::LeaveFullscreen: desktop::LeaveFullscreen(); break;
            case hostcore::Command::ToggleMute:
                hostcore::SoundSwitched(desktop::ToggleMute(), desktop::Now());
                break;
        }
    }
    void LaunchedGamesChanged(int count) override { desktop::SaveLaunchedGames(count); }
    void KeepGame(const std::string& bytes) override { hostcore::KeepSavedGame(bytes, desktop::Say); }
    void Resumed(DWORD) override { hostcore::ForgetSavedGame(); }
};
DesktopHost coreHost;

unsigned CoreModifiers(Uint16 mod) {
    unsigned m = 0;
    if (mod & KMOD_SHIFT) m |= hostcore::mods::shift;
    if (mod & KMOD_CTRL) m |= hostcore::mods::ctrl;
    if (mod & KMOD_ALT) m |= hostcore::mods::alt;
    if (mod & KMOD_GUI) m |= hostcore::mods::meta;
    return m;
}

void Key(const SDL_KeyboardEvent& e) {
    int key = desktop::CoreKey(e.keysym.sym);
    if (key < 0) return;
    hostcore::Key(key, e.type == SDL_KEYDOWN, e.repeat != 0, CoreModifiers(e.keysym.mod), desktop::Now());
}

void WindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            hostcore::CloseRequested(desktop::Now());
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            hostcore::Focus(e.event == SDL_WINDOWEVENT_FOCUS_GAINED, desktop::Now());
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            desktop::Repaint();
            break;
        default:
            break;
    }
}

void MouseMoved(int windowX, int windowY) {
    lastMotion = desktop::HostNanoseconds();
    if (cursorHidden) {
        SDL_ShowCursor(SDL_ENABLE);
        cursorHidden = false;
    }
    int x, y;
    desktop::WindowToDisplay(windowX, windowY, &x, &y);
    hostcore::PointerMove(x, y, desktop::Now());
}

hostcore::Button CoreButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return hostcore::Button::Left;
        case SDL_BUTTON_RIGHT: return hostcore::Button::Right;
        default: return hostcore::Button::Middle;
    }
}

}  // namespace

namespace desktop {

hostcore::Host& CoreHost() { return coreHost; }

void ClearPosted() { posted = false; }
bool Posted() { return posted; }

void HandleEvent(const SDL_Event& e) {
    if (GamepadEvent(e)) return;
    switch (e.type) {
        case SDL_QUIT:  // also the end of the session (a signal, the desktop logging out)
            hostcore::CloseRequested(desktop::Now());
            break;
        case SDL_WINDOWEVENT:
            WindowEvent(e.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            Key(e.key);
            break;
        // A touch arrives here too: SDL turns it into the left button.
        case SDL_MOUSEMOTION:
            MouseMoved(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN: {
            int x, y;
            WindowToDisplay(e.button.x, e.button.y, &x, &y);
            hostcore::PointerDown(CoreButton(e.button.button), x, y, false, Now());
            break;
        }
        case SDL_MOUSEBUTTONUP:
            hostcore::PointerUp(CoreButton(e.button.button), Now());
            break;
        default:
            break;
    }
}

void DrainEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

void StartEvents() { lastMotion = HostNanoseconds(); }

int64_t NsUntilCursorHides() {
    if (cursorHidden || !Window()) return INT64_MAX;
    return lastMotion + cursorIdleNs - HostNanoseconds();
}

void HideIdleCursor() {
    if (cursorHidden || !Window() || HostNanoseconds() - lastMotion < cursorIdleNs) return;
    SDL_ShowCursor(SDL_DISABLE);
    cursorHidden = true;
}

}  // namespace desktop
