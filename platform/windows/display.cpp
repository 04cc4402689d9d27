// The Game API on Windows: a 240 x 320 RGB565 frame in memory, which
// GXEndDraw puts in the window (backend.cpp composes it with the core's
// overlay, window.cpp scales it).
#include <cstring>

#include "../common/backend.h"
#include "hostcore/screen.h"
#include "win32.h"
#include "winhost.h"

namespace {

uint16_t frame[screen::width * screen::height];
bool displayOpen = false;
bool suspended = false;
bool drawing = false;  // between a GXBeginDraw that gave the frame and GXEndDraw

}  // namespace

namespace winhost {
const uint16_t* Frame() { return frame; }
}  // namespace winhost

int GXOpenDisplay(HWND window, DWORD) {
    if (!window || winhost::Failed() || !win32::WindowOpen()) return 0;
    std::memset(frame, 0, sizeof frame);
    displayOpen = true;
    winhost::Repaint();
    return 1;
}

int GXCloseDisplay() {
    common::FlushFrame();
    displayOpen = false;
    drawing = false;
    return 1;
}

int GXOpenInput() { return 1; }
int GXCloseInput() { return 1; }

GXDisplayProperties GXGetDisplayProperties() {
    GXDisplayProperties p{};
    p.cxWidth = screen::width;
    p.cyHeight = screen::height;
    p.cbxPitch = 2;
    p.cbyPitch = screen::width * 2;
    p.cBPP = 16;
    return p;
}

void* GXBeginDraw() {
    common::NoteBeginDraw();
    // Suspended (the window lost the focus): nothing may be drawn.
    if (!displayOpen || suspended || !win32::WindowOpen()) return nullptr;
    drawing = true;
    return frame;
}

int GXEndDraw() {
    if (!drawing) return 1;
    drawing = false;
    winhost::Repaint();
    return 1;
}

int GXSuspend() {
    suspended = true;
    return 1;
}

int GXResume() {
    suspended = false;
    return 1;
}
