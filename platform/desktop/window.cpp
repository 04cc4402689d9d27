// The SDL window behind the game's main window, and its events turned into
// the messages the window procedure expects.
#include <SDL_loadso.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../common/backend.h"
#include "desktop.h"
#include "host.h"
#include "layout.h"

namespace {

SDL_Window* window = nullptr;
bool videoStarted = false;
bool closeSent = false;
bool returnSwallowed = false;  // Alt+Enter went to the full-screen switch
bool posted = false;
bool keyHeld[256] = {};  // keys the game got a key-down for and no key-up since
bool stylusKnown = false;
int stylusX = 0, stylusY = 0;  // display pixel of the last stylus move sent

// The system cursor hides over the picture once the mouse rests this long.
constexpr int64_t cursorIdleNs = 1000000000LL;
int64_t lastMotion = 0;
bool cursorHidden = false;
// Raise requests from a second copy are looked at this often at most.
constexpr int64_t raiseCheckNs = 16000000LL;
int64_t lastRaiseCheck = 0;
// The longest idle wait: a paused game still notices a second copy's raise
// request, and a gamepad (which SDL reads by polling) is read this often.
constexpr int64_t longestWaitNs = 250000000LL;
constexpr int64_t gamepadWaitNs = 10000000LL;

std::string Utf8(LPCWSTR text) {
    std::string s;
    for (const WCHAR* p = text; p && *p; ++p) {
        uint32_t c = *p;
        if (c >= 0xD800 && c <= 0xDFFF) c = '?';  // titles are plain text; no pairs expected
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else if (c < 0x800) {
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return s;
}

// The scale the window opens at: the one asked for, unless the screen's
// usable area cannot hold it (a window partly off screen), then the largest
// that fits; by default the largest that fits, at most 3.
int StartScale() {
    int asked = desktop::CurrentOptions().scale;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return asked > 0 ? asked : 1;
    if (asked <= 0) return desktop::FittingScale(usable.w, usable.h);
    int fits = std::max(1, std::min(usable.w / desktop::displayWidth, usable.h / desktop::displayHeight));
    if (asked <= fits) return asked;
    std::fprintf(stderr, "brickplay: --scale %d does not fit the screen (%d x %d usable); using --scale %d\n", asked,
                 usable.w, usable.h, fits);
    return fits;
}

// The game names its window " BrickPlay ", the key a second copy looks for;
// the window manager shows the name without the spaces.
std::string WindowTitle(LPCWSTR title) {
    std::string s = Utf8(title);
    size_t first = s.find_first_not_of(' '), last = s.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string Unreachable(const std::string& wayland, const std::string& x) {
    return "cannot reach the Wayland compositor of WAYLAND_DISPLAY=" + wayland +
           (x.empty() ? std::string() : " nor the X server of DISPLAY=" + x);
}

// SDL's video, with one accurate line for each way it can fail. Wayland is
// tried only where a Wayland session can be reached (its library writes to
// stderr when it finds none), and without X or Wayland nothing is tried.
bool StartVideo() {
    std::string wanted = Env("SDL_VIDEODRIVER"), x = Env("DISPLAY"), wayland = Env("WAYLAND_DISPLAY");
    // A Wayland socket named without a path lies in $XDG_RUNTIME_DIR.
    bool waylandReachable = !wayland.empty() && (wayland[0] == '/' || !Env("XDG_RUNTIME_DIR").empty());
    if (wanted.empty()) {
        if (x.empty() && !waylandReachable) {
            desktop::Fail(wayland.empty()
                              ? "no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set"
                              : "no display to open the window on: WAYLAND_DISPLAY is set but XDG_RUNTIME_DIR, "
                                "which holds its socket, is not, and DISPLAY is not set");
            return false;
        }
        // (Over an empty SDL_VIDEODRIVER, which SDL would otherwise read first.)
        if (!waylandReachable) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::string error = SDL_GetError();
        bool hasX11 = false;
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) hasX11 = hasX11 || std::string(SDL_GetVideoDriver(i)) == "x11";
        if (wanted == "x11")
            desktop::Fail(x.empty() ? std::string("no display to open the window on: DISPLAY is not set")
                                    : "cannot reach the X server of DISPLAY=" + x);
        else if (wanted == "wayland")
            desktop::Fail(Unreachable(wayland, ""));
        else if (!wanted.empty())
            desktop::Fail("no usable video driver: SDL_VIDEODRIVER=" + wanted + " cannot be used (" + error + ")");
        else if (!waylandReachable && hasX11)
            desktop::Fail("cannot reach the X server of DISPLAY=" + x);
        else if (!waylandReachable)
            desktop::Fail("no usable video driver: this SDL has no X11 support (" + error + ")");
        else
            desktop::Fail(Unreachable(wayland, x));
        return false;
    }
    // SDL falls back to drivers that draw nowhere; they are used only when
    // asked for by name.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && driver != wanted) {
        desktop::Fail(Unreachable(wayland, x));
        return false;
    }
    return true;
}

// The device's key for a desktop key; 0 for keys the game has no use for.
WPARAM KeyCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP: return VK_UP;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_SPACE:
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return desktop::vkButtonA;
        default: return 0;
    }
}

void Close() {
    if (closeSent) return;
    closeSent = true;
    desktop::Post(WM_CLOSE, 0, 0);
}

// Keys the host keeps for itself; true when the key was one of them.
bool HostKey(const SDL_KeyboardEvent& e, bool down) {
    SDL_Keycode key = e.keysym.sym;
    bool isReturn = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    if (key == SDLK_F11 || (isReturn && down && (e.keysym.mod & KMOD_ALT))) {
        if (down && !e.repeat) desktop::ToggleFullscreen();
        if (isReturn) returnSwallowed = down;
        return true;
    }
    // M is the host's: sound on and off. The game never sees it.
    if (key == SDLK_m) {
        if (down && !e.repeat) desktop::ToggleMute();
        return true;
    }
    if (isReturn && returnSwallowed) {
        if (!down) returnSwallowed = false;
        return true;
    }
    if (key == SDLK_p || key == SDLK_PAUSE) {
        if (down && !e.repeat) desktop::TogglePause();
        return true;
    }
    return false;
}

void Key(const SDL_KeyboardEvent& e) {
    bool down = e.type == SDL_KEYDOWN;
    if (HostKey(e, down) || desktop::Paused()) return;
    SDL_Keycode key = e.keysym.sym;
    if (key == SDLK_LEFT || key == SDLK_RIGHT) desktop::SteerKey(key == SDLK_LEFT ? -1 : 1, down);
    WPARAM code = KeyCode(key);
    // Auto-repeat writes key-down again, as the device's keys do.
    if (code) desktop::SendKey(code, down);
}

void WindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Close();
            break;
        // Activation comes before the focus, as on the device. The focus
        // messages reach the game even while paused.
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            desktop::Post(WM_ACTIVATE, 1, 0);
            desktop::Post(WM_SETFOCUS, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            desktop::Post(WM_ACTIVATE, WA_INACTIVE, 0);
            desktop::Post(WM_KILLFOCUS, 0, 0);
            // The device stops showing the picture but plays on; a player
            // who looks away would come back to a lost life. The pause lasts
            // until the player ends it.
            if (desktop::CurrentOptions().autopause) desktop::Pause();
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
    desktop::HideGamepadCursor();
    if (desktop::Paused()) return;
    int x, y;
    desktop::WindowToDisplay(windowX, windowY, &x, &y);
    desktop::SendStylus(x, y);
}

// The right button is the device's hardware button A, the one a mouse player
// tries first to launch the ball; held as long as the button is.
bool rightHeld = false;

void MouseDown(const SDL_MouseButtonEvent& e) {
    if (e.button == SDL_BUTTON_RIGHT) {
        if (desktop::Paused()) {
            desktop::Resume();
            return;
        }
        rightHeld = true;
        desktop::SendKey(desktop::vkButtonA, true);
        return;
    }
    if (e.button != SDL_BUTTON_LEFT) return;
    // A click resumes a paused game; like every tap it would stay in force
    // (taps are never consumed), so it is not passed on.
    if (desktop::Paused()) {
        desktop::Resume();
        return;
    }
    int x, y;
    desktop::WindowToDisplay(e.x, e.y, &x, &y);
    desktop::SendTap(x, y);
}

void MouseUp(const SDL_MouseButtonEvent& e) {
    if (e.button != SDL_BUTTON_RIGHT || !rightHeld) return;
    rightHeld = false;
    // A pause meanwhile already let go of every key.
    if (!desktop::Paused()) desktop::SendKey(desktop::vkButtonA, false);
}

void Handle(const SDL_Event& e) {
    if (desktop::GamepadEvent(e)) return;
    switch (e.type) {
        case SDL_QUIT:  // also the end of the session (a signal, the desktop logging out)
            Close();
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
        case SDL_MOUSEBUTTONDOWN:
            MouseDown(e.button);
            break;
        case SDL_MOUSEBUTTONUP:
            MouseUp(e.button);
            break;
        default:
            break;
    }
}

void DrainEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
}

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

void WatchXConnection() {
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

void UnwatchXConnection() {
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
    DrainEvents();
    return true;
}
#else
void WatchXConnection() {}
void UnwatchXConnection() {}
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

SDL_Window* Window() { return window; }

void RaiseWindow() {
    if (!window) return;
    SDL_RestoreWindow(window);
    SDL_RaiseWindow(window);
}

void Post(UINT message, WPARAM wParam, LPARAM lParam) {
    host::PostMessage(message, wParam, lParam);
    posted = true;
}

void ClearPosted() { posted = false; }
bool Posted() { return posted; }

bool LastStylus(int* x, int* y) {
    *x = stylusX;
    *y = stylusY;
    return stylusKnown;
}

void SendStylus(int x, int y) {
    stylusKnown = true;
    stylusX = x;
    stylusY = y;
    Post(WM_MOUSEMOVE, 0, ClientPosition(x, y));
}

void SendTap(int x, int y) { Post(WM_LBUTTONDOWN, 0, ClientPosition(x, y)); }

void SendKey(WPARAM code, bool down) {
    if (code < 256) keyHeld[code] = down;
    Post(down ? WM_KEYDOWN : WM_KEYUP, code, 0);
}

void ReleaseKeys() {
    for (WPARAM code = 0; code < 256; ++code)
        if (keyHeld[code]) SendKey(code, false);
}

void WaitForEvent(int timeoutMs) {
    if (!window || GamepadsConnected()) {
        // SDL reads gamepads by polling; its own wait would poll every millisecond.
        SleepNs(static_cast<int64_t>(timeoutMs) * 1000000LL);
        DrainEvents();
        return;
    }
    if (WaitOnXConnection(timeoutMs)) return;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeoutMs)) {
        Handle(e);
        DrainEvents();
    }
}

int64_t NsUntilHostTimer() {
    int64_t now = HostNanoseconds();
    int64_t wait = GamepadsConnected() ? gamepadWaitNs : longestWaitNs;
    if (!cursorHidden && window) wait = std::min(wait, lastMotion + cursorIdleNs - now);
    return wait;
}

void RunHostTimers() {
    CheckRaise();
    if (!cursorHidden && window && HostNanoseconds() - lastMotion >= cursorIdleNs) {
        SDL_ShowCursor(SDL_DISABLE);
        cursorHidden = true;
    }
}

}  // namespace desktop

namespace backend {

void WindowCreated(HWND, LPCWSTR title) {
    if (window || desktop::Failed()) return;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (!videoStarted) {
        if (!StartVideo()) return;
        videoStarted = true;
    }
    int scale = StartScale();
    Uint32 flags = SDL_WINDOW_RESIZABLE | (desktop::CurrentOptions().fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window = SDL_CreateWindow(WindowTitle(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              desktop::displayWidth * scale, desktop::displayHeight * scale, flags);
    if (!window) {
        desktop::Fail(std::string("cannot open a window (") + SDL_GetError() + ")");
        return;
    }
    // Below one whole scale the picture would shrink and lose pixels.
    SDL_SetWindowMinimumSize(window, desktop::displayWidth, desktop::displayHeight);
    desktop::SetWindowIcon(window);
    WatchXConnection();
    lastMotion = desktop::HostNanoseconds();
    desktop::OpenGamepads();
    desktop::StartRecording();
}

void WindowDestroyed(HWND) {
    UnwatchXConnection();
    desktop::StopSound();
    desktop::CloseGamepads();
    desktop::CloseRenderer();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
}

void PollEvents() {
    CheckRaise();
    if (window) DrainEvents();
}

}  // namespace backend
