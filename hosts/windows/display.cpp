// The display on Windows: a 240 x 320 RGB565 frame in memory, which each
// finished frame puts in the window (backend.cpp composes it with the core's
// overlay, window.cpp scales it). The Game API's calls are the device's (device/display.cpp).
#include <cstring>

#include "device/backend.h"
#include "hostcore/hostcore.h"
#include "hostcore/screen.h"
#include "win32.h"
#include "winhost.h"

namespace {

uint16_t frame[hostcore::width * hostcore::height];

}  // namespace

namespace windows {
const uint16_t* Frame() { return frame; }
}  // namespace windows

namespace device {

// Nothing may be drawn without the window.
DisplayFrame Frame() {
    return {windows::WindowOpen() ? reinterpret_cast<unsigned char*>(frame) : nullptr, 2, hostcore::width * 2, 16};
}

bool OpenDisplay(HWND) {
    if (windows::Failed() || !windows::WindowOpen()) return false;
    std::memset(frame, 0, sizeof frame);
    windows::Repaint();
    return true;
}

void CloseDisplay() {}

void FrameFinished() {
    // With run-ahead the frame run ahead of this one is shown in its place.
    if (hostcore::ShowsFrame()) windows::Repaint();
}

}  // namespace device
