// SDL's video, with one accurate line on stderr for each way it can fail.
#include <cstdlib>
#include <string>

#include "desktop.h"

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string Unreachable(const std::string& wayland, const std::string& x) {
    return "cannot reach the Wayland compositor of WAYLAND_DISPLAY=" + wayland +
           (x.empty() ? std::string() : " nor the X server of DISPLAY=" + x);
}

}  // namespace

namespace desktop {

// SDL's video, with one accurate line for each way it can fail. Wayland is
// tried only where a Wayland session can be reached (its library writes to
// stderr when it finds none), and without X or Wayland nothing is tried.
// Where both can be reached Wayland comes first: SDL 2 tries X first, which
// on a Wayland desktop is XWayland, without the compositor's decorations.
bool OpenVideo() {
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
        const char* order = !waylandReachable ? "x11" : x.empty() ? "wayland" : "wayland,x11";
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, order, SDL_HINT_OVERRIDE);
    }
    // SDL's Wayland video crashes inside SDL_Init under a compositor without
    // a seat; there the game uses X when it can, or says why it cannot start.
    bool mayUseWayland = waylandReachable && (wanted.empty() || wanted == "wayland");
    if (mayUseWayland && ProbeWaylandSeat() == WaylandSeat::Missing) {
        std::string noSeat = "the Wayland compositor of WAYLAND_DISPLAY=" + wayland +
                             " has no seat (no keyboard, pointer or touch screen), which SDL's Wayland video needs";
        if (wanted == "wayland" || x.empty()) {
            desktop::Fail(noSeat + (wanted == "wayland" ? "" : ", and DISPLAY is not set"));
            return false;
        }
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            desktop::Fail(noSeat + ", and the X server of DISPLAY=" + x + " cannot be reached");
            return false;
        }
        return true;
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

}  // namespace desktop
