// brickplay-replay, whatever the window system: its options, the recording
// read, the frames paced and shown with the bar under them, the keys and
// gamepad buttons turned into the engine's requests, the sounds queued.
// The desktop's SDL window (main.cpp) and the Windows window
// (hosts/windows/replay_main.cpp) give only the calls below, so the two
// replay windows are one program and cannot drift apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sound/feed.h"

namespace viewer {

// One input from the window.
struct Input {
    enum Kind {
        None,
        Key,        // key: in the host core's numbering (hostcore::keys)
        PadStart,   // a gamepad's Start: pause or resume
        PadSlower,  // its left shoulder: half the speed
        PadFaster,  // its right shoulder: twice the speed
        PadOther,   // any other of its buttons
        Click,      // a mouse button
        Close,      // the window's close button, the session's end
        Redraw,     // the window needs its picture again
    } kind = None;
    int key = 0;
    unsigned mods = 0;    // Key: the host core's modifiers (hostcore::mods)
    bool repeat = false;  // Key: an auto-repeat
};

struct Window {
    // Opens a window titled title for a picture of 240 x height pixels at
    // a whole scale (0: the largest that fits, at most 3), full screen when
    // asked and granted; false with *why.
    bool (*open)(int scale, bool fullscreen, int height, const std::string& title, std::string* why);
    void (*close)();
    bool (*poll)(Input* input);  // the next input waiting; false when none is
    void (*wait)(int ms);        // until an input comes or ms have passed
    // Shows the 240 x height picture (RGB565, top row first), placed by
    // hostcore/placement.h's rule.
    void (*present)(const uint16_t* pixels);
    // Full screen on or off, or refused with a line said once where it
    // cannot be had.
    void (*toggleFullscreen)();
    uint64_t (*nowNs)();  // a clock in nanoseconds that never goes back
    // Starts playing what feed gives; false with *why when there is no device.
    bool (*openSound)(sound::Feed* feed, std::string* why);
    void (*closeSound)();
    // Standard output, or standard error when error.
    void (*write)(bool error, const std::string& text);
};

// The program: args without its own name; the exit code.
int Run(const std::vector<std::string>& args, const Window& window);

}  // namespace viewer
