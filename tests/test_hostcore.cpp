// The host core's rules, once for every host: sequences of host events with
// their times in, the device messages posted, the host's commands and the
// pause out; the game's clock and frame pacing across a pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/flow/states.h"
#include "game/flow/variables.h"
#include "device/headless/headless.h"
#include "device/device.h"
#include "sim/sim.h"
#include "support.h"
#include "trace/trace.h"
#include "hostcore/core.h"
#include "hostcore/hostcore.h"
#include "hostcore/screen.h"
#include "sound/listener.h"
#include "output/output.h"
#include "session/writer.h"

namespace {

using hostcore::Micros;
namespace keys = hostcore::keys;

// Everything the core asked of the host, as one line of words.
class LogHost : public hostcore::Host {
public:
    std::string log;

    void Post(UINT m, WPARAM w, LPARAM l) override {
        int x = static_cast<int16_t>(LOWORD(static_cast<uint32_t>(l)));
        int y = static_cast<int16_t>(HIWORD(static_cast<uint32_t>(l))) + hostcore::clientTop;
        switch (m) {
            case WM_MOUSEMOVE: Add("move " + std::to_string(x) + " " + std::to_string(y)); break;
            case WM_LBUTTONDOWN: Add("tap " + std::to_string(x) + " " + std::to_string(y)); break;
            case WM_KEYDOWN: Add("down " + std::to_string(w)); break;
            case WM_KEYUP: Add("up " + std::to_string(w)); break;
            case WM_ACTIVATE: Add(w == WA_INACTIVE ? "activate 0" : "activate 1"); break;
            case WM_SETFOCUS: Add("focus gained"); break;
            case WM_KILLFOCUS: Add("focus lost"); break;
            case WM_CLOSE: Add("close"); break;
            default: Add("message " + std::to_string(m)); break;
        }
    }
    void PauseChanged(bool paused) override { Add(paused ? "[paused]" : "[resumed]"); }
    void DoCommand(hostcore::Command c) override {
        Add(c == hostcore::Command::ToggleFullscreen   ? "[fullscreen]"
            : c == hostcore::Command::LeaveFullscreen ? "[leave fullscreen]"
                                                      : "[mute]");
    }

    void Add(const std::string& word) { log += (log.empty() ? "" : "; ") + word; }
};

// The host Run logs to, for the steps that note something of their own.
LogHost* running = nullptr;

// One host event at a time in milliseconds.
struct Step {
    // Milliseconds from the start of the case; Run multiplies by 1000, because the core counts in
    // microseconds.
    int ms;
    std::function<void(Micros)> event;
};

std::function<void(Micros)> Down(int key, unsigned mods = 0) {
    return [=](Micros t) { hostcore::Key(key, true, false, mods, t); };
}
std::function<void(Micros)> Repeat(int key) {
    return [=](Micros t) { hostcore::Key(key, true, true, 0, t); };
}
std::function<void(Micros)> Up(int key, unsigned mods = 0) {
    return [=](Micros t) { hostcore::Key(key, false, false, mods, t); };
}
std::function<void(Micros)> Move(int x, int y) {
    return [=](Micros t) { hostcore::PointerMove(x, y, t); };
}
std::function<void(Micros)> Click(int x, int y, hostcore::Button b = hostcore::Button::Left) {
    return [=](Micros t) { hostcore::PointerDown(b, x, y, false, t); };
}
std::function<void(Micros)> RightUp() {
    return [](Micros t) { hostcore::PointerUp(hostcore::Button::Right, t); };
}
std::function<void(Micros)> Touch(int x, int y) {
    return [=](Micros t) { hostcore::PointerDown(hostcore::Button::Left, x, y, true, t); };
}
std::function<void(Micros)> Launch(bool down) {
    return [=](Micros t) { hostcore::LaunchButton(down, t); };
}
std::function<void(Micros)> Focus(bool focused) {
    return [=](Micros t) { hostcore::Focus(focused, t); };
}
std::function<void(Micros)> Pad(hostcore::PadButton b, bool down) {
    return [=](Micros t) { hostcore::Pad(b, down, t); };
}
std::function<void(Micros)> Stick(double x, double y) {
    return [=](Micros) { hostcore::PadStick(x, y); };
}
std::function<void(Micros)> Update() {
    return [](Micros t) { hostcore::Update(t); };
}
std::function<void(Micros)> Close() {
    return [](Micros now) { hostcore::CloseRequested(now); };
}
// A frame of the game has run and shows this screen.
std::function<void(Micros)> Screen(int state, int dialog = 0) {
    return [=](Micros) {
        running->Add("[frame]");
        gameState = state;
        quitDialog = dialog;
        hostcore::AfterFrame(0);
    };
}
// A frame of the game has run (what the device's frame hook calls).
std::function<void(Micros)> Frame() {
    return [](Micros) {
        running->Add("[frame]");
        hostcore::AfterFrame(0);
    };
}

// The string in posted is the whole expected log, compared exactly, so a message too many fails a
// case just as a missing one does. The two flags at the end can be left out where a case neither
// ends paused nor turns autopause off.
struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string posted;
    bool pausedAtEnd = false;
    bool autopause = true;
};

// Runs the steps on a fresh core with the game's stylus at x 100.
std::string Run(const Case& c, bool* paused) {
    hostcore::Reset();
    ResetGameVariables();
    stylusMoveX = 100;
    LogHost log;
    running = &log;
    hostcore::Settings s;
    s.autopause = c.autopause;
    hostcore::Start(&log, s, 0);
    for (const Step& step : c.steps) step.event(static_cast<Micros>(step.ms) * 1000);
    *paused = hostcore::Paused();
    hostcore::Reset();
    running = nullptr;
    return log.log;
}

void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        bool paused = false;
        EXPECT_EQ(Run(c, &paused), c.posted) << c.name;
        EXPECT_EQ(paused, c.pausedAtEnd) << c.name;
    }
}

using PB = hostcore::PadButton;

TEST(HostCore, KeysMapToTheDevicesKeysAndTheHostsCommands) {
    Check({
        {"arrows are the device's arrows", {{0, Down(keys::up)}, {3, Frame()}, {5, Up(keys::up)}, {6, Down(keys::down)}},
         "down 38; [frame]; up 38; down 40"},
        {"Space and Enter are button A", {{0, Down(keys::space)}, {1, Frame()}, {1, Up(keys::space)}, {2, Down(keys::enter)}},
         "down 193; [frame]; up 193; down 193"},
        {"auto-repeat writes key-down again", {{0, Down(keys::up)}, {30, Repeat(keys::up)}, {40, Frame()}, {60, Up(keys::up)}},
         "down 38; down 38; [frame]; up 38"},
        {"a key-up without its key-down is nothing", {{0, Up(keys::up)}}, ""},
        {"two keys hold button A until both are up",
         {{0, Down(keys::space)}, {1, Down(keys::enter)}, {1, Frame()}, {2, Up(keys::space)}, {3, Up(keys::enter)}},
         "down 193; down 193; [frame]; up 193"},
        {"the launch button holds button A with the keys",
         {{0, Launch(true)}, {1, Down(keys::space)}, {1, Frame()}, {2, Launch(false)}, {3, Up(keys::space)}},
         "down 193; down 193; [frame]; up 193"},
        {"keys the game has no use for", {{0, Down(0x41)}, {1, Down(0x70)}, {2, Up(0x41)}}, ""},
        {"Escape only leaves full screen, once per press, and never reaches the game",
         {{0, Down(keys::escape)}, {30, Repeat(keys::escape)}, {40, Up(keys::escape)}}, "[leave fullscreen]"},
        {"M switches the sound, once per press", {{0, Down(keys::m)}, {30, Repeat(keys::m)}, {40, Up(keys::m)}}, "[mute]"},
        {"F11 and Alt+Enter switch full screen; that Enter is not button A",
         {{0, Down(keys::f11)}, {1, Up(keys::f11)}, {2, Down(keys::enter, hostcore::mods::alt)},
          {3, Repeat(keys::enter)}, {4, Up(keys::enter)}, {5, Down(keys::enter)}},
         "[fullscreen]; [fullscreen]; down 193"},
        {"with Ctrl or a system key a key is the host's shortcut",
         {{0, Down(keys::up, hostcore::mods::ctrl)}, {1, Down(keys::m, hostcore::mods::meta)}, {2, Up(keys::up)}}, ""},
        {"a key held before Ctrl went down is still let go",
         {{0, Down(keys::up)}, {0, Frame()}, {1, Up(keys::up, hostcore::mods::ctrl)}}, "down 38; [frame]; up 38"},
        {"Shift changes nothing", {{0, Down(keys::space, hostcore::mods::shift)}}, "down 193"},
        {"the right mouse button holds button A, not a tap",
         {{0, Click(50, 60, hostcore::Button::Right)}, {5, Frame()}, {9, RightUp()}, {10, RightUp()}},
         "down 193; [frame]; up 193"},
        {"close is sent once", {{0, Close()}, {1, Close()}}, "close"},
        // A press shorter than a frame: the game's next frame must see it.
        {"a key pressed and let go between frames is held for the next one",
         {{0, Down(keys::up)}, {1, Up(keys::up)}, {2, Frame()}, {3, Frame()}}, "down 38; [frame]; up 38; [frame]"},
        {"so is button A from a key, the right button, the launch button and the pad's B",
         {{0, Down(keys::space)}, {1, Up(keys::space)}, {2, Frame()}, {3, Click(5, 5, hostcore::Button::Right)},
          {4, RightUp()}, {5, Frame()}, {6, Launch(true)}, {7, Launch(false)}, {8, Frame()}, {9, Pad(PB::B, true)},
          {10, Pad(PB::B, false)}, {11, Frame()}},
         "down 193; [frame]; up 193; down 193; [frame]; up 193; down 193; [frame]; up 193; down 193; [frame]; up 193"},
        {"pressed again before the frame, the key is simply held",
         {{0, Down(keys::up)}, {1, Up(keys::up)}, {2, Down(keys::up)}, {3, Frame()}, {4, Frame()}}, "down 38; down 38; [frame]; [frame]"},
    });
}

// A host that keeps posts back until its clock reaches them (the page): a
// frame due before a quick press may run after the press came in, before it
// reaches the device. That frame saw nothing, so the release waits for the
// frame after the press got there.
class LaterHost : public LogHost {
public:
    std::vector<std::pair<UINT, WPARAM>> held;
    void Post(UINT m, WPARAM w, LPARAM l) override {
        held.push_back({m, w});
        LogHost::Post(m, w, l);
    }
    bool PostsLater() const override { return true; }
    void Deliver() {
        for (const auto& [m, w] : held) hostcore::Delivered(m, w);
        if (!held.empty()) Add("[delivered]");
        held.clear();
    }
};

TEST(HostCore, APressThatReachesTheDeviceLateIsHeldForTheFrameAfterIt) {
    struct {
        const char* name;
        bool pause;  // the game is paused before the press is delivered
        const char* posted;
    } cases[] = {
        {"a frame before the press arrives, then the frame after it", false,
         "down 38; [frame]; [delivered]; [frame]; up 38; [delivered]; [frame]"},
        {"a pause lets go at once: no frame follows to hold it for", true,
         "down 38; [frame]; up 38; [paused]; [delivered]"},
    };
    for (const auto& c : cases) {
        hostcore::Reset();
        ResetGameVariables();
        LaterHost host;
        running = &host;
        hostcore::Start(&host, {}, 0);
        hostcore::Key(keys::up, true, false, 0, 1000);
        hostcore::Key(keys::up, false, false, 0, 2000);
        host.Add("[frame]");
        hostcore::AfterFrame(0);  // due before the press, run after it came in
        if (c.pause) {
            hostcore::Pause(3000);
        } else {
            host.Deliver();
            host.Add("[frame]");
            hostcore::AfterFrame(0);
        }
        host.Deliver();
        if (!c.pause) {
            host.Add("[frame]");
            hostcore::AfterFrame(0);
        }
        EXPECT_EQ(host.log, c.posted) << c.name;
        hostcore::Reset();
        running = nullptr;
    }
}

// Whether a key was the game's or the host's: a page keeps the browser from
// acting on those (scrolling on Space, its own F11) and leaves it the rest.
TEST(HostCore, KeysTheCoreUsesAndKeysItLeaves) {
    // The result depends on the key and its modifiers, not on whether the game got a message: the
    // release of Space counts as used although this fresh core saw no press, which would post
    // nothing.
    struct {
        const char* name;
        int key;
        bool down;
        unsigned mods;
        bool used;
    } cases[] = {
        {"Space", keys::space, true, 0, true},          {"its release", keys::space, false, 0, true},
        {"P", keys::p, true, 0, true},                  {"M", keys::m, true, 0, true},
        {"F11", keys::f11, true, 0, true},              {"Alt+Enter", keys::enter, true, hostcore::mods::alt, true},
        {"Ctrl+R", 0x52, true, hostcore::mods::ctrl, false}, {"Ctrl+Up", keys::up, true, hostcore::mods::ctrl, false},
        {"Tab", 0x09, true, 0, false},                  {"A letter", 0x41, true, 0, false},
    };
    for (const auto& c : cases) {
        // A fresh core for each case, because P pauses it and the cases after it would otherwise
        // run on a paused game.
        hostcore::Reset();
        LogHost log;
        hostcore::Start(&log, {}, 0);
        EXPECT_EQ(hostcore::Key(c.key, c.down, false, c.mods, 0), c.used) << c.name;
    }
    hostcore::Reset();
}

// The input that resumes is used up by doing so: it posts nothing to the game, and neither does
// its release. The next press works as usual.
TEST(HostCore, PauseHoldsTheGameAndAClickResumesWithoutATap) {
    // Held keys are let go while the game can still receive it, so their key-ups come before
    // [paused], button A first and then the arrow. The player's real release afterwards finds
    // nothing held and posts nothing. A touch posts a move before its tap, since no pointer motion
    // came before it to bring the stylus there.
    Check({
        {"P pauses and resumes", {{0, Down(keys::p)}, {1, Up(keys::p)}, {9, Down(keys::p)}}, "[paused]; [resumed]"},
        {"the Pause key, once per press", {{0, Down(keys::pause)}, {20, Repeat(keys::pause)}}, "[paused]", true},
        {"held keys are let go before the pause",
         {{0, Down(keys::up)}, {1, Down(keys::space)}, {2, Down(keys::p)}, {3, Up(keys::up)}}, "down 38; down 193; up 193; up 38; [paused]",
         true},
        {"no key, move or tap reaches a paused game",
         {{0, Down(keys::p)}, {1, Down(keys::up)}, {2, Move(10, 20)}, {3, Pad(PB::B, true)}, {4, Pad(PB::Right, true)},
          {100, Update()}},
         "[paused]", true},
        {"a click resumes and is not a tap", {{0, Down(keys::p)}, {5, Click(50, 60)}, {6, Click(50, 60)}},
         "[paused]; [resumed]; tap 50 60"},
        {"the middle button neither resumes nor taps", {{0, Down(keys::p)}, {5, Click(50, 60, hostcore::Button::Middle)}},
         "[paused]", true},
        {"the right button resumes without holding button A",
         {{0, Down(keys::p)}, {5, Click(50, 60, hostcore::Button::Right)}, {6, RightUp()}}, "[paused]; [resumed]"},
        {"a touch resumes; the next moves the stylus, then taps",
         {{0, Down(keys::p)}, {5, Touch(50, 60)}, {6, Touch(70, 80)}}, "[paused]; [resumed]; move 70 80; tap 70 80"},
        {"the launch button resumes without launching",
         {{0, Down(keys::p)}, {5, Launch(true)}, {6, Launch(false)}, {7, Launch(true)}}, "[paused]; [resumed]; down 193"},
        {"gamepad Start pauses, A resumes without a tap",
         {{0, Pad(PB::Start, true)}, {1, Pad(PB::Start, false)}, {5, Pad(PB::A, true)}}, "[paused]; [resumed]"},
        {"the host's keys still work while paused", {{0, Down(keys::p)}, {1, Down(keys::m)}, {2, Down(keys::f11)}},
         "[paused]; [mute]; [fullscreen]", true},
    });
}

// The menus by keyboard: the game sees a tap at the middle of the button in
// focus (display pixels here), and nothing of the keys that moved it.
TEST(HostCore, KeyboardWorksTheMenusWithTabTheArrowsAndEnter) {
    constexpr int tab = keys::tab;
    Check({
        {"Tab then Enter taps START", {{0, Screen(TitleState)}, {1, Down(tab)}, {2, Down(keys::enter)}}, "[frame]; tap 121 234"},
        {"the first arrow shows the focus, the next moves it; Space taps",
         {{0, Screen(TitleState)}, {1, Down(keys::down)}, {2, Down(keys::down)}, {3, Down(keys::space)}}, "[frame]; tap 121 251"},
        {"the arrows wrap round", {{0, Screen(TitleState)}, {1, Down(keys::right)}, {2, Down(keys::left)}, {3, Down(keys::space)}},
         "[frame]; tap 121 268"},
        {"Up first is the last button", {{0, Screen(TitleState)}, {1, Down(keys::up)}, {2, Down(keys::enter)}},
         "[frame]; tap 121 268"},
        {"Shift+Tab goes back and wraps nowhere", {{0, Screen(TitleState)}, {1, Down(tab, hostcore::mods::shift)},
                                                   {2, Down(tab, hostcore::mods::shift)}, {3, Down(keys::enter)}},
         "[frame]; tap 121 251"},
        {"without a focus Enter is button A", {{0, Screen(TitleState)}, {1, Down(keys::enter)}}, "[frame]; down 193"},
        {"the option screen's fourth button is CONTINUE",
         {{0, Screen(OptionState)}, {1, Down(tab)}, {2, Down(tab)}, {3, Down(tab)}, {4, Down(tab)}, {5, Down(keys::enter)}},
         "[frame]; tap 120 212"},
        {"Tab past the last button leaves the game and the focus",
         {{0, Screen(TitleState)}, {1, Down(tab)}, {2, Down(tab)}, {3, Down(tab)}, {4, Down(tab)}, {5, Down(keys::enter)}},
         "[frame]; down 193"},
        {"the mouse takes the focus away", {{0, Screen(TitleState)}, {1, Down(tab)}, {2, Move(10, 10)}, {3, Down(keys::enter)}},
         "[frame]; move 10 10; down 193"},
        {"into the next menu the focus goes on, on its first button",
         {{0, Screen(TitleState)}, {1, Down(tab)}, {2, Down(keys::down)}, {3, Down(keys::enter)}, {4, Screen(OptionState)},
          {5, Down(keys::enter)}},
         "[frame]; tap 121 251; [frame]; tap 128 117"},
        {"in play the keys are the game's again",
         {{0, Screen(TitleState)}, {1, Down(tab)}, {2, Screen(PlayState)}, {3, Down(keys::up)}, {4, Down(keys::enter)}},
         "[frame]; [frame]; down 38; down 193"},
        {"a paused menu takes no keys",
         {{0, Screen(TitleState)}, {1, Down(keys::p)}, {2, Down(tab)}, {3, Down(keys::down)}}, "[frame]; [paused]", true},
        // In play the arrows steer and Space launches: Tab and Enter alone work the focus.
        {"in play Tab reaches the quit icon, the arrows and Space stay the game's, Enter taps it",
         {{0, Screen(PlayState)}, {1, Down(tab)}, {2, Down(keys::left)}, {3, Down(keys::space)}, {4, Down(keys::enter)}},
         "[frame]; down 37; down 193; tap 26 275"},
        {"the dialog's focus starts on YES",
         {{0, Screen(PlayState)}, {1, Down(tab)}, {2, Down(keys::enter)}, {3, Screen(PlayState, 1)}, {4, Down(keys::enter)}},
         "[frame]; tap 26 275; [frame]; tap 75 180"},
        {"Tab goes on to NO; the dialog closed, Enter launches again",
         {{0, Screen(PlayState)}, {1, Down(tab)}, {2, Down(keys::enter)}, {3, Screen(PlayState, 1)}, {4, Down(tab)},
          {5, Down(keys::enter)}, {6, Screen(PlayState)}, {7, Down(keys::enter)}},
         "[frame]; tap 26 275; [frame]; tap 145 180; [frame]; down 193"},
        {"Tab past the quit icon leaves the game", {{0, Screen(PlayState)}, {1, Down(tab)}, {2, Down(tab)}, {3, Down(keys::enter)}},
         "[frame]; down 193"},
    });
    // What the host draws: a frame around the artwork of the button in focus.
    hostcore::Reset();
    LogHost log;
    running = &log;
    hostcore::Start(&log, {}, 0);
    Screen(TitleState)(0);
    EXPECT_FALSE(hostcore::CurrentOverlay().focus);
    EXPECT_TRUE(hostcore::Key(keys::tab, true, false, 0, 0));
    hostcore::Overlay o = hostcore::CurrentOverlay();
    ASSERT_TRUE(o.focus);
    EXPECT_EQ(std::string(o.focusName), "START");
    EXPECT_EQ(std::vector<int>({o.focusLeft, o.focusTop, o.focusRight, o.focusBottom}), std::vector<int>({89, 229, 154, 239}));
    EXPECT_TRUE(hostcore::Key(keys::tab, true, false, 0, 0));
    EXPECT_TRUE(hostcore::Key(keys::tab, true, false, 0, 0));
    EXPECT_FALSE(hostcore::Key(keys::tab, true, false, 0, 0)) << "Tab past EXIT is the page's, to reach its own controls";
    EXPECT_FALSE(hostcore::CurrentOverlay().focus);
    hostcore::Reset();
    running = nullptr;
}

// The order is fixed: key-ups first, while the game still has the focus, then the deactivation,
// the focus loss and last the pause. Getting the focus back posts its messages but does not
// resume; that takes a separate input.
TEST(HostCore, FocusLossLetsKeysGoAndPauses) {
    // With autopause off the keys are still let go, since their releases might go to another
    // window. The core keeps taking input after that, so a press that arrives without the focus is
    // posted.
    Check({
        {"keys go, then the focus; then the pause",
         {{0, Down(keys::right)}, {1, Focus(false)}}, "down 39; up 39; activate 0; focus lost; [paused]", true},
        {"the focus returns, activation first; the pause stays",
         {{0, Focus(false)}, {10, Focus(true)}}, "activate 0; focus lost; [paused]; activate 1; focus gained", true},
        {"without autopause the game plays on, its keys let go",
         {{0, Down(keys::up)}, {1, Focus(false)}, {2, Down(keys::up)}}, "down 38; up 38; activate 0; focus lost; down 38", false,
         false},
        {"focus messages reach a paused game",
         {{0, Down(keys::p)}, {1, Focus(false)}, {2, Focus(true)}}, "[paused]; activate 0; focus lost; activate 1; focus gained",
         true},
    });
}

TEST(HostCore, KeyboardSteeringRampsAlongThePaddlesLineWithOneCap) {
    Check({
        // 0.1 s at 120 + 600 * 0.1 = 180 px/s: 18 pixels from the game's stylus x.
        {"Right from where the game saw the stylus", {{0, Down(keys::right)}, {100, Update()}}, "down 39; move 118 257"},
        // Each step is at most 0.1 s: 0.3 s later the speed is 360, the step 36.
        {"a long stall moves a tenth of a second's worth",
         {{0, Down(keys::right)}, {100, Update()}, {400, Update()}}, "down 39; move 118 257; move 154 257"},
        {"the left edge stops the steering",
         {{0, Down(keys::left)}, {100, Update()}, {200, Update()}, {300, Update()}, {400, Update()}, {500, Update()},
          {600, Update()}},
         "down 37; move 82 257; move 58 257; move 28 257; move 0 257"},
        // Held for a second the ramp would be at 720: the step is 0.1 s at 420.
        {"the speed tops out at 420",
         {{0, Down(keys::left)}, {100, Update()}, {1000, Update()}}, "down 37; move 82 257; move 40 257"},
        {"a step that moves no whole pixel sends nothing", {{0, Down(keys::right)}, {5, Update()}, {10, Update()}},
         "down 39; move 101 257"},
        {"the step counts from the key's press, not from the last update",
         {{0, Update()}, {90, Down(keys::right)}, {100, Update()}}, "down 39; move 101 257"},
        {"both held stand still; letting one go steers the other way afresh",
         {{0, Down(keys::right)}, {50, Down(keys::left)}, {60, Update()}, {60, Frame()}, {100, Up(keys::right)}, {200, Update()}},
         "down 39; down 37; [frame]; up 39; move 82 257"},
        {"released keys stop", {{0, Down(keys::right)}, {100, Up(keys::right)}, {200, Update()}, {201, Frame()}},
         "down 39; [frame]; up 39"},
        {"a pause ends the steering", {{0, Down(keys::right)}, {10, Down(keys::p)}, {20, Down(keys::p)}, {200, Update()}},
         "down 39; up 39; [paused]; [resumed]"},
        {"the right edge", {{0, Down(keys::right)}, {100, Move(230, 100)}}, "down 39; move 230 100"},
    });
}

TEST(HostCore, GamepadCursorMovesTapsAndLaunches) {
    Check({
        // The cursor starts at the last stylus; a full push is 400 px/s.
        {"the stick moves the cursor from the stylus",
         {{0, Move(60, 100)}, {0, Stick(1, 0)}, {0, Update()}, {50, Update()}}, "move 60 100; move 80 100"},
        {"the dead zone", {{0, Stick(0.25, -0.2)}, {0, Update()}, {100, Update()}}, ""},
        // Half way past the dead zone: a quarter of the top speed.
        {"the speed grows with the square of the push",
         {{0, Stick(-0.625, 0)}, {0, Update()}, {100, Update()}}, "move 110 160"},
        {"without a stylus the cursor starts at the centre; A taps there",
         {{0, Pad(PB::A, true)}, {1, Pad(PB::A, false)}}, "tap 120 160"},
        {"the d-pad ramps like the keys",
         {{0, Move(60, 100)}, {0, Pad(PB::Down, true)}, {100, Update()}}, "move 60 100; move 60 118"},
        // The ramp runs from the first press: at 0.2 s both axes move 24.
        {"a second direction joins the first one's ramp",
         {{0, Move(60, 100)}, {0, Pad(PB::Down, true)}, {100, Update()}, {150, Pad(PB::Right, true)}, {200, Update()}},
         "move 60 100; move 60 118; move 84 142"},
        {"a d-pad press during a pause is not held after it",
         {{0, Move(60, 100)}, {10, Down(keys::p)}, {20, Pad(PB::Right, true)}, {30, Down(keys::p)}, {200, Update()}},
         "move 60 100; [paused]; [resumed]"},
        // The stick's deflection stays through a pause, but the pause is not made up.
        {"the stick counts from the resume",
         {{0, Move(60, 100)}, {0, Stick(1, 0)}, {0, Update()}, {10, Down(keys::p)}, {1000, Down(keys::p)}, {1000, Update()},
          {1050, Update()}},
         "move 60 100; [paused]; [resumed]; move 80 100"},
        {"B is button A", {{0, Pad(PB::B, true)}, {5, Frame()}, {9, Pad(PB::B, false)}}, "down 193; [frame]; up 193"},
        {"unplugged, what the pads held is let go",
         {{0, Pad(PB::B, true)}, {0, Pad(PB::Right, true)}, {0, Stick(1, 1)}, {0, Frame()},
          {1, [](Micros) { hostcore::PadsGone(); }}, {100, Update()}},
         "down 193; [frame]; up 193"},
        {"the cursor stops at the screen's edges",
         {{0, Move(230, 310)}, {0, Stick(1, 1)}, {0, Update()}, {100, Update()}, {200, Update()}}, "move 230 310; move 239 319"},
    });
}

TEST(HostCore, OverlayShowsThePauseAndTheCursor) {
    hostcore::Reset();
    LogHost log;
    hostcore::Start(&log, {}, 0);
    EXPECT_FALSE(hostcore::CurrentOverlay().paused);
    EXPECT_FALSE(hostcore::CurrentOverlay().cursor);
    hostcore::PointerMove(30, 40, 0);
    hostcore::PadStick(1, 0);
    hostcore::Update(0);
    // 0.1 s of full push at 400 px/s is 40 pixels, which takes the cursor from 30 to 70 and leaves
    // y alone.
    hostcore::Update(100000);
    hostcore::Overlay o = hostcore::CurrentOverlay();
    EXPECT_TRUE(o.cursor);
    EXPECT_EQ(o.cursorX, 70);
    EXPECT_EQ(o.cursorY, 40);
    // The stick is still pushed, so the core reports that something is in motion.
    EXPECT_TRUE(hostcore::Moving());
    // The mouse takes over: the cursor no longer shows the stylus.
    hostcore::PointerMove(31, 40, 100000);
    EXPECT_FALSE(hostcore::CurrentOverlay().cursor);
    hostcore::Pause(100000);
    EXPECT_TRUE(hostcore::CurrentOverlay().paused);
    EXPECT_STREQ(hostcore::CurrentOverlay().pauseTitle, "PAUSED");
    // Drops the core's pointer to the local log before the test returns.
    hostcore::Reset();
}

// The game's clock and the pacing query across a pause: a step of time
// (milliseconds), then what the core answers.
struct ClockStep {
    // The event is applied first, and then both answers are checked at that same time, so tick and
    // untilFrame describe the state just after it.
    int ms;
    enum { Nothing, Pause, Resume, FrameStarts } event;
    DWORD tick;
    // In microseconds, unlike the two fields in milliseconds above.
    Micros untilFrame;  // -1: none while paused
};

TEST(HostCore, TheClockStandsWhilePausedAndThePauseIsNotMadeUp) {
    struct ClockCase {
        const char* name;
        uint32_t frameInterval, deviceFrameMs;
        std::vector<ClockStep> steps;
    };
    const std::vector<ClockCase> cases = {
        {"Easy: strictly more than 25 ms",
         25, 8,
         {{0, ClockStep::FrameStarts, 0, 26000}, {10, ClockStep::Nothing, 10, 16000}, {26, ClockStep::Nothing, 26, 0}}},
        {"Hard at the device's speed", 0, 8, {{0, ClockStep::FrameStarts, 0, 8000}, {7, ClockStep::Nothing, 7, 1000}}},
        {"Hard by the bare rule", 0, 0, {{0, ClockStep::FrameStarts, 0, 1000}, {1, ClockStep::Nothing, 1, 0}}},
        {"the wait ends on the millisecond the frame is due",
         25, 8, {{0, ClockStep::FrameStarts, 0, 26000}}},
        {"paused: no frame is due and the clock stands at the last frame's start",
         0, 8,
         {{100, ClockStep::FrameStarts, 100, 8000},
          {105, ClockStep::Pause, 100, -1},
          {5000, ClockStep::Nothing, 100, -1},
          // The clock goes on from where it was when paused: 4.895 s left out.
          {5003, ClockStep::Resume, 105, 3000},
          {5010, ClockStep::Nothing, 112, 0}}},
        // Each paused stretch is left out, not only the last: 100 + 300 ms.
        {"two pauses",
         0, 8,
         {{50, ClockStep::FrameStarts, 50, 8000},
          {100, ClockStep::Pause, 50, -1},
          {200, ClockStep::Resume, 100, 0},
          {250, ClockStep::FrameStarts, 150, 8000},
          {300, ClockStep::Pause, 150, -1},
          {600, ClockStep::Resume, 200, 0},
          {700, ClockStep::Nothing, 300, 0}}},
    };
    for (const ClockCase& c : cases) {
        hostcore::Reset();
        ResetGameVariables();
        frameInterval = c.frameInterval;
        LogHost log;
        hostcore::Settings s;
        s.deviceFrameMs = c.deviceFrameMs;
        hostcore::Start(&log, s, 0);
        for (const ClockStep& step : c.steps) {
            Micros t = static_cast<Micros>(step.ms) * 1000;
            if (step.event == ClockStep::Pause) hostcore::Pause(t);
            if (step.event == ClockStep::Resume) hostcore::Resume(t);
            if (step.event == ClockStep::FrameStarts) lastTick = hostcore::GameTick(t);
            EXPECT_EQ(hostcore::GameTick(t), step.tick) << c.name << " at " << step.ms;
            EXPECT_EQ(hostcore::UntilNextFrame(t), step.untilFrame) << c.name << " at " << step.ms;
        }
    }
    // Part of a millisecond: the wait ends at the next whole tick that is due.
    hostcore::Reset();
    ResetGameVariables();
    frameInterval = 25;
    LogHost log;
    hostcore::Start(&log, {}, 0);
    EXPECT_EQ(hostcore::UntilNextFrame(25400), 600);
    hostcore::Reset();
}

// A whole session through the core on the headless game: host events at
// host times, the host's clock the core's game clock, the frame listeners
// in their order after the recorder; no frame runs while paused, and the
// recording replays frame for frame.
struct Session {
    // Points at the test's own list, which has to outlive the WinMain call. The state is at
    // namespace scope because the poll hook and the frame listeners capture nothing.
    const std::vector<Step>* steps = nullptr;
    size_t next = 0;
    Micros now = 0;
    // The tick the last poll handed to the headless host. A different value at the next poll means
    // an idle pass has gone by.
    DWORD setTick = 0;
    std::vector<std::string> order, trace;
    std::string recorded;
    uint32_t frames = 0;
    std::vector<std::pair<uint32_t, uint32_t>> pauses;  // frames run when each pause began and ended
} session;

void SessionPoll() {
    // An idle pass moved the headless clock on: a millisecond of host time.
    if (headless::Tick() != session.setTick) session.now += 1000;
    const auto& steps = *session.steps;
    while (session.next < steps.size() && static_cast<Micros>(steps[session.next].ms) * 1000 <= session.now) {
        bool was = hostcore::Paused();
        steps[session.next++].event(session.now);
        if (!was && hostcore::Paused()) session.pauses.push_back({session.frames, 0});
        if (was && !hostcore::Paused()) session.pauses.back().second = session.frames;
    }
    hostcore::Update(session.now);
    // The idle pass that follows adds the millisecond back, so the frame
    // test reads the core's clock.
    session.setTick = hostcore::GameTick(session.now) - 1;
    headless::SetTick(session.setTick);
}

// Cuts the tick field together with the comma after it, so that frames are compared by their other
// values. The line must contain the field with something following it, or the two positions found
// here would not be valid.
std::string WithoutTick(const std::string& line) {
    size_t at = line.find("\"tick\":");
    size_t end = line.find(',', at);
    return line.substr(0, at) + line.substr(end + 1);
}

TEST(HostCore, SessionThroughTheCoreReplaysFrameForFrame) {
    using hostcore::PadButton;
    const std::vector<Step> steps = {
        {0, Focus(true)},
        {0, Move(120, 160)},
        {200, Click(120, 234)},  // START
        {1500, Down(keys::space)},
        {1700, Up(keys::space)},
        {1800, Down(keys::right)},
        {2100, Up(keys::right)},
        {2200, Down(keys::up)},
        {2300, Down(keys::p)},  // lets Up go, then pauses
        {2301, Up(keys::p)},
        {3300, Click(10, 10)},  // resumes without a tap
        {3400, Down(keys::left)},
        {3600, Up(keys::left)},
        {4000, Focus(false)},  // autopause
        {4500, Focus(true)},
        {4800, Pad(PadButton::A, true)},  // resumes without a tap
        {5000, Close()},
    };
    FreshProcess();
    hostcore::Reset();
    session = Session{};
    session.steps = &steps;
    hostcore::AddFrameListener([](DWORD tick) {
        ++session.frames;
        session.order.push_back("trace");
        session.trace.push_back(TraceLine(session.frames, tick, true));
    });
    hostcore::AddFrameListener([](DWORD) {
        session.order.push_back("after");
        if (hostcore::Paused()) ADD_FAILURE() << "a frame ran while paused";
    });
    hostcore::Start(nullptr, {}, 0);
    hostcore::StartRecording([](const std::string& text) { session.recorded += text; });
    device::SetPollHook(SessionPoll);
    EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, SW_SHOW), 0);
    device::SetPollHook(nullptr);
    hostcore::Stop();
    hostcore::Reset();

    ASSERT_GT(session.frames, 100u);
    EXPECT_EQ(session.order[0], "trace");
    EXPECT_EQ(session.order[1], "after");
    ASSERT_EQ(session.pauses.size(), 2u);
    for (const auto& p : session.pauses) EXPECT_EQ(p.first, p.second) << "frames ran while paused";
    const std::string& text = session.recorded;
    EXPECT_NE(text.find("keyup 38\n"), std::string::npos) << text;  // let go by the pause
    // Only START was a tap: the resuming click and A were not passed on.
    EXPECT_EQ(text.find("tap "), text.rfind("tap ")) << text;

    SimOptions options;
    options.root = TempFolder();
    SimRun run = RunScriptText(text, "recording", options);
    ASSERT_EQ(run.frames.size(), session.trace.size()) << text;
    for (size_t i = 0; i < run.frames.size(); ++i)
        ASSERT_EQ(WithoutTick(run.frames[i]), WithoutTick(session.trace[i])) << "frame " << i + 1;
    // The keys steered: the stylus took many places along the paddle's line.
    std::set<std::string> places;
    for (const std::string& line : session.trace) places.insert(TraceValue(line, "stylusMoveX"));
    EXPECT_GT(places.size(), 10u);
}

// ---- run-ahead

// A session through the core as above, with run-ahead: what the game
// computed (recording, trace, sounds, progress file), what the display held
// when each frame's run-ahead was done, and what the file service did while
// frames ran ahead.
struct AheadRun {
    std::string recorded, progress;
    std::vector<std::string> trace, sounds, shown;
    int aheadFileSteps = 0;
};
AheadRun* aheadRun = nullptr;
sound::Listener aheadListener;
bool aheadFrameSeen = false;

AheadRun RunWithRunAhead(const std::vector<Step>& steps, int runAhead) {
    AheadRun r;
    aheadRun = &r;
    std::string root = FreshProcess();
    hostcore::Reset();
    session = Session{};
    session.steps = &steps;
    hostcore::AddFrameListener([](DWORD tick) {
        ++session.frames;
        aheadRun->trace.push_back(TraceLine(session.frames, tick, true));
        sound::Heard h = aheadListener.AfterFrame();
        aheadRun->sounds.push_back(std::to_string(h.events) + " " + std::to_string(h.brickColour));
        aheadFrameSeen = true;
    });
    aheadListener.Start();
    // The steps of a save, which reading never takes.
    output::SetFileStepHook([](const char* step) {
        static const std::set<std::string> saving = {"create", "write", "sync", "rename", "syncdir"};
        if (hostcore::RunningAhead() && saving.count(step)) ++aheadRun->aheadFileSteps;
        return 0;
    });
    hostcore::Settings settings;
    settings.runAhead = runAhead;
    hostcore::Start(nullptr, settings, 0);
    hostcore::StartRecording([](const std::string& text) { aheadRun->recorded += text; });
    // At the poll after a frame its run-ahead is done: the display shows
    // what the player would see.
    device::SetPollHook([] {
        if (aheadFrameSeen) {
            char hex[17];
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(DisplayPixelHash()));
            aheadRun->shown.resize(session.frames);
            aheadRun->shown.back() = hex;
            aheadFrameSeen = false;
        }
        SessionPoll();
    });
    EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, SW_SHOW), 0);
    device::SetPollHook(nullptr);
    output::SetFileStepHook(nullptr);
    hostcore::Stop();
    hostcore::Reset();
    r.progress = ReadFileBytes(root + "/dazED.dat");
    aheadRun = nullptr;
    return r;
}

// The recording without its note of run-ahead.
std::string WithoutRunAheadNote(const std::string& text) {
    size_t at = text.find("# run-ahead: ");
    if (at == std::string::npos) return text;
    return text.substr(0, at) + text.substr(text.find('\n', at) + 1);
}

// The frames after which each message of a recording came.
std::vector<uint64_t> MessageFrames(const std::string& text) {
    std::vector<uint64_t> at;
    uint64_t frames = 0;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        std::string line = text.substr(from, end - from);
        from = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("frames ", 0) == 0)
            frames += std::stoull(line.substr(7));
        else
            at.push_back(frames);
    }
    return at;
}

// Play, then the quit dialog left to count down: its run-out returns to the
// title and saves, which a frame run ahead reaches one frame before the game.
const std::vector<Step> aheadSteps = {
    {0, Focus(true)},
    {0, Move(120, 160)},
    {200, Click(120, 234)},  // START
    {1500, Move(60, 290)},
    {1600, Move(150, 290)},
    {1700, Down(keys::space)},
    {1800, Up(keys::space)},
    {1900, Move(90, 290)},
    {2300, Click(26, 275)},  // the quit icon: the dialog opens and counts down
    {15500, Close()},
};

TEST(HostCore, RunAheadChangesNothingTheGameComputes) {
    AheadRun off = RunWithRunAhead(aheadSteps, 0);
    ASSERT_GT(off.trace.size(), 500u);
    EXPECT_EQ(off.recorded.find("# run-ahead"), std::string::npos);
    EXPECT_FALSE(off.progress.empty()) << "the countdown's run-out saves";
    for (int n : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "run-ahead " << n);
        AheadRun on = RunWithRunAhead(aheadSteps, n);
        EXPECT_NE(on.recorded.find("# run-ahead: the picture led the game by " + std::to_string(n) + " frame"),
                  std::string::npos);
        EXPECT_EQ(WithoutRunAheadNote(on.recorded), off.recorded) << "the recording, but for its note";
        ASSERT_EQ(on.trace.size(), off.trace.size());
        for (size_t i = 0; i < on.trace.size(); ++i) ASSERT_EQ(on.trace[i], off.trace[i]) << "frame " << i + 1;
        EXPECT_EQ(on.sounds, off.sounds) << "the sounds are the real frames' only";
        EXPECT_EQ(on.progress, off.progress);
        EXPECT_EQ(on.aheadFileSteps, 0) << "a frame run ahead wrote the progress file";
        EXPECT_EQ(off.aheadFileSteps, 0);
    }
}

TEST(HostCore, RunAheadShowsTheFrameNFramesOnWhileTheInputHolds) {
    for (int n : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "run-ahead " << n);
        AheadRun on = RunWithRunAhead(aheadSteps, n);
        SimOptions options;
        options.root = TempFolder();
        SimRun sim = RunScriptText(WithoutRunAheadNote(on.recorded), "recording", options);
        ASSERT_EQ(sim.frames.size(), on.trace.size());
        std::vector<uint64_t> messages = MessageFrames(on.recorded);
        size_t checked = 0, differ = 0;
        for (uint64_t k = 1; k + n <= sim.frames.size() && k <= on.shown.size(); ++k) {
            // Steady: no message between frame k and frame k + n.
            bool steady = std::none_of(messages.begin(), messages.end(), [&](uint64_t m) { return m >= k && m < k + n; });
            if (!steady || on.shown[k - 1].empty()) continue;
            ++checked;
            std::string ahead = TraceValue(sim.frames[k + n - 1], "display");
            ASSERT_EQ(on.shown[k - 1], ahead) << "after frame " << k << " the display showed another frame than " << k + n;
            if (ahead != TraceValue(sim.frames[k - 1], "display")) ++differ;
        }
        EXPECT_GT(checked, 500u);
        EXPECT_GT(differ, 100u) << "the frames shown are not the game's own";
    }
}

}  // namespace

namespace {

std::vector<std::string> said;
int writesToFail = 0;  // the next this many writes fail; -1: every one
bool closeFails = false;

// --record naming the progress file, by any name, is refused before either
// is touched: the game's save at its end would replace the recording.
TEST(HostRecordFile, ARecordingInThePlaceOfTheProgressFileIsRefused) {
    FreshProcess();
    const std::string root = TempFolder();
    WriteFileBytes(root + "/dazED.dat", "stored");
    device::SetRootFolder(root);
    for (const std::string& path : {root + "/dazED.dat", root + "/./dazED.dat"}) {
        std::string why;
        EXPECT_FALSE(hostcore::StartRecordingToFile(path, nullptr, &why)) << path;
        EXPECT_EQ(why, "cannot write the recording " + path + ": it is the progress file " + root +
                           "/dazED.dat; the recording needs a file of its own");
    }
    EXPECT_EQ(ReadFileBytes(root + "/dazED.dat"), "stored");
    std::string why;
    ASSERT_TRUE(hostcore::StartRecordingToFile(root + "/session.sim", nullptr, &why)) << why;
    EXPECT_TRUE(hostcore::FinishRecordingToFile(&why)) << why;
}

// A write that fails (a full disk) cuts the recording back to its last whole
// line; the line said names the cut mark only when the mark fitted. A
// close that fails after the cut is not a second failure: it was said.
TEST(HostRecordFile, AFailedWriteSaysWhetherTheCutMarkFitted) {
    struct Cut {
        int failing;
        bool marked;
        bool closeFails = false;
    } cases[] = {{1, true}, {-1, false}, {1, true, true}};
    for (const Cut& c : cases) {
        FreshProcess();
        const std::string root = TempFolder();
        device::SetRootFolder(root);
        said.clear();
        writesToFail = c.failing;
        closeFails = c.closeFails;
        output::SetFileStepHook([](const char* step) {
            if (closeFails && std::string(step) == "close") return EIO;
            if (std::string(step) != "write" || writesToFail == 0) return 0;
            if (writesToFail > 0) --writesToFail;
            return ENOSPC;
        });
        std::string why;
        ASSERT_TRUE(hostcore::StartRecordingToFile(root + "/s.sim", [](const std::string& m) { said.push_back(m); }, &why))
            << why;
        EXPECT_TRUE(hostcore::FinishRecordingToFile(&why)) << why;
        output::SetFileStepHook(nullptr);
        ASSERT_EQ(said.size(), 1u) << c.failing;
        const std::string text = ReadFileBytes(root + "/s.sim");
        const bool hasMark = text.find(session::SessionScript::cutMark) != std::string::npos;
        EXPECT_EQ(hasMark, c.marked) << text;
        EXPECT_EQ(said[0].find("marked as cut short") != std::string::npos, c.marked) << said[0];
        if (!c.marked) {
            EXPECT_NE(said[0].find("it stops at its last whole line (no room for the mark)"), std::string::npos) << said[0];
        }
    }
}

// Every host shows RGB565 through the same expansion, which a picture read
// back (the browser tests' canvas) turns into the same value again.
TEST(HostScreen, Rgb565ExpandsToFullRangeAndReadsBack) {
    struct {
        uint16_t p;
        uint32_t r, g, b;
    } cases[] = {{0x0000, 0, 0, 0},       {0xFFFF, 255, 255, 255}, {0xF800, 255, 0, 0},
                 {0x07E0, 0, 255, 0},     {0x001F, 0, 0, 255},     {0x0821, 8, 4, 8}};
    for (const auto& c : cases) {
        hostcore::Rgb rgb = hostcore::Expand(c.p);
        EXPECT_EQ(rgb.r, c.r) << c.p;
        EXPECT_EQ(rgb.g, c.g) << c.p;
        EXPECT_EQ(rgb.b, c.b) << c.p;
    }
    for (uint32_t p = 0; p < 65536; ++p) {
        hostcore::Rgb rgb = hostcore::Expand(static_cast<uint16_t>(p));
        ASSERT_EQ((rgb.r >> 3) << 11 | (rgb.g >> 2) << 5 | rgb.b >> 3, p);
    }
}

}  // namespace
