// The per-frame trace: the game's variables by name, one JSON object a line.
// The simulator writes it, and so do the hosts' traced sessions (the page
// opened with ?trace, the desktop's test build), so that a live session can
// be compared line by line with its replay in the simulator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "device/platform.h"

// One trace line (without newline) for the frame just finished.
std::string TraceLine(uint32_t frame, DWORD tick, bool hashes);

// The keys of a trace line in their order (one list, in trace.cpp): variables
// of the index by name, and the frame, tick, bricks, score, fb and display.
std::vector<std::string> TraceKeys();

// The trace reads the display as every backend shows it to hosts
// (device::DisplayPixel, device::DisplayWritten): "display" is null until a
// frame has reached it. The hash of its pixels, portrait row by row:
uint64_t DisplayPixelHash();

// The picture hash of fb and display: XXH3-64 (seed 0) of the bytes, which
// for a picture are its RGB565 pixels two bytes little-endian, row 0 first,
// so `xxhsum -H3` over those bytes in a file gives the same value.
uint64_t PictureHash(const void* data, size_t size);
