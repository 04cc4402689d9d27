/*
 * Translates one SDL event at a time and keeps no state between calls. The event type picks the
 * core's kind, and only the fields that kind needs are filled in, with keys and modifiers going
 * through the helpers of keys.h.
 */
#include "core_event.h"

#include "keys.h"

namespace desktop {
namespace {

// Any button other than left or right, the side buttons included, counts as 1 like the middle one.
int CoreButton(Uint8 button) { return button == SDL_BUTTON_LEFT ? 0 : button == SDL_BUTTON_RIGHT ? 2 : 1; }

}  // namespace

// The result is cleared first, even when false is returned, so the caller must go by the return
// value.
bool CoreEvent(const SDL_Event& e, const hostcore::ToDisplayFn& toDisplay, hostcore::WindowEvent* out) {
    using W = hostcore::WindowEvent;
    *out = W{};
    switch (e.type) {
        case SDL_QUIT:  // also the end of the session (a signal, the desktop logging out)
            out->kind = W::Close;
            return true;
        case SDL_WINDOWEVENT:
            // SDL can follow the closing of the last window with SDL_QUIT, so Close may come
            // twice.
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                out->kind = W::Close;
                return true;
            }
            // Exposure and size changes leave here as false, which lets HandleEvent repaint.
            if (e.window.event != SDL_WINDOWEVENT_FOCUS_GAINED && e.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return false;
            out->kind = W::FocusChange;
            out->focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out->key = CoreKey(e.key.keysym.sym);
            // A negative key has no counterpart in the core and is dropped.
            if (out->key < 0) return false;
            out->kind = W::KeyChange;
            out->down = e.type == SDL_KEYDOWN;
            out->repeat = e.key.repeat != 0;
            out->mods = CoreMods(e.key.keysym.mod);
            return true;
        // A touch arrives here too: SDL turns it into the left button.
        case SDL_MOUSEMOTION:
            out->kind = W::MouseMove;
            toDisplay(e.motion.x, e.motion.y, &out->x, &out->y);
            return true;
        case SDL_MOUSEBUTTONDOWN:
            out->kind = W::MouseDown;
            out->button = CoreButton(e.button.button);
            toDisplay(e.button.x, e.button.y, &out->x, &out->y);
            return true;
        // A release carries no position: x and y keep their cleared values.
        case SDL_MOUSEBUTTONUP:
            out->kind = W::MouseUp;
            out->button = CoreButton(e.button.button);
            return true;
        default:
            return false;
    }
}

}  // namespace desktop
