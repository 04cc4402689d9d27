// The Game API's display calls, the same on every backend: open, suspended,
// drawing, ever drawn and the call counts live here; the backend says where
// its frame memory is, its layout, and what becomes of a finished frame.
#include <cstring>

#include "backend.h"
#include "device.h"

namespace {

bool displayOpen = false;
bool suspended = false;
bool drawing = false;  // between a GXBeginDraw that gave the memory and GXEndDraw
bool written = false;  // a frame has been drawn since the start or the last layout
device::GxCounts counts{};
uint64_t copies = 0;

}  // namespace

namespace device {

void ResetDisplay() {
    displayOpen = suspended = drawing = written = false;
    counts = {};
}

void ForgetDisplayWritten() { written = false; }

DisplayState SaveDisplay() { return {displayOpen, suspended, drawing, written, counts}; }

void RestoreDisplay(const DisplayState& s) {
    displayOpen = s.open;
    suspended = s.suspended;
    drawing = s.drawing;
    written = s.written;
    counts = s.counts;
    // Two, not one: the trace takes a single copy since its last line for
    // that frame's own copy of the back buffer, which a restored display is not.
    copies += 2;
}

}  // namespace device

namespace device {

GxCounts GxCallCounts() { return counts; }
uint64_t DisplayCopies() { return copies; }

bool DisplayWritten() { return written; }

uint16_t DisplayPixel(int x, int y) {
    device::DisplayFrame f = device::Frame();
    if (!f.origin) return 0;
    uint16_t v;
    std::memcpy(&v, f.origin + static_cast<long>(x) * f.xPitch + static_cast<long>(y) * f.yPitch, 2);
    return v;
}

}  // namespace device

int GXOpenDisplay(HWND window, DWORD) {
    ++counts.openDisplay;
    if (!window || !device::OpenDisplay(window)) return 0;
    displayOpen = true;
    return 1;
}

int GXCloseDisplay() {
    device::FlushFrame();
    ++counts.closeDisplay;
    if (displayOpen) device::CloseDisplay();
    displayOpen = false;
    drawing = false;
    return 1;
}

int GXOpenInput() {
    ++counts.openInput;
    return 1;
}

int GXCloseInput() {
    ++counts.closeInput;
    return 1;
}

GXDisplayProperties GXGetDisplayProperties() {
    device::DisplayFrame f = device::Frame();
    GXDisplayProperties p{};
    p.cxWidth = 240;
    p.cyHeight = 320;
    p.cbxPitch = f.xPitch;
    p.cbyPitch = f.yPitch;
    p.cBPP = f.bitsPerPixel;
    p.ffFormat = 0;
    return p;
}

void* GXBeginDraw() {
    ++counts.beginDraw;
    device::NoteBeginDraw();
    // Suspended (the window lost the focus): nothing may be drawn.
    if (!displayOpen || suspended) return nullptr;
    unsigned char* origin = device::Frame().origin;
    if (!origin) return nullptr;
    drawing = true;
    written = true;
    return origin;
}

int GXEndDraw() {
    ++counts.endDraw;
    if (!drawing) return 1;
    drawing = false;
    ++copies;
    device::FrameFinished();
    return 1;
}

int GXSuspend() {
    ++counts.suspend;
    suspended = true;
    return 1;
}

int GXResume() {
    ++counts.resume;
    suspended = false;
    return 1;
}
