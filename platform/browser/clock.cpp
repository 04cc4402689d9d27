// The millisecond clock behind GetTickCount and the idle pass of the loop:
// the one place where the game's loop gives the page back.
#include "../common/backend.h"
#include "browser.h"

namespace {
browser::Pacer pacer;
}

namespace browser {
Pacer& Clock() { return pacer; }
}  // namespace browser

namespace backend {

DWORD Ticks() { return pacer.Now(); }

void PollEvents() { browser::ReleaseInput(); }

// The queue is empty. The clock moves on by a millisecond while it is behind
// the page; once it has caught up, the last frame goes on the canvas, the
// progress file into storage, and the loop sleeps until the next animation
// frame (asyncify unwinds WinMain's loop to the browser and rewinds it then).
void Idle() {
    if (pacer.Advance()) return;
    browser::ShowFrame();
    browser::StoreProgress();
    pacer.AnimationFrame(brickplay_wait_frame());
    pacer.Advance();
}

// One page is one copy: another tab is another device.
HWND FindOtherInstance(LPCWSTR, LPCWSTR) { return nullptr; }
void RaiseOtherInstance(HWND) {}
void WindowCreated(HWND, LPCWSTR) {}
void WindowDestroyed(HWND) {}
const char16_t* DefaultOemInfo() { return u"Generic host"; }

}  // namespace backend

extern "C" {
// The page pauses the game (and resumes it) through the clock: while it
// stands no frame is due, and the time paused is not made up.
void brickplay_set_paused(int paused) { pacer.SetPaused(paused != 0); }
}
