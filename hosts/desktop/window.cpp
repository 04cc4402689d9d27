// The SDL window behind the game's main window: made when the game creates
// its window, at the scale that fits, and gone with it.
#include <algorithm>
#include <cstdio>
#include <string>

#include "device/backend.h"
#include "desktop.h"
#include "hostcore/placement.h"

namespace {

SDL_Window* window = nullptr;
bool videoStarted = false;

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

// The scale the window opens at: the one asked for, unless the screen's
// usable area cannot hold it (a window partly off screen), then the largest
// that fits; by default the largest that fits, at most 3.
int StartScale() {
    int asked = desktop::CurrentOptions().scale;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return asked > 0 ? asked : 1;
    bool lowered = false;
    int scale = hostcore::StartScale(asked, usable.w, usable.h, hostcore::height, &lowered);
    if (lowered)
        std::fprintf(stderr, "brickplay: --scale %d does not fit the screen (%d x %d usable); using --scale %d\n", asked,
                     usable.w, usable.h, scale);
    return scale;
}

// The game names its window " BrickPlay ", the key a second copy looks for;
// the window manager shows the name without the spaces.
std::string WindowTitle(LPCWSTR title) {
    std::string s = Utf8(title);
    size_t first = s.find_first_not_of(' '), last = s.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

}  // namespace

namespace desktop {

SDL_Window* Window() { return window; }

void RaiseWindow() {
    if (!window) return;
    SDL_RestoreWindow(window);
    SDL_RaiseWindow(window);
}

// The window goes first, and the X server hears of it at once: closing the
// audio device waits for its thread (a sound server may first play out what
// it holds), and SDL's own shutdown takes its time, neither of which the
// player should watch.
void CloseWindow() {
    UnwatchXConnection();
    CloseRenderer();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    StopSound();
    CloseGamepads();
}

}  // namespace desktop

namespace device {

void WindowCreated(HWND, LPCWSTR title) {
    if (window || desktop::Failed()) return;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (!videoStarted) {
        if (!desktop::OpenVideo()) return;
        videoStarted = true;
    }
    int scale = StartScale();
    window = SDL_CreateWindow(WindowTitle(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              hostcore::width * scale, hostcore::height * scale, SDL_WINDOW_RESIZABLE);
    if (!window) {
        desktop::Fail(std::string("cannot open a window (") + SDL_GetError() + ")");
        return;
    }
    // --fullscreen as F11 would: refused, said, where it cannot be had.
    if (desktop::CurrentOptions().fullscreen) {
        if (desktop::FullscreenOrSay(window)) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    // Below one whole scale the picture would shrink and lose pixels.
    SDL_SetWindowMinimumSize(window, hostcore::width, hostcore::height);
    desktop::SetWindowIcon(window);
    desktop::WatchXConnection(window);
    desktop::StartEvents();
    desktop::OpenGamepads();
    hostcore::StartPlayerRecording(desktop::CurrentOptions().record, desktop::Say);
}

void WindowDestroyed(HWND) { desktop::CloseWindow(); }

}  // namespace device
