// The millisecond clock behind GetTickCount and the idle pass of the loop:
// the one place where the game's loop gives the page back.
#include "device/backend.h"
#include "browser.h"
#include "idle.h"

namespace {
browser::Pacer pacer;
}

namespace browser {
Pacer& Clock() { return pacer; }
}  // namespace browser

namespace device {

DWORD Ticks() { return pacer.Now(); }

void PollEvents() { browser::ReleaseInput(); }

// The queue is empty (idle.h says how the clock moves on and the input
// comes in); asyncify unwinds WinMain's loop to the browser while it waits
// for the next animation frame, and rewinds it then.
void Idle() {
    struct Page {
        void Release() { browser::ReleaseInput(); }
        uint32_t Now() { return brickplay_page_now(); }
        uint32_t WaitFrame() { return brickplay_wait_frame(); }
        void Update(uint32_t pageMs) { browser::UpdateInput(pageMs); }
        void Show() {
            browser::ShowFrame();
            browser::StoreProgress();
        }
    } page;
    browser::IdlePass(pacer, page);
}

}  // namespace device
