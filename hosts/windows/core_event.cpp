// The window procedure's events (window.cpp) as the host core's
// (hostcore/window_events.h). It sees neither <windows.h> nor the game's
// platform.h, so a test can feed it events on any machine.
#include "hostcore/hostcore.h"
#include "win32.h"

namespace windows {
namespace {

// A Windows key in the core's numbering, which is the virtual-key codes':
// only the keys the game or the host uses.
int CoreKey(int vk) {
    namespace k = hostcore::keys;
    switch (vk) {
        case k::up:
        case k::down:
        case k::left:
        case k::right:
        case k::space:
        case k::enter:
        case k::m:
        case k::p:
        case k::pause:
        case k::f11:
        case k::escape:
        case k::tab:
            return vk;
        default:
            return -1;
    }
}

}  // namespace

bool CoreEvent(const Event& e, const hostcore::ToDisplayFn& toDisplay, hostcore::WindowEvent* out) {
    using W = hostcore::WindowEvent;
    *out = W{};
    switch (e.kind) {
        case Event::Key:
            out->key = CoreKey(e.key);
            if (out->key < 0) return false;
            out->kind = W::KeyChange;
            out->down = e.down;
            out->repeat = e.repeat;
            out->mods = e.mods;
            return true;
        case Event::MouseMove:
        case Event::MouseDown:
            out->kind = e.kind == Event::MouseMove ? W::MouseMove : W::MouseDown;
            out->button = e.button;
            toDisplay(e.x, e.y, &out->x, &out->y);
            return true;
        case Event::MouseUp:
            out->kind = W::MouseUp;
            out->button = e.button;
            return true;
        case Event::Focus:
            out->kind = W::FocusChange;
            out->focused = e.focused;
            return true;
        case Event::Close:
            out->kind = W::Close;
            return true;
    }
    return false;
}

}  // namespace windows
