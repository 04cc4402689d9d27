// SDL's window events as the host core's (hostcore/window_events.h). Apart
// from the rest of the desktop host, so a test can feed it SDL events with
// no window open.
#pragma once

#include <SDL.h>

#include "hostcore/window_events.h"

namespace desktop {

// The event as the core's, positions mapped by toDisplay; false for events
// the core does not take (the host may still act on them: a repaint).
bool CoreEvent(const SDL_Event& e, const hostcore::ToDisplayFn& toDisplay, hostcore::WindowEvent* out);

}  // namespace desktop
