// The idle wait of a desktop host: until an SDL event comes (which it
// handles), a host timer runs, or the time is up; and the host's timers.
#include <SDL_loadso.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>

#include "device/backend.h"
#include "desktop.h"

namespace {

// Raise requests from a second copy are looked at this often at most.
constexpr int64_t raiseCheckNs = 16000000LL;
int64_t lastRaiseCheck = 0;
// The longest idle wait: a paused game still notices a second copy's raise
// request, and a gamepad (which SDL reads by polling) is read this often.
constexpr int64_t longestWaitNs = 250000000LL;
constexpr int64_t gamepadWaitNs = 10000000LL;

#if defined(SDL_VIDEO_DRIVER_X11)
// On X the idle wait watches the X connection itself and SDL only polls.
// While SDL_WaitEventTimeout waits, every event it queues (the window's own
// close request among them) makes SDL send a wake-up message to the window
// over a second connection to the X server, which may carry out the
// window's destruction, asked for on the first connection, before that
// message; Xlib answers the failed message by ending the program (BadWindow,
// exit 1). No other thread of SDL queues events for this wait to miss:
// audio device events are ignored and gamepads are read on this thread.
// Xlib is looked up at run time, as for the window icon.
struct XConnection {
    void* xlib = nullptr;
    Display* display = nullptr;
    int fd = -1;
    int (*pending)(Display*) = nullptr;
};
XConnection x11;

void Watch(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    void* xlib = SDL_LoadObject("libX11.so.6");
    if (!xlib) return;
    auto number = reinterpret_cast<int (*)(Display*)>(SDL_LoadFunction(xlib, "XConnectionNumber"));
    auto pending = reinterpret_cast<int (*)(Display*)>(SDL_LoadFunction(xlib, "XPending"));
    if (!number || !pending) {
        SDL_UnloadObject(xlib);
        return;
    }
    x11 = {xlib, info.info.x11.display, number(info.info.x11.display), pending};
}

void Unwatch() {
    if (x11.xlib) SDL_UnloadObject(x11.xlib);
    x11 = {};
}

// True when the wait was on the X connection.
bool WaitOnXConnection(int timeoutMs) {
    if (x11.fd < 0) return false;
    // Events Xlib has already read from the connection (while drawing, say)
    // wait in its queue, where poll() does not see them; XPending counts
    // them, and sends what was drawn before the game sleeps.
    if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && x11.pending(x11.display) == 0) {
        pollfd connection{x11.fd, POLLIN, 0};
        poll(&connection, 1, timeoutMs);  // a signal ends it early; SDL's quit event is polled next
    }
    desktop::DrainEvents();
    return true;
}
#else
void Watch(SDL_Window*) {}
void Unwatch() {}
bool WaitOnXConnection(int) { return false; }
#endif

void CheckRaise() {
    int64_t now = desktop::HostNanoseconds();
    if (now - lastRaiseCheck < raiseCheckNs) return;
    lastRaiseCheck = now;
    if (desktop::TakeRaiseRequest()) desktop::RaiseWindow();
}

}  // namespace

namespace desktop {

void WatchXConnection(SDL_Window* window) { Watch(window); }
void UnwatchXConnection() { Unwatch(); }

void WaitForEvent(int timeoutMs) {
    if (!Window() || GamepadsConnected()) {
        // SDL reads gamepads by polling; its own wait would poll every millisecond.
        SleepNs(static_cast<int64_t>(timeoutMs) * 1000000LL);
        DrainEvents();
        return;
    }
    if (WaitOnXConnection(timeoutMs)) return;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeoutMs)) {
        HandleEvent(e);
        DrainEvents();
    }
}

int64_t NsUntilHostTimer() {
    int64_t wait = GamepadsConnected() ? gamepadWaitNs : longestWaitNs;
    hostcore::Micros overlay = hostcore::UntilOverlayChange(Now());
    if (overlay >= 0) wait = std::min<int64_t>(wait, overlay * 1000);
    return std::min(wait, NsUntilCursorHides());
}

void RunHostTimers() {
    CheckRaise();
    HideIdleCursor();
}

void UpdateHeldInput() {
    UpdateGamepad();
    hostcore::Update(Now());
}

}  // namespace desktop

namespace device {

void PollEvents() {
    CheckRaise();
    if (desktop::Window()) desktop::DrainEvents();
}

}  // namespace device
