// Gamepads through SDL's game controller interface, plugged in and out while
// the game runs. The left stick and the d-pad move a stylus cursor over the
// whole screen (each step a stylus move), A taps at the cursor, B is the
// device's button A (launch) and Start pauses.
#include <algorithm>
#include <cmath>
#include <vector>

#include "desktop.h"
#include "layout.h"

namespace {

struct Pad {
    SDL_GameController* controller;
    SDL_JoystickID id;
};

std::vector<Pad> pads;
bool started = false;
bool cursorShown = false;
double cursorX = 0, cursorY = 0;
bool dpad[4] = {};  // up, down, left, right
int64_t dpadSince = 0;

// The stick's speed grows with the square of its deflection past a dead
// zone, so a small push aims and a full one crosses the screen in under a
// second. The d-pad starts slowly and speeds up as the keyboard does.
constexpr double deadZone = 0.25;
constexpr double stickTopSpeed = 400.0;  // display pixels a second
constexpr double dpadStartSpeed = 120.0;
constexpr double dpadTopSpeed = 420.0;
constexpr double dpadRamp = 600.0;

double Axis(SDL_GameControllerAxis axis) {
    double strongest = 0;
    for (const Pad& p : pads) {
        double v = SDL_GameControllerGetAxis(p.controller, axis) / 32767.0;
        if (std::fabs(v) > std::fabs(strongest)) strongest = v;
    }
    double m = std::fabs(strongest);
    if (m <= deadZone) return 0;
    double n = std::min(1.0, (m - deadZone) / (1 - deadZone));
    return (strongest < 0 ? -1 : 1) * n * n * stickTopSpeed;
}

void ShowCursorAtStylus() {
    if (cursorShown) return;
    int x, y;
    if (!desktop::LastStylus(&x, &y)) {
        x = desktop::displayWidth / 2;
        y = desktop::displayHeight / 2;
    }
    cursorX = x;
    cursorY = y;
    cursorShown = true;
    desktop::OverlayChanged();
}

void Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    for (const Pad& p : pads)
        if (p.id == id) {
            SDL_GameControllerClose(c);  // SDL counts opens; this one is already ours
            return;
        }
    pads.push_back({c, id});
}

void Close(SDL_JoystickID id) {
    for (size_t i = 0; i < pads.size(); ++i)
        if (pads[i].id == id) {
            SDL_GameControllerClose(pads[i].controller);
            pads.erase(pads.begin() + static_cast<long>(i));
            return;
        }
}

void Button(const SDL_ControllerButtonEvent& e) {
    bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
    switch (e.button) {
        case SDL_CONTROLLER_BUTTON_START:
            if (down) desktop::TogglePause();
            return;
        case SDL_CONTROLLER_BUTTON_A:
            if (!down) return;
            // Like a click, A resumes a paused game without tapping.
            if (desktop::Paused()) {
                desktop::Resume();
                return;
            }
            ShowCursorAtStylus();
            desktop::SendTap(static_cast<int>(cursorX), static_cast<int>(cursorY));
            return;
        case SDL_CONTROLLER_BUTTON_B:
            if (!desktop::Paused()) desktop::SendKey(desktop::vkButtonA, down);
            return;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: {
            int i = e.button - SDL_CONTROLLER_BUTTON_DPAD_UP;
            bool any = dpad[0] || dpad[1] || dpad[2] || dpad[3];
            dpad[i] = down && !desktop::Paused();
            if (dpad[i] && !any) dpadSince = desktop::HostNanoseconds();
            return;
        }
        default:
            return;
    }
}

}  // namespace

namespace desktop {

void OpenGamepads() {
    if (started) return;
    // No gamepad support is no reason not to play: the game runs without it.
    started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // Pads already plugged in arrive as device-added events.
}

void CloseGamepads() {
    for (const Pad& p : pads) SDL_GameControllerClose(p.controller);
    pads.clear();
    cursorShown = false;
}

bool GamepadsConnected() { return !pads.empty(); }

bool GamepadEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            Open(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            Close(e.cdevice.which);
            if (pads.empty()) std::fill(std::begin(dpad), std::end(dpad), false);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            Button(e.cbutton);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            return true;  // read when the cursor moves
        default:
            return false;
    }
}

void UpdateGamepad(double seconds) {
    if (pads.empty() || Paused() || seconds <= 0) return;
    double vx = Axis(SDL_CONTROLLER_AXIS_LEFTX), vy = Axis(SDL_CONTROLLER_AXIS_LEFTY);
    if (dpad[0] || dpad[1] || dpad[2] || dpad[3]) {
        double held = static_cast<double>(HostNanoseconds() - dpadSince) / 1e9;
        double speed = std::min(dpadTopSpeed, dpadStartSpeed + dpadRamp * held);
        vx += ((dpad[3] ? 1 : 0) - (dpad[2] ? 1 : 0)) * speed;
        vy += ((dpad[1] ? 1 : 0) - (dpad[0] ? 1 : 0)) * speed;
    }
    if (vx == 0 && vy == 0) return;
    ShowCursorAtStylus();
    int beforeX = static_cast<int>(cursorX), beforeY = static_cast<int>(cursorY);
    cursorX = std::clamp(cursorX + vx * seconds, 0.0, displayWidth - 0.001);
    cursorY = std::clamp(cursorY + vy * seconds, 0.0, displayHeight - 0.001);
    int x = static_cast<int>(cursorX), y = static_cast<int>(cursorY);
    if (x == beforeX && y == beforeY) return;
    SendStylus(x, y);
    OverlayChanged();
}

bool GamepadCursor(int* x, int* y) {
    *x = static_cast<int>(cursorX);
    *y = static_cast<int>(cursorY);
    return cursorShown;
}

void HideGamepadCursor() {
    if (!cursorShown) return;
    cursorShown = false;
    OverlayChanged();
}

}  // namespace desktop
