// The headless backend's own controls: what the simulator, the tests and the
// benchmarks set on its virtual clock and display memory. Game code never
// includes this header; the other backends do not have these.
#pragma once

#include <cstddef>
#include <memory>

#include "device/device.h"

namespace headless {

// Back to the state of a fresh process: clock 0, empty queue, no windows,
// no hooks, display closed and cleared, default layout, rand state 1,
// default OEM string, every resource shown and unchanged.
void Reset();
// Display memory layout: byte pitches and bits per pixel (default 2, 480, 16).
void SetDisplayLayout(int xPitch, int yPitch, int bitsPerPixel);
// The whole display memory block (pixel (0, 0) lies inside it, not
// necessarily at its start) and its size in bytes.
const unsigned char* DisplayMemory(size_t* bytes);
// The virtual clock, for tests of the wrap-around.
void SetTick(DWORD tick);
DWORD Tick();
// Makes GXOpenDisplay fail (no display), for start-up failure tests.
void SetDisplayAvailable(bool available);
// The window most recently given to SetForegroundWindow (with its low bit), or null.
HWND LastForegroundRequest();
// Everything the stand-in keeps between two frames (clock, queue, windows,
// display memory and layout, the generator, the call counts), taken in a
// frame hook, for a replay that goes back to that frame: restored in a later
// frame hook, the loop goes on as it went on from there. The hooks, the root
// folder and the files in it are not part of it.
struct PlatformState;
std::shared_ptr<const PlatformState> SavePlatformState();
void RestorePlatformState(const PlatformState& state);

}  // namespace headless
