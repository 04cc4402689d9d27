// The play frame every benchmark and the instruction count measure: stage 9's
// full field, the ball in flight, all five items on screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The benchmarks' root folder, made in the temporary folder on first use and
// removed when the program exits.
const std::string& BenchRoot();

// Starts the game on the headless display with these byte pitches, puts it
// in that frame and runs it once.
void StartPlayFrame(int xPitch = 2, int yPitch = 480);

// The moving parts back where the frame starts, so every frame is alike.
void ResetPlayFrame();

// GameFrame then Present, as the loop runs them.
void RunPlayFrame();

// One rectangle the frame draws: from a sheet (row length sheetWidth) to the
// back buffer, in the order the frame draws them.
struct FrameBlit {
    const uint16_t* sheet;
    int sheetWidth;
    int x, y, width, height, sourceX, sourceY;
};

// Every rectangle of that frame, read from the game's variables after
// ResetPlayFrame. DrawsTheFrame checks it: drawn with the keyed blitter onto
// a cleared buffer, the list must give the frame's own picture.
std::vector<FrameBlit> PlayFrameBlits();
bool DrawsTheFrame(const std::vector<FrameBlit>& blits);

// The same list as plain row copies with no key test, onto a cleared back
// buffer, then one copy of the whole buffer into display memory: what any
// frame of this picture has to move at least.
void RunCopyFloor(const std::vector<FrameBlit>& blits);
