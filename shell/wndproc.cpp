// The window procedure: input lands in plain variables that the next frame reads.
#include "game/flow/game.h"
#include "shell.h"
#include "variables.h"

// Turns window messages into shared state: keys, taps and stylus positions overwrite the previous
// values with no queue, so a reader sees just the latest one. Focus changes suspend and resume the
// Game API at once, and destroying the window posts the quit message. Messages not handled here go
// to the system's default procedure.
LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    uint32_t position = static_cast<uint32_t>(lParam);
    switch (message) {
        case WM_CREATE:
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_ACTIVATE:
            game.active = LOWORD(wParam) == WA_INACTIVE ? 0 : 1;
            return 0;
        case WM_SETFOCUS:
            GXResume();
            return 0;
        case WM_KILLFOCUS:
            GXSuspend();
            return 0;
        case WM_KEYDOWN:
        case WM_KEYUP: {
            int down = message == WM_KEYDOWN ? 1 : 0;
            // The device's key codes stay below 256; larger ones are not stored.
            if (wParam < 256) keyDown[wParam] = down;
            // One key press can set both its keyDown entry and buttonA.
            if (static_cast<int16_t>(LOWORD(wParam)) == gxKeys.vkA) buttonA = down;
            return 0;
        }
        case WM_MOUSEMOVE:
            stylusMoveX = LOWORD(position);
            stylusMoveY = HIWORD(position);
            return 0;
        case WM_LBUTTONDOWN:
            tapX = LOWORD(position);
            tapY = HIWORD(position);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}
