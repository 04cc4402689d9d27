// The viewer's bar under the picture: the frame, the time and the speed in
// the host core's letters, and a line of the way through the recording.
#pragma once

#include <cstdint>
#include <string>

namespace viewer {

constexpr int barHeight = 12;  // display pixels under the 240 x 320 picture

// Draws text (hostcore::DrawText's letters) and the progress line into a
// 240 x barHeight RGB565 bar.
void DrawBar(uint16_t* bar, const std::string& text, double progress);

}  // namespace viewer
