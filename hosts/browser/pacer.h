// The clock the game reads in the browser, and when its loop must give the
// page back. Pure arithmetic, no browser, so the native tests can drive it.
//
// A page cannot poll for ever: it runs in the callbacks of the browser's
// animation frames. So the clock the game sees is a virtual one that walks
// the page's millisecond clock one millisecond per idle pass, as a polling
// loop on the device would see it tick, until it has caught up with the time
// of the current animation frame; then the loop waits for the next one. Every
// game frame that fell due since the last animation frame thus runs at the
// very millisecond it would have run on the device, and the pacing stays
// exact instead of being rounded to the display's refresh.
#pragma once

#include <cstdint>

#include "hostcore/pacing.h"

namespace browser {

class Pacer {
public:
    // Frames start at least this far apart by default, whatever the game asks
    // for: the device's speed, as on every real-time host (Hard at 125 frames
    // a second rather than one a millisecond).
    static constexpr uint32_t defaultFrameGap = hostcore::deviceFrameMs;
    // A longer gap between two animation frames (a hidden tab, a stalled
    // page) is not made up: the clock jumps, and at most one frame follows.
    static constexpr uint32_t maxCatchUp = 100;

    // The page clock starts at 0; a test may start it elsewhere (near the wrap).
    explicit Pacer(uint32_t start = 0) : tick_(start), target_(start) {}

    // The host's device-speed setting (0: the game's rule alone).
    void SetFrameGap(uint32_t gap) { minFrameGap_ = gap; }

    // The clock the game reads (GetTickCount).
    uint32_t Now() const { return tick_; }

    // The loop found its queue empty. True when the clock moved on (a frame
    // may start now); false when it has caught up with the page and the loop
    // must wait for the next animation frame.
    bool Advance() {
        if (paused_) return false;
        uint32_t next = tick_ + 1;
        if (started_ && next - lastStart_ < minFrameGap_) next = lastStart_ + minFrameGap_;
        if (static_cast<int32_t>(target_ - next) < 0) return false;
        tick_ = next;
        return true;
    }

    // A frame has started at Now().
    void FrameStarted() {
        lastStart_ = tick_;
        started_ = true;
    }

    // The clock's value for page time pageMs: the same but after a resume.
    uint32_t FromPage(uint32_t pageMs) const { return pageMs + offset_; }

    // An animation frame at page time pageMs (milliseconds since the start).
    void AnimationFrame(uint32_t pageMs) {
        pageMs = FromPage(pageMs);
        if (static_cast<int32_t>(pageMs - target_) <= 0) return;  // the page clock never goes back
        target_ = pageMs;
        if (!paused_ && target_ - tick_ > maxCatchUp) Skip();
    }

    // While paused the clock stands; afterwards it jumps to the page's time
    // (the pause is not made up either).
    void SetPaused(bool paused) {
        if (paused_ && !paused) Skip();
        paused_ = paused;
    }
    bool Paused() const { return paused_; }

    // A saved game was resumed whose clock stood at tick, its last frame
    // having started at lastStart: the clock goes on from it, the page's
    // time from now on counted from there.
    void ResumeAt(uint32_t tick, uint32_t lastStart) {
        offset_ += tick - target_;
        tick_ = target_ = tick;
        lastStart_ = lastStart;
        started_ = true;
    }

private:
    // The clock one millisecond short of the page, so the next idle pass
    // reaches it; never backwards, and never to where a frame could start
    // sooner than the device's gap after the last one (the game may start a
    // frame at any value the clock shows).
    void Skip() {
        uint32_t to = target_ - 1;
        if (static_cast<int32_t>(to - tick_) <= 0) return;
        if (started_ && to - lastStart_ < minFrameGap_) return;
        tick_ = to;
    }

    uint32_t minFrameGap_ = defaultFrameGap;
    uint32_t tick_;
    uint32_t target_;
    uint32_t lastStart_ = 0;
    uint32_t offset_ = 0;  // the clock less the page's time, after a resume
    bool started_ = false;
    bool paused_ = false;
};

}  // namespace browser
