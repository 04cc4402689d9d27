// The headless backend: a virtual clock, display memory in RAM in any
// layout and no input but what the host queues. Used by the tests and the simulator.
#include <cstring>
#include <string>
#include <vector>

#include "device/backend.h"
#include "device/embedded.h"
#include "headless.h"

namespace {

DWORD ticks = 0;  // the virtual clock (not "clock", which the C library has)
int xPitch = 2, yPitch = 480, bpp = 16;
std::vector<unsigned char> memory;
size_t originOffset = 0;  // byte offset of pixel (0, 0) in memory
bool displayAvailable = true;

// Enough memory that every pixel the pitches address lies inside it.
void LayOutMemory() {
    long minOff = 0, maxOff = 0;
    for (long y : {0L, 319L})
        for (long x : {0L, 239L}) {
            long off = x * xPitch + y * yPitch;
            if (off < minOff) minOff = off;
            if (off > maxOff) maxOff = off;
        }
    // Pixels are read back 16 bits at a time whatever the depth, and pixel
    // (0, 0) sits on an even address so 16-bit stores stay aligned.
    size_t pixelBytes = static_cast<size_t>(bpp > 16 ? (bpp + 7) / 8 : 2);
    size_t pad = static_cast<size_t>(-minOff) & 1;
    memory.assign(pad + static_cast<size_t>(maxOff - minOff) + pixelBytes, 0);
    originOffset = pad + static_cast<size_t>(-minOff);
}

}  // namespace

namespace device {
DWORD Ticks() { return ticks; }
void PollEvents() {}
void Idle() { ++ticks; }
}  // namespace device

namespace headless {

void Reset() {
    device::Reset();
    ce::ResetRand();
    ticks = 0;
    xPitch = 2;
    yPitch = 480;
    bpp = 16;
    LayOutMemory();
    displayAvailable = true;
    for (int i = 0; i < embeddedResourceCount; ++i) {
        device::HideResource(embeddedResources[i].id, false);
        device::OverrideResource(embeddedResources[i].id, std::string());
    }
}

void SetDisplayLayout(int x, int y, int bits) {
    xPitch = x;
    yPitch = y;
    bpp = bits;
    LayOutMemory();
    device::ForgetDisplayWritten();
}

const unsigned char* DisplayMemory(size_t* bytes) {
    if (bytes) *bytes = memory.size();
    return memory.data();
}
void SetTick(DWORD tick) { ticks = tick; }
DWORD Tick() { return ticks; }
void SetDisplayAvailable(bool available) { displayAvailable = available; }
HWND LastForegroundRequest() { return device::LastForeground(); }

struct PlatformState {
    std::shared_ptr<const device::MessageState> messages;
    uint32_t rand;
    DWORD ticks;
    int xPitch, yPitch, bpp;
    std::vector<unsigned char> memory;
    size_t originOffset;
    bool displayAvailable;
    device::DisplayState display;
};

std::shared_ptr<const PlatformState> SavePlatformState() {
    return std::make_shared<const PlatformState>(PlatformState{device::SaveMessages(), ce::RandState(), ticks, xPitch,
                                                               yPitch, bpp, memory, originOffset, displayAvailable,
                                                               device::SaveDisplay()});
}

void RestorePlatformState(const PlatformState& s) {
    device::RestoreMessages(*s.messages);
    ce::SetRandState(s.rand);
    ticks = s.ticks;
    xPitch = s.xPitch;
    yPitch = s.yPitch;
    bpp = s.bpp;
    memory = s.memory;
    originOffset = s.originOffset;
    displayAvailable = s.displayAvailable;
    device::RestoreDisplay(s.display);
}

}  // namespace headless

namespace device {

DisplayFrame Frame() { return {memory.data() + originOffset, xPitch, yPitch, bpp}; }
bool OpenDisplay(HWND) { return displayAvailable; }
void CloseDisplay() {}
void FrameFinished() {}

}  // namespace device

namespace {
// The display memory exists from process start, before any headless::Reset.
struct InitialLayout {
    InitialLayout() { LayOutMemory(); }
} initialLayout;
}  // namespace
