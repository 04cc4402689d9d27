// Whether full screen can be had. On X it is the window manager's to grant
// (the _NET_WM_STATE_FULLSCREEN request); with no window manager nothing
// answers it, yet SDL takes the window to be the screen's size, so the
// picture is placed for a screen the window does not cover and drawn offset
// and cut, and going back leaves it so. There the switch is refused. The
// manager's mark (_NET_SUPPORTING_WM_CHECK on the root window, which every
// EWMH manager sets) is read through libX11, looked up at run time as SDL
// itself does, so the game needs it only where X is used.
#include <SDL.h>
#include <SDL_loadso.h>
#include <SDL_syswm.h>

#include "fullscreen.h"

namespace {

// The few Xlib calls the question needs, by their documented signatures.
using Atom = unsigned long;
using XWindow = unsigned long;
using InternAtom = Atom (*)(void* display, const char* name, int onlyIfExists);
using DefaultRoot = XWindow (*)(void* display);
using GetProperty = int (*)(void* display, XWindow w, Atom property, long offset, long length, int remove, Atom type,
                            Atom* actualType, int* actualFormat, unsigned long* items, unsigned long* after,
                            unsigned char** data);
using Free = int (*)(void* data);
constexpr Atom anyPropertyType = 0;

// Whether the X display has a window manager that says so.
bool HasWindowManager(void* display) {
    void* lib = SDL_LoadObject("libX11.so.6");
    if (!lib) return true;  // SDL reached X without it: let SDL try
    auto intern = reinterpret_cast<InternAtom>(SDL_LoadFunction(lib, "XInternAtom"));
    auto root = reinterpret_cast<DefaultRoot>(SDL_LoadFunction(lib, "XDefaultRootWindow"));
    auto get = reinterpret_cast<GetProperty>(SDL_LoadFunction(lib, "XGetWindowProperty"));
    auto release = reinterpret_cast<Free>(SDL_LoadFunction(lib, "XFree"));
    bool managed = true;
    if (intern && root && get && release) {
        Atom check = intern(display, "_NET_SUPPORTING_WM_CHECK", 1);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        managed = check != 0 && get(display, root(display), check, 0, 1, 0, anyPropertyType, &type, &format, &items,
                                    &after, &data) == 0 && items == 1;
        if (data) release(data);
    }
    SDL_UnloadObject(lib);
    return managed;
}

}  // namespace

namespace desktop {

bool FullscreenGranted(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return HasWindowManager(info.info.x11.display);
#else
    (void)window;
#endif
    return true;
}

}  // namespace desktop
