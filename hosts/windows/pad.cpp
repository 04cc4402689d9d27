// Gamepads through XInput, loaded when the system has it: without it (or
// without a pad) the game simply has none.
#include <windows.h>
#include <xinput.h>

#include <algorithm>
#include <cmath>

#include "win32.h"

namespace windows {
namespace {

using GetStateFn = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);

GetStateFn Load() {
    for (const wchar_t* name : {L"xinput1_4.dll", L"xinput1_3.dll", L"xinput9_1_0.dll"}) {
        if (HMODULE m = LoadLibraryW(name))
            if (auto f = reinterpret_cast<GetStateFn>(reinterpret_cast<void*>(GetProcAddress(m, "XInputGetState")))) return f;
    }
    return nullptr;
}

double Axis(SHORT v) { return std::clamp(static_cast<double>(v) / 32767.0, -1.0, 1.0); }

}  // namespace

PadState ReadPads() {
    static GetStateFn getState = Load();
    // Asking an empty slot costs XInput far more than reading a pad, so an
    // empty slot is asked again only once a second.
    static ULONGLONG emptySince[XUSER_MAX_COUNT] = {};
    static bool empty[XUSER_MAX_COUNT] = {};
    PadState pad;
    if (!getState) return pad;
    ULONGLONG now = GetTickCount64();
    for (DWORD i = 0; i < XUSER_MAX_COUNT; ++i) {
        if (empty[i] && now - emptySince[i] < 1000) continue;
        XINPUT_STATE s{};
        empty[i] = getState(i, &s) != ERROR_SUCCESS;
        if (empty[i]) {
            emptySince[i] = now;
            continue;
        }
        pad.connected = true;
        WORD b = s.Gamepad.wButtons;
        pad.a |= (b & XINPUT_GAMEPAD_A) != 0;
        pad.b |= (b & XINPUT_GAMEPAD_B) != 0;
        pad.start |= (b & XINPUT_GAMEPAD_START) != 0;
        pad.up |= (b & XINPUT_GAMEPAD_DPAD_UP) != 0;
        pad.down |= (b & XINPUT_GAMEPAD_DPAD_DOWN) != 0;
        pad.left |= (b & XINPUT_GAMEPAD_DPAD_LEFT) != 0;
        pad.right |= (b & XINPUT_GAMEPAD_DPAD_RIGHT) != 0;
        pad.leftShoulder |= (b & XINPUT_GAMEPAD_LEFT_SHOULDER) != 0;
        pad.rightShoulder |= (b & XINPUT_GAMEPAD_RIGHT_SHOULDER) != 0;
        // XInput's y grows upwards; the core's grows down the screen.
        double x = Axis(s.Gamepad.sThumbLX), y = -Axis(s.Gamepad.sThumbLY);
        if (std::hypot(x, y) > std::hypot(pad.stickX, pad.stickY)) {
            pad.stickX = x;
            pad.stickY = y;
        }
    }
    return pad;
}

}  // namespace windows
