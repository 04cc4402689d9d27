// What the host core's files share among themselves.
#pragma once

#include "hostcore.h"

namespace hostcore::core {

Host& TheHost();
// Sends a message to the game through the host.
void Post(UINT message, WPARAM wParam, LPARAM lParam);
// Lets go of every key, button and steering input the game holds.
void ReleaseAll(Micros now);
// The held input starts counting again from now (after a pause).
void RestartHeld(Micros now);
// Back to the start (input.cpp, frames.cpp).
void ResetInput();
void ResetFrames();
void StartFrames();
void StopFrames();

}  // namespace hostcore::core
