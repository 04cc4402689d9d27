// The window's icon, drawn by the art generator and built into the program.
#include <SDL_loadso.h>
#include <SDL_syswm.h>

#include <vector>

#include "desktop.h"
#include "icon.h"

namespace {

// SDL 2 gives a window one icon image, which every video driver takes.
void SetOne(SDL_Window* window, const EmbeddedIcon& icon) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(icon.rgba), icon.width, icon.height,
                                                       32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;  // a window without an icon still plays
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
}

#if defined(SDL_VIDEO_DRIVER_X11)
// On X every size goes into _NET_WM_ICON, and the window manager picks the
// one nearest to what it shows (a title bar, a task switcher). Xlib is
// looked up by name at run time, as SDL itself does: the game does not link
// it, so it still starts where there is no X.
void SetAllOnX11(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    void* xlib = SDL_LoadObject("libX11.so.6");
    if (!xlib) return;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using ChangeProperty = int (*)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int);
    using Flush = int (*)(Display*);
    auto internAtom = reinterpret_cast<InternAtom>(SDL_LoadFunction(xlib, "XInternAtom"));
    auto changeProperty = reinterpret_cast<ChangeProperty>(SDL_LoadFunction(xlib, "XChangeProperty"));
    auto flush = reinterpret_cast<Flush>(SDL_LoadFunction(xlib, "XFlush"));
    if (internAtom && changeProperty && flush) {
        // Width, height, then the pixels as ARGB, each in a long (Xlib's
        // format 32 is a long on every platform).
        std::vector<long> data;
        for (int k = 0; k < embeddedIconCount; ++k) {
            const EmbeddedIcon& icon = embeddedIcons[k];
            data.push_back(icon.width);
            data.push_back(icon.height);
            for (int i = 0; i < icon.width * icon.height; ++i) {
                const unsigned char* p = icon.rgba + 4 * i;
                data.push_back(static_cast<long>(static_cast<unsigned long>(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2]));
            }
        }
        Display* display = info.info.x11.display;
        changeProperty(display, info.info.x11.window, internAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                       PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
        flush(display);
    }
    SDL_UnloadObject(xlib);
}
#endif

}  // namespace

namespace desktop {

void SetWindowIcon(SDL_Window* window) {
    // The 64-pixel icon is sharp in a title bar and a task switcher alike.
    for (int k = 0; k < embeddedIconCount; ++k)
        if (embeddedIcons[k].width == 64) SetOne(window, embeddedIcons[k]);
#if defined(SDL_VIDEO_DRIVER_X11)
    SetAllOnX11(window);
#endif
}

}  // namespace desktop
