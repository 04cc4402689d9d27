// The SDL window behind the game's main window, and its events turned into
// the messages the window procedure expects.
#include <string>

#include "../common/backend.h"
#include "desktop.h"
#include "host.h"
#include "layout.h"

namespace {

constexpr WPARAM vkButtonA = 0xC1;  // the key list's vkA (display.cpp)

SDL_Window* window = nullptr;
bool videoStarted = false;
bool closeSent = false;
bool returnSwallowed = false;  // Alt+Enter went to the full-screen switch

std::string Utf8(LPCWSTR text) {
    std::string s;
    for (const WCHAR* p = text; p && *p; ++p) {
        uint32_t c = *p;
        if (c >= 0xD800 && c <= 0xDFFF) c = '?';  // titles are plain text; no pairs expected
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else if (c < 0x800) {
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return s;
}

int StartScale() {
    if (desktop::CurrentOptions().scale > 0) return desktop::CurrentOptions().scale;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    return desktop::FittingScale(usable.w, usable.h);
}

// The device's keys for a desktop key; 0 for keys the game has no use for.
WPARAM KeyCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP: return VK_UP;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_SPACE:
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return vkButtonA;
        default: return 0;
    }
}

void Close() {
    if (closeSent) return;
    closeSent = true;
    host::PostMessage(WM_CLOSE, 0, 0);
}

void Key(const SDL_KeyboardEvent& e) {
    bool down = e.type == SDL_KEYDOWN;
    SDL_Keycode key = e.keysym.sym;
    bool isReturn = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    if (key == SDLK_F11 || (isReturn && down && (e.keysym.mod & KMOD_ALT))) {
        if (down && !e.repeat) desktop::ToggleFullscreen();
        if (isReturn) returnSwallowed = down;
        return;
    }
    if (isReturn && returnSwallowed) {
        if (!down) returnSwallowed = false;
        return;
    }
    WPARAM code = KeyCode(key);
    // Auto-repeat writes key-down again, as the device's keys do.
    if (code) host::PostMessage(down ? WM_KEYDOWN : WM_KEYUP, code, 0);
}

LPARAM Position(int windowX, int windowY) {
    int x, y;
    desktop::WindowToDisplay(windowX, windowY, &x, &y);
    return desktop::ClientPosition(x, y);
}

void WindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Close();
            break;
        // Activation comes before the focus, as on the device.
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            host::PostMessage(WM_ACTIVATE, 1, 0);
            host::PostMessage(WM_SETFOCUS, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            host::PostMessage(WM_ACTIVATE, WA_INACTIVE, 0);
            host::PostMessage(WM_KILLFOCUS, 0, 0);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            desktop::Repaint();
            break;
        default:
            break;
    }
}

}  // namespace

namespace desktop {

SDL_Window* Window() { return window; }

void RaiseWindow() {
    if (!window) return;
    SDL_RestoreWindow(window);
    SDL_RaiseWindow(window);
}

}  // namespace desktop

namespace backend {

void WindowCreated(HWND, LPCWSTR title) {
    if (window || desktop::Failed()) return;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (!videoStarted) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            desktop::Fail(std::string("no display to open the window on (") + SDL_GetError() + ")");
            return;
        }
        videoStarted = true;
        // Without X or Wayland SDL falls back to drawing nowhere; only a
        // person who asked for that driver by name gets it.
        std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
        if ((driver == "offscreen" || driver == "dummy") && !(wanted && driver == wanted)) {
            desktop::Fail("no display to open the window on (no X or Wayland session; is DISPLAY set?)");
            return;
        }
    }
    int scale = StartScale();
    Uint32 flags = SDL_WINDOW_RESIZABLE | (desktop::CurrentOptions().fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window = SDL_CreateWindow(Utf8(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              desktop::displayWidth * scale, desktop::displayHeight * scale, flags);
    if (!window) {
        desktop::Fail(std::string("cannot open a window (") + SDL_GetError() + ")");
        return;
    }
    desktop::StartRecording();
}

void WindowDestroyed(HWND) {
    desktop::CloseRenderer();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
}

void PollEvents() {
    // A raise request can wait a few milliseconds; checking on every pass
    // would cost a system call a millisecond.
    static DWORD lastCheck = 0;
    DWORD now = backend::Ticks();
    if (now - lastCheck >= 16) {
        lastCheck = now;
        if (desktop::TakeRaiseRequest()) desktop::RaiseWindow();
    }
    if (!window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:  // also the end of the session (a signal, the desktop logging out)
                Close();
                break;
            case SDL_WINDOWEVENT:
                WindowEvent(e.window);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                Key(e.key);
                break;
            // A touch arrives here too: SDL turns it into the left button.
            case SDL_MOUSEMOTION:
                host::PostMessage(WM_MOUSEMOVE, 0, Position(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT)
                    host::PostMessage(WM_LBUTTONDOWN, 0, Position(e.button.x, e.button.y));
                break;
            default:
                break;
        }
    }
}

}  // namespace backend
