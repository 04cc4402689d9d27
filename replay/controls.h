// What both replay viewers (the desktop's window, replay/viewer; the page,
// hosts/browser/site/replay.js through replay/page) share around the
// engine: one key map, so a key does the same in each, and the warm-up
// pass that plays the whole recording once before its first frame is shown.
#pragma once

#include <cstdint>
#include <functional>

#include "engine.h"

namespace replay {

// What a key asks of a viewer.
enum class Control {
    None,
    TogglePause,  // Space, P
    Step,         // . : one frame on, while paused
    Speed1,       // 1 2 4 8
    Speed2,
    Speed4,
    Speed8,
    Back,         // Left: 5 seconds back
    On,           // Right: 5 seconds on
    Start,        // Home: frame 1
    NextStage,    // N: the next stage's start
    ToggleSound,  // M
    End,          // Escape: the replay ends
};
// How far Back and On seek, at the game's own pace.
constexpr int64_t seekMs = 5000;
// A key in the host core's numbering (hostcore::keys, the virtual-key codes
// the browser's KeyboardEvent.keyCode also gives); None for any other.
Control ControlForKey(int key);

// The viewer, wrapped so that every frame is played once before the first
// is shown (each seek afterwards then finds a snapshot close before it):
// the engine runs to the end unseen; start is then told of the last frame
// (whose number is the game's own frame count) and says where to begin (a
// Seek) or Stop; the wrapped viewer gets every frame from there on. With a
// step, the pass goes that many frames at a time, progress told of the
// frame reached after each (true from it stops the replay), so a viewer
// that must stay responsive (the page) gets its turn between them.
using Starter = std::function<Request(const Frame& last)>;
using Progress = std::function<bool(const Frame& reached)>;
Viewer WarmFirst(Viewer viewer, Starter start, uint64_t step = 0, Progress progress = nullptr);
// The starter of a viewer that begins at frame 1.
Request FromTheStart(const Frame& last);

}  // namespace replay
