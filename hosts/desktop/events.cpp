// SDL's events turned into the host core's (core_event.cpp) and handed to
// it, which turns them into the device's messages (or keeps them: pause,
// full screen, sound); the core's side of the desktop is the windowed
// hosts' one (hostcore/windowed_host.h).
#include "core_event.h"
#include "desktop.h"
#include "hostcore/windowed_host.h"

namespace {

// The system cursor hides over the picture once the mouse rests this long.
constexpr int64_t cursorIdleNs = 1000000000LL;
int64_t lastMotion = 0;
bool cursorHidden = false;

hostcore::WindowedHost coreHost({desktop::Repaint,
                                  // No frame comes to draw it while paused; the core repaints then.
                                  desktop::OverlayChanged, desktop::ToggleFullscreen, desktop::LeaveFullscreen,
                                  desktop::ToggleMute, desktop::Now, desktop::SaveLaunchedGames, desktop::Say});

void Moved() {
    lastMotion = desktop::HostNanoseconds();
    if (cursorHidden) {
        SDL_ShowCursor(SDL_ENABLE);
        cursorHidden = false;
    }
}

}  // namespace

namespace desktop {

hostcore::Host& CoreHost() { return coreHost; }

void ClearPosted() { coreHost.ClearPosted(); }
bool Posted() { return coreHost.Posted(); }

void HandleEvent(const SDL_Event& e) {
    if (GamepadEvent(e)) return;
    hostcore::WindowEvent core;
    if (CoreEvent(e, WindowToDisplay, &core)) {
        if (core.kind == hostcore::WindowEvent::MouseMove) Moved();
        hostcore::Deliver(core, Now());
        return;
    }
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
        Repaint();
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
