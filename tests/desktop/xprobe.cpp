// xprobe screen: prints the default screen's size as WIDTHxHEIGHT.
// xprobe wm: exits 0 when a window manager manages the screen, 3 when none
// does. Only one client at a time may redirect the root window's
// substructure, and every window manager does, so a refused request is the
// proof that one is running, whichever it is.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

namespace {

bool refused = false;

int note_error(Display*, XErrorEvent* e) {
    if (e->error_code == BadAccess) refused = true;
    return 0;
}

}  // namespace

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
        XSetErrorHandler(note_error);
        XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
        XSync(display, False);
        result = refused ? 0 : 3;
    }
    XCloseDisplay(display);
    return result;
}
