// The headless backend: a virtual clock, display memory in RAM and no input
// but what the host queues. Used by the tests and the simulator.
#include <cstring>
#include <string>
#include <vector>

#include "../common/backend.h"
#include "../common/embedded.h"
#include "host.h"

namespace ce {
// The generator keeps its own state, reached only through these three calls; Reset and the saved
// platform state below need it so that a run can be repeated.
void ResetRand();
uint32_t RandState();
void SetRandState(uint32_t value);
}

namespace {

DWORD ticks = 0;  // the virtual clock (not "clock", which the C library has)
int xPitch = 2, yPitch = 480, bpp = 16;
std::vector<unsigned char> memory;
// Not zero when a pitch is negative, since pixel (0, 0) then lies past the start of the block.
size_t originOffset = 0;  // byte offset of pixel (0, 0) in memory
bool displayOpen = false;
bool displayAvailable = true;
bool suspended = false;
bool written = false;
host::GxCounts counts{};

// Enough memory that every pixel the pitches address lies inside it.
void LayOutMemory() {
    long minOff = 0, maxOff = 0;
    // An offset is linear in x and y, so its extremes fall on the four corners. With pitches 2 and
    // 480 they are 0 and 478 + 153120 = 153598, which with a 2-byte pixel makes 153600 bytes.
    for (long y : {0L, 319L})
        for (long x : {0L, 239L}) {
            long off = x * xPitch + y * yPitch;
            if (off < minOff) minOff = off;
            if (off > maxOff) maxOff = off;
        }
    // Pixels are read back 16 bits at a time whatever the depth, and pixel
    // (0, 0) sits on an even address so 16-bit stores stay aligned.
    size_t pixelBytes = static_cast<size_t>(bpp > 16 ? (bpp + 7) / 8 : 2);
    // With pitches 1 and -241 the lowest offset is -76879, so one byte of padding puts pixel (0,
    // 0) at 76880.
    size_t pad = static_cast<size_t>(-minOff) & 1;
    memory.assign(pad + static_cast<size_t>(maxOff - minOff) + pixelBytes, 0);
    originOffset = pad + static_cast<size_t>(-minOff);
}

}  // namespace

namespace backend {
DWORD Ticks() { return ticks; }
void PollEvents() {}
// Time passes only here or through SetTick, so a loop that idles until a later tick ends without
// any real waiting.
void Idle() { ++ticks; }
HWND FindOtherInstance(LPCWSTR, LPCWSTR) { return nullptr; }
void RaiseOtherInstance(HWND) {}
void WindowCreated(HWND, LPCWSTR) {}
void WindowDestroyed(HWND) {}
const char16_t* DefaultOemInfo() { return u"Generic host"; }
}  // namespace backend

namespace host {

void Reset() {
    common::Reset();
    ce::ResetRand();
    ticks = 0;
    xPitch = 2;
    yPitch = 480;
    bpp = 16;
    // Must follow the pitches and depth above, which it reads; it also blanks the picture.
    LayOutMemory();
    displayOpen = false;
    displayAvailable = true;
    suspended = false;
    written = false;
    counts = {};
    for (int i = 0; i < embeddedResourceCount; ++i) {
        HideResource(embeddedResources[i].id, false);
        OverrideResource(embeddedResources[i].id, std::string());
    }
}

// Pitches are in bytes and may be negative. The old picture is dropped, and pointers from
// GXBeginDraw or DisplayMemory must not be used afterwards.
void SetDisplayLayout(int x, int y, int bits) {
    xPitch = x;
    yPitch = y;
    bpp = bits;
    LayOutMemory();
    written = false;
}

// Needs x in 0..239 and y in 0..319, as nothing is checked. In the default layout (10, 2) reads at
// 20 + 960 = 980. The copy through memcpy allows odd addresses.
uint16_t DisplayPixel(int x, int y) {
    long off = static_cast<long>(originOffset) + static_cast<long>(x) * xPitch + static_cast<long>(y) * yPitch;
    uint16_t v;
    std::memcpy(&v, &memory[static_cast<size_t>(off)], 2);
    return v;
}

// Set once GXBeginDraw hands out a pointer, even if no pixel changes.
bool DisplayWritten() { return written; }
// Starts at the lowest address, which need not be pixel (0, 0).
const unsigned char* DisplayMemory(size_t* bytes) {
    if (bytes) *bytes = memory.size();
    return memory.data();
}
void SetTick(DWORD tick) { ticks = tick; }
DWORD Tick() { return ticks; }
GxCounts GxCallCounts() { return counts; }
void SetDisplayAvailable(bool available) { displayAvailable = available; }
HWND LastForegroundRequest() { return common::LastForeground(); }

struct PlatformState {
    std::shared_ptr<const common::MessageState> messages;
    uint32_t rand;
    DWORD ticks;
    int xPitch, yPitch, bpp;
    std::vector<unsigned char> memory;
    size_t originOffset;
    bool displayOpen, displayAvailable, suspended, written;
    GxCounts counts;
};

std::shared_ptr<const PlatformState> SavePlatformState() {
    // Filled by position, so the values must keep the order of the struct's fields; a new field
    // also needs a line in RestorePlatformState.
    return std::make_shared<const PlatformState>(PlatformState{common::SaveMessages(), ce::RandState(), ticks, xPitch,
                                                               yPitch, bpp, memory, originOffset, displayOpen,
                                                               displayAvailable, suspended, written, counts});
}

void RestorePlatformState(const PlatformState& s) {
    common::RestoreMessages(*s.messages);
    ce::SetRandState(s.rand);
    ticks = s.ticks;
    xPitch = s.xPitch;
    yPitch = s.yPitch;
    bpp = s.bpp;
    memory = s.memory;
    // Belongs with the memory just copied; one without the other would misplace every pixel.
    originOffset = s.originOffset;
    displayOpen = s.displayOpen;
    displayAvailable = s.displayAvailable;
    suspended = s.suspended;
    written = s.written;
    counts = s.counts;
}

}  // namespace host

int GXOpenDisplay(HWND window, DWORD) {
    // Counted before the checks, so refused calls show up too.
    ++counts.openDisplay;
    if (!displayAvailable || !window) return 0;
    displayOpen = true;
    return 1;
}

int GXCloseDisplay() {
    common::FlushFrame();
    ++counts.closeDisplay;
    displayOpen = false;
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
    GXDisplayProperties p{};
    p.cxWidth = 240;
    p.cyHeight = 320;
    p.cbxPitch = xPitch;
    p.cbyPitch = yPitch;
    p.cBPP = bpp;
    p.ffFormat = 0;
    return p;
}

void* GXBeginDraw() {
    ++counts.beginDraw;
    common::NoteBeginDraw();
    if (!displayOpen || suspended) return nullptr;
    written = true;
    // The caller steps from pixel (0, 0) by the reported pitches, backwards where one is negative.
    return memory.data() + originOffset;
}

int GXEndDraw() {
    ++counts.endDraw;
    return 1;
}

int GXSuspend() {
    ++counts.suspend;
    // A flag, not a depth: one GXResume undoes any number of suspends.
    suspended = true;
    return 1;
}

int GXResume() {
    ++counts.resume;
    suspended = false;
    return 1;
}

namespace {
// The display memory exists from process start, before any host::Reset.
struct InitialLayout {
    // Has to stay below the definition of memory: globals in one source file are built in order,
    // and this one fills that vector.
    InitialLayout() { LayOutMemory(); }
} initialLayout;
}  // namespace
