// The picture a host shows, made in display pixels: the frame as the game
// drew it, with the core's overlay (the pause notice, the gamepad's cursor)
// over it. For hosts that scale one 240 x 320 picture by a whole number;
// every rectangle of the overlay covers whole display pixels, so the
// scaled picture is what drawing the overlay at the output's size gives.
#pragma once

#include <cstdint>

#include "hostcore.h"

namespace hostcore {

// frame: 240 x 320 RGB565, top row first; out: the same size as 0x00RRGGBB.
void ComposePicture(const uint16_t* frame, const Overlay& overlay, uint32_t* out);

}  // namespace hostcore
