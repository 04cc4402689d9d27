// One scripted session fed to the host core as each windowed host feeds it:
// SDL's events through the desktop's translation (hosts/desktop/
// core_event.cpp) and the window procedure's through the Windows host's
// (hosts/windows/core_event.cpp), each into the windowed hosts' one glue
// (hostcore/windowed_host.h). Both must post the same device messages and
// ask the same of the window, so a host whose glue drifts fails here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/platform.h"
#include "game/flow/variables.h"
#include "hostcore/core.h"
#include "hostcore/placement.h"
#include "hostcore/screen.h"
#include "hostcore/windowed_host.h"
#include "hosts/desktop/core_event.h"
#include "hosts/windows/win32.h"
#include "support.h"

namespace {

using hostcore::Micros;

std::string logged;
void Log(const std::string& word) { logged += (logged.empty() ? "" : "; ") + word; }

Micros clockNow = 0;
hostcore::WindowCalls Calls() {
    return {[] { Log("[repaint]"); },
            [] { Log("[overlay]"); },
            [] { Log("[fullscreen]"); },
            [] { Log("[leave fullscreen]"); },
            [] {
                Log("[mute]");
                return false;
            },
            [] { return clockNow; },
            [](int count) { Log("[launched " + std::to_string(count) + "]"); },
            [](const std::string& line) { Log("[say " + line + "]"); }};
}

class LogHost : public hostcore::WindowedHost {
public:
    LogHost() : WindowedHost(Calls()) {}
    void Post(UINT m, WPARAM w, LPARAM l) override {
        uint32_t p = static_cast<uint32_t>(l);
        Log("post " + std::to_string(m) + " " + std::to_string(w) + " " + std::to_string(static_cast<int16_t>(p & 0xFFFF)) +
            " " + std::to_string(static_cast<int16_t>(p >> 16)));
    }
};

// One step of the session, in the terms of the keyboard and the window:
// a key by its virtual-key code, the mouse in window pixels.
struct Step {
    enum Kind { Key, Move, Down, Up, Focus, Close, Frame, Update } kind;
    int ms;
    int key = 0;  // Key: the virtual-key code; Down, Up: the button (0 left, 2 right)
    bool down = false, repeat = false;
    int x = 0, y = 0;  // Move, Down: window pixels
    bool focused = false;
    unsigned mods = 0;
};

// The window: 700 x 700, the picture at scale 2 from (110, 30).
const hostcore::Placement window = hostcore::Place(700, 700);
void ToDisplay(int wx, int wy, int* x, int* y) { hostcore::ToDisplay(window, wx, wy, x, y); }
constexpr int X(int displayX) { return 110 + 2 * displayX; }
constexpr int Y(int displayY) { return 30 + 2 * displayY; }

// The same key as SDL names it.
SDL_Keycode SdlKey(int vk) {
    switch (vk) {
        case 0x20: return SDLK_SPACE;
        case 0x0D: return SDLK_RETURN;
        case 0x09: return SDLK_TAB;
        case 0x25: return SDLK_LEFT;
        case 0x26: return SDLK_UP;
        case 0x27: return SDLK_RIGHT;
        case 0x28: return SDLK_DOWN;
        case 0x1B: return SDLK_ESCAPE;
        case 0x13: return SDLK_PAUSE;
        case 0x7A: return SDLK_F11;
        case 'M': return SDLK_m;
        case 'P': return SDLK_p;
        case 'Q': return SDLK_q;
        case '1': return SDLK_1;
        case 'N': return SDLK_n;
        default: ADD_FAILURE() << "no SDL key for " << vk; return SDLK_UNKNOWN;
    }
}

Uint16 SdlMods(unsigned mods) {
    return static_cast<Uint16>((mods & hostcore::mods::shift ? KMOD_LSHIFT : 0) | (mods & hostcore::mods::ctrl ? KMOD_LCTRL : 0) |
                               (mods & hostcore::mods::alt ? KMOD_LALT : 0));
}

// The step as the desktop's SDL event; false for the steps no event makes.
bool AsSdl(const Step& s, SDL_Event* e) {
    *e = SDL_Event{};
    switch (s.kind) {
        case Step::Key:
            e->type = s.down ? SDL_KEYDOWN : SDL_KEYUP;
            e->key.keysym.sym = SdlKey(s.key);
            e->key.keysym.mod = SdlMods(s.mods);
            e->key.repeat = s.repeat;
            return true;
        case Step::Move:
            e->type = SDL_MOUSEMOTION;
            e->motion.x = s.x;
            e->motion.y = s.y;
            return true;
        case Step::Down:
        case Step::Up:
            e->type = s.kind == Step::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e->button.button = s.key == 2 ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
            e->button.x = s.x;
            e->button.y = s.y;
            return true;
        case Step::Focus:
            e->type = SDL_WINDOWEVENT;
            e->window.event = s.focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
            return true;
        case Step::Close:
            e->type = SDL_WINDOWEVENT;
            e->window.event = SDL_WINDOWEVENT_CLOSE;
            return true;
        default:
            return false;
    }
}

// The step as the Windows window procedure's event.
bool AsWindows(const Step& s, windows::Event* e) {
    using E = windows::Event;
    switch (s.kind) {
        case Step::Key: *e = E{E::Key}; e->key = s.key, e->down = s.down, e->repeat = s.repeat, e->mods = s.mods; return true;
        case Step::Move: *e = E{E::MouseMove}; e->x = s.x, e->y = s.y; return true;
        case Step::Down: *e = E{E::MouseDown}; e->button = s.key, e->x = s.x, e->y = s.y; return true;
        case Step::Up: *e = E{E::MouseUp}; e->button = s.key; return true;
        case Step::Focus: *e = E{E::Focus}; e->focused = s.focused; return true;
        case Step::Close: *e = E{E::Close}; return true;
        default: return false;
    }
}

enum class Feeder { Desktop, Windows };

std::string Feed(const std::vector<Step>& steps, Feeder feeder) {
    hostcore::Reset();
    ResetGameVariables();
    stylusMoveX = 100;
    logged.clear();
    LogHost host;
    hostcore::Start(&host, {}, 0);
    for (const Step& s : steps) {
        clockNow = static_cast<Micros>(s.ms) * 1000;
        if (s.kind == Step::Frame) {
            Log("[frame]");
            hostcore::AfterFrame(0);
            continue;
        }
        if (s.kind == Step::Update) {
            hostcore::Update(clockNow);
            continue;
        }
        hostcore::WindowEvent core;
        bool taken = false;
        if (feeder == Feeder::Desktop) {
            SDL_Event e;
            taken = AsSdl(s, &e) && desktop::CoreEvent(e, ToDisplay, &core);
        } else {
            windows::Event e{windows::Event::Close};
            taken = AsWindows(s, &e) && windows::CoreEvent(e, ToDisplay, &core);
        }
        if (taken) hostcore::Deliver(core, clockNow);
    }
    hostcore::Reset();
    std::string out = logged;
    logged.clear();
    return out;
}

Step K(int ms, int vk, bool down, unsigned mods = 0) { return {Step::Key, ms, vk, down, false, 0, 0, false, mods}; }
Step R(int ms, int vk) { return {Step::Key, ms, vk, true, true}; }
Step M(int ms, int dx, int dy) { return {Step::Move, ms, 0, false, false, X(dx), Y(dy)}; }
Step D(int ms, int dx, int dy, int button = 0) { return {Step::Down, ms, button, true, false, X(dx), Y(dy)}; }
Step U(int ms, int button = 0) { return {Step::Up, ms, button}; }
Step F(int ms, bool focused) { return {Step::Focus, ms, 0, false, false, 0, 0, focused}; }
Step Frame(int ms) { return {Step::Frame, ms}; }
Step Tick(int ms) { return {Step::Update, ms}; }

TEST(HostCoreHosts, OneSessionPostsTheSameOnTheDesktopAndOnWindows) {
    const std::vector<Step> session = {
        F(0, true), M(10, 120, 234), D(20, 120, 234), U(30), Frame(40),  // START
        M(50, 400, -30),                                                  // off the picture: clamped
        K(60, 0x20, true), R(90, 0x20), Frame(100), K(110, 0x20, false),  // Space: button A
        K(120, 0x25, true), Tick(220), Frame(230), K(240, 0x25, false),   // Left steers
        D(250, 10, 10, 2), Frame(260), U(270, 2),                         // the right button: button A
        K(280, 'M', true), K(290, 'M', false),                            // sound
        K(300, 0x7A, true), K(310, 0x7A, false), K(320, 0x0D, true, hostcore::mods::alt), K(330, 0x0D, false),
        K(340, 0x1B, true), K(350, 0x1B, false),                          // full screen and back
        K(360, 'Q', true), K(370, 'Q', false), K(380, '1', true), K(390, 'N', true),  // neither the game's nor the host's
        K(400, 'P', true), K(410, 'P', false), D(420, 60, 60), U(430),    // pause; a click resumes, untapped
        F(440, false), F(450, true), D(460, 100, 100), U(470),            // autopause; resumed by a click
        K(480, 0x26, true), K(490, 0x26, false), Frame(500),              // a press between frames
        K(502, 0x09, true), K(503, 0x09, false), K(504, 0x0D, true), K(505, 0x0D, false), Frame(506),  // the menus' keys
        {Step::Close, 510}, {Step::Close, 520},
    };
    std::string desktop = Feed(session, Feeder::Desktop), windows = Feed(session, Feeder::Windows);
    EXPECT_EQ(desktop, windows);
    // What the session must have posted at all, so an empty pair does not pass.
    auto has = [&](const std::string& what) { return desktop.find(what) != std::string::npos; };
    EXPECT_TRUE(has("post 513 0 120 214")) << desktop;  // the tap on START, 20 above in client pixels
    EXPECT_TRUE(has("post 512 0 239 -20")) << desktop;  // the move off the picture, clamped to the corner
    EXPECT_TRUE(has("post 256 193")) << desktop;  // button A down
    for (const char* word : {"[mute]", "[fullscreen]", "[leave fullscreen]", "[repaint]", "post 16 0"})
        EXPECT_TRUE(has(word)) << word << " in " << desktop;
}

}  // namespace
