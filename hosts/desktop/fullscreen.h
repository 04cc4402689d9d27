// Whether a window can go full screen (fullscreen.cpp says why it may not):
// the game's window and the replay window ask before they switch.
#pragma once

#include <SDL.h>

namespace desktop {

// False on X with no window manager to grant it; true elsewhere.
bool FullscreenGranted(SDL_Window* window);
// What a program says, once, when it refuses the switch.
constexpr const char* fullscreenRefused = "full screen needs a window manager here; the window stays as it is";

}  // namespace desktop
