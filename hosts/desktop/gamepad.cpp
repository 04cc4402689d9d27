// Gamepads through SDL's game controller interface, plugged in and out while
// the game runs. Each button and the strongest left stick go to the host
// core, which moves the stylus cursor (the left stick and the d-pad), taps
// at it (A), holds the device's button A (B) and pauses (Start).
#include <cmath>
#include <vector>

#include "desktop.h"

namespace {

struct Pad {
    SDL_GameController* controller;
    SDL_JoystickID id;
};

std::vector<Pad> pads;
bool started = false;

// The deflection of the pad pushed furthest, -1 to 1.
double Axis(SDL_GameControllerAxis axis) {
    double strongest = 0;
    for (const Pad& p : pads) {
        double v = SDL_GameControllerGetAxis(p.controller, axis) / 32767.0;
        if (std::fabs(v) > std::fabs(strongest)) strongest = v;
    }
    return strongest;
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
    hostcore::PadButton b;
    switch (e.button) {
        case SDL_CONTROLLER_BUTTON_START: b = hostcore::PadButton::Start; break;
        case SDL_CONTROLLER_BUTTON_A: b = hostcore::PadButton::A; break;
        case SDL_CONTROLLER_BUTTON_B: b = hostcore::PadButton::B; break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: b = hostcore::PadButton::Up; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: b = hostcore::PadButton::Down; break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: b = hostcore::PadButton::Left; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: b = hostcore::PadButton::Right; break;
        default: return;
    }
    hostcore::Pad(b, down, desktop::Now());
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
    hostcore::PadsGone();
}

bool GamepadsConnected() { return !pads.empty(); }

bool GamepadEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            Open(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            Close(e.cdevice.which);
            if (pads.empty()) hostcore::PadsGone();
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

void UpdateGamepad() {
    if (!pads.empty()) hostcore::PadStick(Axis(SDL_CONTROLLER_AXIS_LEFTX), Axis(SDL_CONTROLLER_AXIS_LEFTY));
}

}  // namespace desktop
