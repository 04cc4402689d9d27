// The host's input turned into the device's: the key map, held keys, the
// pointer, the focus, keyboard steering and the gamepad's cursor. Whatever
// reaches the game is a message of the device's own (a stylus move, a tap,
// a key), so a recording of it replays frame for frame.
#include <algorithm>
#include <cmath>

#include "core.h"
#include "resume.h"
#include "game/flow/variables.h"
#include "screen.h"

namespace hostcore {
namespace {

// The device's hardware button A (the key list's vkA).
constexpr WPARAM vkButtonA = 0xC1;

// Sources of a held device key: the host's keys by their code, and two
// buttons of the host's own.
constexpr int launchSource = 256, padBSource = 257, rightButtonSource = 258, sourceCount = 259;
bool sourceDown[sourceCount] = {};
WPARAM sourceCode[sourceCount] = {};
int holders[256] = {};  // how many sources hold each device key down
// A press and its release between two frames would reach the game as
// nothing: both are dispatched before the next frame reads the key. Such a
// release waits for the end of that frame, so every press is held for one.
bool downSinceFrame[256] = {};
bool upWaiting[256] = {};
// A press still on its way to the device (a host that posts later): the
// frames that run before it gets there did not see it, so they hold nothing.
bool undelivered[256] = {};
bool releasingAll = false;  // a pause or a lost focus: no frame follows to wait for
bool returnSwallowed = false;  // Alt+Enter went to the full-screen switch
bool closeSent = false;

bool stylusKnown = false;
int stylusX = 0, stylusY = 0;

// Keyboard steering: the stylus slides along the paddle's line. It starts
// slowly, so a short press moves the paddle a few pixels to aim, and speeds
// up while the key is held, so the paddle still crosses the screen in under
// a second. The gamepad's d-pad moves its cursor the same way.
constexpr double steerStartSpeed = 120.0;  // display pixels a second
constexpr double steerTopSpeed = 420.0;
constexpr double steerRamp = 600.0;  // pixels a second, per second held
// A long stretch between two updates (a stalled host, a burst of messages
// that holds frames back) moves no further than a tenth of a second would.
constexpr double longestStep = 0.1;
bool steerLeft = false, steerRight = false;
int direction = 0;
double steerX = 0;
Micros steerSince = 0, steerLast = 0;

// The stick's speed grows with the square of its deflection past a dead
// zone, so a small push aims and a full one crosses the screen in under a
// second.
constexpr double deadZone = 0.25;
constexpr double stickTopSpeed = 400.0;  // display pixels a second
double stickX = 0, stickY = 0;  // its speeds
bool dpad[4] = {};  // up, down, left, right
Micros dpadSince = 0, padLast = 0;
bool cursorShown = false;
double cursorX = 0, cursorY = 0;

double Seconds(Micros from, Micros to) { return std::min(longestStep, static_cast<double>(to - from) / 1e6); }

double RampSpeed(Micros since, Micros now) {
    return std::min(steerTopSpeed, steerStartSpeed + steerRamp * static_cast<double>(now - since) / 1e6);
}

void SendStylus(int x, int y) {
    stylusKnown = true;
    stylusX = x;
    stylusY = y;
    Post(WM_MOUSEMOVE, 0, hostcore::ClientPosition(x, y));
}

void SendTap(int x, int y) { Post(WM_LBUTTONDOWN, 0, hostcore::ClientPosition(x, y)); }

// A source presses or lets go of a device key; the game sees it let go once
// nothing holds it. Auto-repeat writes key-down again, as the device's keys do.
void Hold(int source, WPARAM code, bool down, bool repeat) {
    if (down) {
        if (!sourceDown[source]) {
            sourceDown[source] = true;
            sourceCode[source] = code;
            ++holders[code];
        } else if (!repeat) {
            return;
        }
        downSinceFrame[code] = true;
        upWaiting[code] = false;
        undelivered[code] = TheHost().PostsLater();
        Post(WM_KEYDOWN, code, 0);
        return;
    }
    if (!sourceDown[source]) return;
    sourceDown[source] = false;
    code = sourceCode[source];
    if (--holders[code] > 0) return;
    if (downSinceFrame[code] && !releasingAll)
        upWaiting[code] = true;
    else
        Post(WM_KEYUP, code, 0);
}

void PostWaitingUps() {
    for (int code = 0; code < 256; ++code) {
        if (undelivered[code]) continue;
        downSinceFrame[code] = false;
        if (!upWaiting[code]) continue;
        upWaiting[code] = false;
        Post(WM_KEYUP, static_cast<WPARAM>(code), 0);
    }
}

void HideCursor() {
    if (!cursorShown) return;
    cursorShown = false;
    TheHost().OverlayChanged();
}

void ShowCursorAtStylus() {
    if (cursorShown) return;
    int x = hostcore::width / 2, y = hostcore::height / 2;
    if (stylusKnown) x = stylusX, y = stylusY;
    cursorX = x;
    cursorY = y;
    cursorShown = true;
    TheHost().OverlayChanged();
}

void SteerKey(int dir, bool down, Micros now) {
    (dir < 0 ? steerLeft : steerRight) = down;
    int d = steerLeft == steerRight ? 0 : (steerRight ? 1 : -1);
    if (d == direction) return;
    if (direction == 0) {
        // From where the game last saw the stylus (after the paddle's clamps);
        // the gamepad's cursor no longer shows where the stylus is.
        steerX = std::clamp(stylusMoveX, 0, hostcore::width - 1);
        HideCursor();
    }
    direction = d;
    steerSince = steerLast = now;
}

// The device's key for a host key; 0 for keys the game has no use for.
WPARAM DeviceKey(int key) {
    switch (key) {
        case keys::up: return VK_UP;
        case keys::down: return VK_DOWN;
        case keys::left: return VK_LEFT;
        case keys::right: return VK_RIGHT;
        case keys::space:
        case keys::enter: return vkButtonA;
        default: return 0;
    }
}

// What became of a key the host keeps for itself.
enum class HostUse { NotHost, Used, Passed };

HostUse HostKey(int key, bool down, bool repeat, unsigned modifiers, Micros now) {
    bool first = down && !repeat;
    if (key == keys::f11 || (key == keys::enter && down && (modifiers & mods::alt))) {
        if (first) TheHost().DoCommand(Command::ToggleFullscreen);
        if (key == keys::enter) returnSwallowed = down;
        return HostUse::Used;
    }
    if (key == keys::enter && returnSwallowed) {
        if (!down) returnSwallowed = false;
        return HostUse::Used;
    }
    // With Ctrl, Alt or a system key held a key is the host's (a browser's
    // or desktop's shortcut), never the game's; its release still counts.
    if (down && (modifiers & (mods::ctrl | mods::alt | mods::meta))) return HostUse::Passed;
    if (key == keys::m) {
        if (first) TheHost().DoCommand(Command::ToggleMute);
        return HostUse::Used;
    }
    // Escape only ever leaves full screen: the game never sees it, and in a
    // window it does nothing.
    if (key == keys::escape) {
        if (first) TheHost().DoCommand(Command::LeaveFullscreen);
        return HostUse::Used;
    }
    if (key == keys::p || key == keys::pause) {
        if (first) TogglePause(now);
        return HostUse::Used;
    }
    return HostUse::NotHost;
}

}  // namespace


// Before a pause or a lost focus every key goes up at once: no frame follows
// to hold a short press for.
void ReleaseAll(Micros) {
    releasingAll = true;
    for (int s = 0; s < sourceCount; ++s)
        if (sourceDown[s]) Hold(s, 0, false, false);
    releasingAll = false;
    // The presses still on their way go with the rest: no frame runs meanwhile.
    std::fill(std::begin(undelivered), std::end(undelivered), false);
    PostWaitingUps();
    steerLeft = steerRight = false;
    direction = 0;
    std::fill(std::begin(dpad), std::end(dpad), false);
}

void RestartHeld(Micros now) { steerLast = padLast = now; }

void InputAfterFrame() { PostWaitingUps(); }

void Delivered(UINT message, WPARAM wParam) {
    if (message == WM_KEYDOWN && wParam < 256) undelivered[wParam] = false;
}

void ResetInput() {
    std::fill(std::begin(sourceDown), std::end(sourceDown), false);
    std::fill(std::begin(holders), std::end(holders), 0);
    std::fill(std::begin(downSinceFrame), std::end(downSinceFrame), false);
    std::fill(std::begin(upWaiting), std::end(upWaiting), false);
    std::fill(std::begin(undelivered), std::end(undelivered), false);
    returnSwallowed = false;
    closeSent = false;
    stylusKnown = false;
    stylusX = stylusY = 0;
    steerLeft = steerRight = false;
    direction = 0;
    steerX = 0;
    steerSince = steerLast = 0;
    stickX = stickY = 0;
    std::fill(std::begin(dpad), std::end(dpad), false);
    dpadSince = padLast = 0;
    cursorShown = false;
    cursorX = cursorY = 0;
}


bool Key(int key, bool down, bool repeat, unsigned modifiers, Micros now) {
    if (down) NoteInput(InputKind::Desk);
    HostUse use = HostKey(key, down, repeat, modifiers, now);
    if (use != HostUse::NotHost) return use == HostUse::Used;
    if (down) {
        MenuKey menu = MenuKeyDown(key, modifiers);
        if (menu != MenuKey::NotMenu) return menu == MenuKey::Used;
    }
    WPARAM code = DeviceKey(key);
    if (!code) return false;
    if (Paused() && down) return true;
    if (key == keys::left || key == keys::right) {
        if (!repeat) SteerKey(key == keys::left ? -1 : 1, down, now);
    }
    Hold(key, code, down, repeat);
    return true;
}

void PointerMove(int x, int y, Micros) {
    HideCursor();
    HideMenuFocus();
    if (Paused()) return;
    SendStylus(x, y);
}

void PointerDown(Button button, int x, int y, bool touch, Micros now) {
    if (!touch && button == Button::Middle) return;
    NoteInput(touch ? InputKind::Touch : InputKind::Desk);
    HideMenuFocus();
    // A click or a touch resumes a paused game; like every tap it would stay
    // in force (taps are never consumed), so it is not passed on.
    if (Paused()) {
        Resume(now);
        return;
    }
    // The right button is button A, the one a mouse player tries first to
    // launch the ball.
    if (!touch && button == Button::Right) {
        Hold(rightButtonSource, vkButtonA, true, false);
        return;
    }
    if (touch) SendStylus(x, y);
    SendTap(x, y);
}

void PointerUp(Button button, Micros) {
    if (button == Button::Right) Hold(rightButtonSource, vkButtonA, false, false);
}

void LaunchButton(bool down, Micros now) {
    // Like a click, it resumes a paused game without launching.
    if (Paused()) {
        if (down) Resume(now);
        return;
    }
    Hold(launchSource, vkButtonA, down, false);
}

void Focus(bool focused, Micros now) {
    // Activation comes before the focus, as on the device. The focus
    // messages reach the game even while paused.
    if (focused) {
        Post(WM_ACTIVATE, 1, 0);
        Post(WM_SETFOCUS, 0, 0);
        return;
    }
    // Keys held when the focus goes are let go: their release goes elsewhere.
    ReleaseAll(now);
    Post(WM_ACTIVATE, WA_INACTIVE, 0);
    Post(WM_KILLFOCUS, 0, 0);
    // The device stops showing the picture but plays on; a player who looks
    // away would come back to a lost life. The pause lasts until the player
    // ends it.
    if (CurrentSettings().autopause) Pause(now);
}

void CloseRequested(Micros now) {
    if (closeSent) return;
    closeSent = true;
    // A game in progress is kept for the next start, as it stands before
    // the close reaches it.
    if (CurrentSettings().keepSession && InGame()) TheHost().KeepGame(SaveGame(now));
    Post(WM_CLOSE, 0, 0);
}

// Where the stylus was sent last, which steering and the gamepad's cursor
// start from; what is held was let go by the pause the save began with.
void SaveInput(ByteWriter& w) {
    w.U8(stylusKnown);
    w.I32(stylusX), w.I32(stylusY);
    w.U8(static_cast<uint8_t>(LastInput()));
}

void LoadInput(ByteReader& r, bool apply) {
    bool known = r.Bool();
    int x = r.I32(), y = r.I32();
    uint8_t kind = r.U8();
    if (kind > static_cast<uint8_t>(InputKind::Pad) || x < 0 || y < 0 || x >= width || y >= height) r.Fail();
    if (!r.Ok() || !apply) return;
    stylusKnown = known;
    stylusX = x;
    stylusY = y;
    NoteInput(static_cast<InputKind>(kind));
}

void Pad(PadButton button, bool down, Micros now) {
    if (down) NoteInput(InputKind::Pad);
    switch (button) {
        case PadButton::Start:
            if (down) TogglePause(now);
            return;
        case PadButton::A:
            if (!down) return;
            // Like a click, A resumes a paused game without tapping.
            if (Paused()) {
                Resume(now);
                return;
            }
            ShowCursorAtStylus();
            SendTap(static_cast<int>(cursorX), static_cast<int>(cursorY));
            return;
        case PadButton::B:
            if (!Paused() || !down) Hold(padBSource, vkButtonA, down, false);
            return;
        default: {
            int i = static_cast<int>(button) - static_cast<int>(PadButton::Up);
            bool any = dpad[0] || dpad[1] || dpad[2] || dpad[3];
            dpad[i] = down && !Paused();
            if (dpad[i] && !any) dpadSince = now;
            return;
        }
    }
}

void PadStick(double x, double y) {
    auto speed = [](double v) {
        double m = std::fabs(v);
        if (m <= deadZone) return 0.0;
        double n = std::min(1.0, (m - deadZone) / (1 - deadZone));
        return (v < 0 ? -1 : 1) * n * n * stickTopSpeed;
    };
    stickX = speed(x);
    stickY = speed(y);
    if (stickX != 0 || stickY != 0) NoteInput(InputKind::Pad);
}

void PadsGone() {
    std::fill(std::begin(dpad), std::end(dpad), false);
    stickX = stickY = 0;
    if (!sourceDown[padBSource]) return;
    Hold(padBSource, vkButtonA, false, false);
}

bool Moving() { return direction != 0 || dpad[0] || dpad[1] || dpad[2] || dpad[3] || stickX != 0 || stickY != 0; }

void Update(Micros now) {
    ExpireNotices(now);
    if (Paused()) return;
    if (direction != 0) {
        double seconds = Seconds(steerLast, now);
        steerLast = now;
        int before = static_cast<int>(steerX);
        if (seconds > 0)
            steerX = std::clamp(steerX + direction * RampSpeed(steerSince, now) * seconds, 0.0, hostcore::width - 1.0);
        if (static_cast<int>(steerX) != before) SendStylus(static_cast<int>(steerX), hostcore::paddleLine);
    }
    double seconds = Seconds(padLast, now);
    padLast = now;
    double vx = stickX, vy = stickY;
    if (dpad[0] || dpad[1] || dpad[2] || dpad[3]) {
        double speed = RampSpeed(dpadSince, now);
        vx += ((dpad[3] ? 1 : 0) - (dpad[2] ? 1 : 0)) * speed;
        vy += ((dpad[1] ? 1 : 0) - (dpad[0] ? 1 : 0)) * speed;
    }
    if ((vx == 0 && vy == 0) || seconds <= 0) return;
    ShowCursorAtStylus();
    int beforeX = static_cast<int>(cursorX), beforeY = static_cast<int>(cursorY);
    cursorX = std::clamp(cursorX + vx * seconds, 0.0, hostcore::width - 0.001);
    cursorY = std::clamp(cursorY + vy * seconds, 0.0, hostcore::height - 0.001);
    int x = static_cast<int>(cursorX), y = static_cast<int>(cursorY);
    if (x == beforeX && y == beforeY) return;
    SendStylus(x, y);
    TheHost().OverlayChanged();
}

Overlay CurrentOverlay() {
    Overlay o;
    o.paused = Paused();
    if (ResumedAndPaused()) o.pauseTitle = "GAME RESUMED";
    o.pauseHint = PauseHintWords();
    o.launchHint = LaunchHintWords();
    o.notice = NoticeWords();
    o.focus = MenuFocus(&o.focusLeft, &o.focusTop, &o.focusRight, &o.focusBottom, &o.focusName);
    o.cursor = cursorShown;
    o.cursorX = static_cast<int>(cursorX);
    o.cursorY = static_cast<int>(cursorY);
    return o;
}

bool LastStylus(int* x, int* y) {
    *x = stylusX;
    *y = stylusY;
    return stylusKnown;
}

}  // namespace hostcore
