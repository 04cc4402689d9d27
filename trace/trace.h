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

// The same line in two steps, for a writer whose frame hashes are made after
// the frame (trace_stream.h): everything but fb is fixed when the frame is done.
struct TraceLineStart {
    std::string text;         // the line before its fb
    uint64_t hashedLine = 0;  // its number among the hashed lines, from 1; 0: fb and display are null
    // The display: null, a hash, or the fb of hashed line displayValue (this
    // line's or one still waiting for its fb).
    enum { Null, Hash, LineFb } display = Null;
    uint64_t displayValue = 0;
};
TraceLineStart StartTraceLine(uint32_t frame, DWORD tick, bool hashes);
// Lines are finished in the order they were started. displayFb: the fb of
// the line that display names, when it names one.
std::string FinishTraceLine(TraceLineStart&& line, uint64_t fb, uint64_t displayFb);
// The keys of a trace line in their order (one list, in trace.cpp): variables
// of the index by name, and the frame, tick, bricks, score, fb and display.
std::vector<std::string> TraceKeys();

// The trace reads the display as every backend shows it to hosts
// (device::DisplayPixel, device::DisplayWritten): "display" is null until a
// frame has reached it. The hash of its pixels, portrait row by row:
uint64_t DisplayPixelHash();

// 64-bit FNV-1a.
uint64_t Fnv1a(const unsigned char* data, size_t size, uint64_t hash = 0xcbf29ce484222325ULL);
