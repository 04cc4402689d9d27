// What the host adds to the device's input: a pause, and the paddle steered
// with the Left and Right keys. Everything that reaches the game is a
// message of the device's own (a stylus move, a key), so a recording of it
// replays frame for frame.
#include <algorithm>

#include "desktop.h"
#include "flow/variables.h"
#include "layout.h"

namespace {

bool paused = false;

// Keyboard steering: the stylus slides along the paddle's line. It starts
// slowly, so a short press moves the paddle a few pixels to aim, and speeds
// up while the key is held, so the paddle still crosses the screen in under
// a second.
constexpr double steerStartSpeed = 120.0;  // display pixels a second
constexpr double steerTopSpeed = 420.0;
constexpr double steerRamp = 600.0;  // pixels a second, per second held
bool left = false, right = false;
int direction = 0;
double steerX = 0;
int64_t steerSince = 0;
int64_t lastUpdate = 0;

int Direction() { return left == right ? 0 : (right ? 1 : -1); }

}  // namespace

namespace desktop {

bool Paused() { return paused; }

void Pause() {
    if (paused) return;
    // Keys the game holds down are let go now; their release during the
    // pause would not reach it, and the ball must not launch on resuming.
    ReleaseKeys();
    left = right = false;
    direction = 0;
    paused = true;
    // No frame is due while the clock stands at the last frame's start.
    FreezeClock(lastTick);
    Repaint();
}

void Resume() {
    if (!paused) return;
    paused = false;
    ThawClock();
    lastUpdate = HostNanoseconds();
    Repaint();
}

void TogglePause() {
    if (paused)
        Resume();
    else
        Pause();
}

void SteerKey(int dir, bool down) {
    if (paused) return;
    (dir < 0 ? left : right) = down;
    int d = Direction();
    if (d == direction) return;
    if (direction == 0) {
        // From where the game last saw the stylus (after the paddle's clamps);
        // the gamepad's cursor no longer shows where the stylus is.
        steerX = std::clamp(stylusMoveX, 0, displayWidth - 1);
        HideGamepadCursor();
    }
    direction = d;
    steerSince = HostNanoseconds();
}

void UpdateHeldInput() {
    int64_t now = HostNanoseconds();
    // A long stretch without an update (a burst of messages holds frames
    // back too) moves no further than a tenth of a second would.
    double seconds = lastUpdate ? std::min(0.1, static_cast<double>(now - lastUpdate) / 1e9) : 0.0;
    lastUpdate = now;
    if (paused) return;
    if (direction != 0 && seconds > 0) {
        double held = static_cast<double>(now - steerSince) / 1e9;
        double speed = std::min(steerTopSpeed, steerStartSpeed + steerRamp * held);
        int before = static_cast<int>(steerX);
        steerX = std::clamp(steerX + direction * speed * seconds, 0.0, static_cast<double>(displayWidth - 1));
        if (static_cast<int>(steerX) != before) SendStylus(static_cast<int>(steerX), paddleLine);
    }
    UpdateGamepad(seconds);
}

}  // namespace desktop
