// What brickplay-sim takes as a script, in one place: the script reader
// refuses anything beyond these with a one-line error, and whatever reads
// scripts or replays (recordings, the page's saved sessions) uses the same
// numbers. A whole-day recording stays far inside all of them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace session {

// Bytes in a whole script: a recorded session of several hours at Hard's
// 125 frames a second, with a stylus move every frame, is about 10 MB an hour.
constexpr size_t maxBytes = 64u << 20;
// Bytes in one line, its line end not counted; no command is longer than 30.
constexpr size_t maxLineBytes = 4096;
// Frames one "frames N" line may ask for.
constexpr uint32_t maxFramesPerLine = 10000000;
// Frames a whole script may ask for: about a month at Easy's 38.5 frames a
// second, and some minutes of the simulator's time.
constexpr uint64_t maxFrames = 100000000;
// Bytes of a bad word quoted in an error; the rest is cut off as "...".
constexpr size_t quotedWordBytes = 32;

// A replay (the desktop's viewer, the page's replay view) plays the whole
// recording once before it shows a frame and keeps its text, so it takes
// less: the text of a 10-minute game on Hard is about 1.3 MB, and the frames
// are over two hours on Hard (7 hours on Easy), played through in about 20 s.
constexpr size_t maxReplayBytes = 8u << 20;
constexpr uint64_t maxReplayFrames = 1000000;

}  // namespace session
