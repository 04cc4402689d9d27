// The viewer's bar under the picture: the frame, the time and the speed in
// a small font of its own, and a line of the way through the recording.
#pragma once

#include <cstdint>
#include <string>

namespace viewer {

constexpr int barHeight = 12;  // display pixels under the 240 x 320 picture

// Draws text (digits, space and the few letters and signs the bar uses;
// others are left blank) and the progress line into a 240 x barHeight RGB565 bar.
void DrawBar(uint16_t* bar, const std::string& text, double progress);

}  // namespace viewer
