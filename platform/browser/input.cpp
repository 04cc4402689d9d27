// The page's input: the page script hands over each event with the page time
// it came at; the loop receives it once its clock has reached that time, so
// input and frames interleave as they would have on the device.
#include <deque>

#include "browser.h"
#include "flow/variables.h"
#include "host.h"

namespace {

struct Pending {
    uint32_t time;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::deque<Pending> pending;

}  // namespace

namespace browser {

void ReleaseInput() {
    // While paused the clock stands, and what the page still sends (the
    // focus) reaches the game at once; no frame runs meanwhile.
    uint32_t now = Clock().Now();
    bool paused = Clock().Paused();
    while (!pending.empty() && (paused || static_cast<int32_t>(now - pending.front().time) >= 0)) {
        const Pending& p = pending.front();
        host::PostMessage(p.message, p.wParam, p.lParam);
        pending.pop_front();
    }
}

}  // namespace browser

extern "C" {

// A key, focus or activation message from the page.
void brickplay_input(UINT message, WPARAM wParam, uint32_t time) {
    pending.push_back({time, message, wParam, 0});
}

// A pointer message at display pixel (x, y), already clamped to the display.
void brickplay_pointer(UINT message, int x, int y, uint32_t time) {
    pending.push_back({time, message, 0, screen::ClientPosition(x, y)});
}

// Where the game last saw the stylus, after the paddle's clamps: the page's
// keyboard steering starts from there.
int brickplay_stylus_x() { return stylusMoveX; }

}
