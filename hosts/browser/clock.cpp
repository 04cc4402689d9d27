// The millisecond clock behind GetTickCount and the idle pass of the loop:
// the one place where the game's loop gives the page back.
#include "device/backend.h"
#include "browser.h"

namespace {
browser::Pacer pacer;
}

namespace browser {
Pacer& Clock() { return pacer; }
}  // namespace browser

namespace device {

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
    uint32_t pageMs = brickplay_wait_frame();
    browser::UpdateInput(pageMs);
    pacer.AnimationFrame(pageMs);
    pacer.Advance();
}

}  // namespace device
