// xprobe screen: prints the default screen's size as WIDTHxHEIGHT.
// xprobe wm: exits 0 when a window manager manages the screen, 3 when none
// does. Every window manager redirects the root window's substructure, so the
// root's event masks of all clients tell, whichever it is. They are only read:
// trying to redirect ourselves would, for a moment, keep a window manager
// that starts just then from doing so.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "screen") != 0 && std::strcmp(argv[1], "wm") != 0)) {
        std::fprintf(stderr, "usage: xprobe screen|wm\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xprobe: cannot open the display\n");
        return 1;
    }
    int result = 0;
    if (std::strcmp(argv[1], "screen") == 0) {
        std::printf("%dx%d\n", DisplayWidth(display, DefaultScreen(display)),
                    DisplayHeight(display, DefaultScreen(display)));
    } else {
        XWindowAttributes root{};
        if (!XGetWindowAttributes(display, DefaultRootWindow(display), &root)) {
            std::fprintf(stderr, "xprobe: cannot read the root window\n");
            result = 1;
        } else {
            result = (root.all_event_masks & SubstructureRedirectMask) ? 0 : 3;
        }
    }
    XCloseDisplay(display);
    return result;
}
