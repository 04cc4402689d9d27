// SDL's keys and modifiers in the host core's numbering (hostcore::keys), for the
// desktop's two windows: the game's (events.cpp) and the replay window
// (replay/viewer), whose keys mean what replay/controls.h says. -1 for
// keys neither uses.
#pragma once

#include <SDL.h>

#include "hostcore/hostcore.h"

namespace desktop {

inline int CoreKey(SDL_Keycode key) {
    namespace k = hostcore::keys;
    switch (key) {
        case SDLK_UP: return k::up;
        case SDLK_DOWN: return k::down;
        case SDLK_LEFT: return k::left;
        case SDLK_RIGHT: return k::right;
        case SDLK_SPACE: return k::space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return k::enter;
        case SDLK_m: return k::m;
        case SDLK_p: return k::p;
        case SDLK_PAUSE: return k::pause;
        case SDLK_F11: return k::f11;
        case SDLK_ESCAPE: return k::escape;
        case SDLK_TAB: return k::tab;
        case SDLK_HOME: return k::home;
        case SDLK_n: return k::n;
        case SDLK_PERIOD: return k::period;
        case SDLK_1: return k::digit1;
        case SDLK_2: return k::digit2;
        case SDLK_4: return k::digit4;
        case SDLK_8: return k::digit8;
        default: return -1;
    }
}

// SDL's modifiers in the host core's numbering (hostcore::mods).
inline unsigned CoreMods(Uint16 mod) {
    unsigned m = 0;
    if (mod & KMOD_SHIFT) m |= hostcore::mods::shift;
    if (mod & KMOD_CTRL) m |= hostcore::mods::ctrl;
    if (mod & KMOD_ALT) m |= hostcore::mods::alt;
    if (mod & KMOD_GUI) m |= hostcore::mods::meta;
    return m;
}

}  // namespace desktop
