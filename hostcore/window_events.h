// A windowed host's input as the host core takes it, whatever the window
// system: each host turns its own events into these (hosts/desktop/
// core_event.cpp from SDL's, hosts/windows/core_event.cpp from the window
// procedure's) and hands them to Deliver, so the path from an event to the
// device's messages is one. Plain data, free of the device's platform.h and
// of any system header, so either side can include it.
#pragma once

#include <cstdint>
#include <functional>

namespace hostcore {

struct WindowEvent {
    // Named apart from the core's calls (Key, Focus) they lead to.
    enum Kind { None, KeyChange, MouseMove, MouseDown, MouseUp, FocusChange, Close } kind = None;
    int key = 0;            // Key: in the core's numbering (hostcore::keys)
    bool down = false;      // Key
    bool repeat = false;    // Key: an auto-repeat
    unsigned mods = 0;      // Key: hostcore::mods
    int button = 0;         // MouseDown, MouseUp: 0 left, 1 middle, 2 right
    int x = 0, y = 0;       // MouseMove, MouseDown: display pixels, clamped to the display
    bool focused = false;   // Focus
};

// A window pixel as a display pixel (the host's placement of the picture).
using ToDisplayFn = std::function<void(int windowX, int windowY, int* x, int* y)>;

// Hands the event to the core (Key, PointerMove, PointerDown, ...) at host
// time now, in microseconds.
void Deliver(const WindowEvent& e, int64_t now);

}  // namespace hostcore
