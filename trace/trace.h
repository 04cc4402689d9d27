// The per-frame trace: the game's variables by name, one JSON object a line.
// The simulator writes it, and so do the hosts' traced sessions (the page
// opened with ?trace, the desktop's test build), so that a live session can
// be compared line by line with its replay in the simulator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform.h"

// One trace line (without newline) for the frame just finished.
std::string TraceLine(uint32_t frame, DWORD tick, bool hashes);
// The keys of a trace line in their order (one list, in trace.cpp): variables
// of the index by name, and the frame, tick, bricks, score, fb and display.
std::vector<std::string> TraceKeys();

// What the trace reads of the display; the program that writes the trace
// defines both. The 16-bit pixel at portrait (x, y) as the display holds it:
uint16_t TraceDisplayPixel(int x, int y);
// and whether a frame has reached the display yet ("display" is null before).
bool TraceDisplayWritten();

// The display hash, of the pixels TraceDisplayPixel reads; a host may set
// displayHashOf to a cheaper way to the same value, given the frame's
// back-buffer hash.
uint64_t DisplayPixelHash();
extern uint64_t (*displayHashOf)(uint64_t frameHash);

// 64-bit FNV-1a.
uint64_t Fnv1a(const unsigned char* data, size_t size, uint64_t hash = 0xcbf29ce484222325ULL);
