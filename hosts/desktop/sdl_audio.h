// SDL's audio device playing a sound::Feed, for both of the desktop's
// windows: the game's (audio.cpp) and the replay window (replay/viewer).
#pragma once

#include <SDL.h>

#include <string>

#include "sound/feed.h"

namespace desktop {

// Opens the default device at rate, mono, in buffers of samples, its
// callback filling from feed, and starts it; 0 with *why when there is no
// sound. The sound libraries under SDL (ALSA) write lines of their own to
// stderr while they look for a device; they are kept out (one line from
// the program says what came of it) unless BRICKPLAY_SYSTEM_MESSAGES is set.
SDL_AudioDeviceID OpenFeedDevice(sound::Feed* feed, int rate, Uint16 samples, std::string* why);

}  // namespace desktop
