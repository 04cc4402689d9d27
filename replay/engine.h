// The replay engine: a recording played on the headless backend, frame by
// frame, for a viewer that can pause, step, change the speed and seek
// (design at the top of engine.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "session/recording.h"
#include "sound/listener.h"

namespace replay {

// What the viewer is told after a frame.
struct Frame {
    uint64_t number = 0;  // 1 for the recording's first frame
    uint64_t total = 0;   // the frames the recording runs (the game may end sooner)
    uint32_t ms = 0;      // when it starts at the game's own pace, from frame 1's start
    uint32_t gapMs = 0;   // from its start to the next frame's, at that pace
    DWORD tick = 0;       // the headless clock its FrameTick read (as in the simulator's trace)
    bool ended = false;   // the recording has no frame after this one
    bool landed = false;  // the first frame after a seek; the frames skipped were not shown
    bool again = false;   // the frame shown before, once more: a stage jump found no stage ahead
    sound::Heard heard;   // what the frame sounds like
};

// What the viewer wants next.
struct Request {
    // NextStage: to the first frame the next stage is drawn in (its
    // bricks, the ball on the paddle), not its setup's blank frames.
    enum Kind { Next, Seek, NextStage, Stop } kind = Next;
    uint64_t frame = 0;  // Seek: the frame to show next (clamped to 1 and the end)
};

using Viewer = std::function<Request(const Frame&)>;

// Plays the recording with root as the device's root folder (which gets the
// recording's starting progress file), calling viewer after every frame it
// shows, from inside the game's loop: the viewer may wait there. At the end
// of the recording (or of the game) viewer is called once more with ended
// set; anything but a Seek then ends the replay. Returns WinMain's result.
// One replay at a time: the game's state is the process's. snapshotEvery
// sets the least number of frames between two snapshots (0: the engine's
// own), so a test can make seeks restore in the middle of a short recording.
int Play(const session::Recording& recording, const std::string& root, const Viewer& viewer, uint64_t snapshotEvery = 0);

// The picture on the headless display now (240 x 320 RGB565, row 0 first),
// valid in the viewer.
void Picture(uint16_t* pixels);

// The frame to show for a seek by deltaMs at the game's own pace from frame:
// exact over the frames already played, estimated at frame's pace beyond.
// It never goes further than deltaMs (on: the last frame starting at or
// before that time; back: the first at or after), so a seek on and then back
// by the same time returns to the frame it left while the pace holds.
uint64_t FrameAfter(uint64_t frame, int64_t deltaMs);

// How many frames lie between two snapshots, and how many are kept.
uint64_t SnapshotInterval();
size_t SnapshotCount();

}  // namespace replay
