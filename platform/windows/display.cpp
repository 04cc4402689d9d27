// The display on Windows: a 240 x 320 RGB565 frame in memory, which each
// finished frame puts in the window (backend.cpp composes it with the core's
// overlay, window.cpp scales it). The Game API's calls are platform/common's.
#include <cstring>

#include "../common/backend.h"
#include "hostcore/screen.h"
#include "win32.h"
#include "winhost.h"

namespace {

uint16_t frame[screen::width * screen::height];

}  // namespace

namespace winhost {
const uint16_t* Frame() { return frame; }
}  // namespace winhost

namespace backend {

// Nothing may be drawn without the window.
DisplayFrame Frame() {
    return {win32::WindowOpen() ? reinterpret_cast<unsigned char*>(frame) : nullptr, 2, screen::width * 2, 16};
}

bool OpenDisplay(HWND) {
    if (winhost::Failed() || !win32::WindowOpen()) return false;
    std::memset(frame, 0, sizeof frame);
    winhost::Repaint();
    return true;
}

void CloseDisplay() {}

void FrameFinished() { winhost::Repaint(); }

}  // namespace backend
