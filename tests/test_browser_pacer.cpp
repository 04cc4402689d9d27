// The browser's clock: the game's loop, driven by animation frames at the
// display's rate, starts its frames at the very milliseconds a polling loop
// would, never closer than the device's 8 ms, and makes up no long stall.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "hosts/browser/idle.h"
#include "hosts/browser/pacer.h"

namespace {

// WinMain's idle passes and FrameTick on the browser's clock: after each
// animation frame the loop runs until the clock has caught up.
struct Loop {
    browser::Pacer pacer;
    uint32_t interval = 25;
    uint32_t lastTick = 0;
    std::vector<uint32_t> starts;

    // The idle pass that waited for the animation frame moves the clock on
    // once, then FrameTick runs, whether or not the clock moved; so on with
    // every idle pass until the clock has caught up.
    void AnimationFrame(uint32_t pageMs) {
        pacer.AnimationFrame(pageMs);
        pacer.Advance();
        FrameTick();
        while (pacer.Advance()) FrameTick();
    }
    void FrameTick() {
        uint32_t now = pacer.Now();
        // The boot frame runs at the first idle pass; it sets the interval.
        if (now - lastTick <= (starts.empty() ? 0 : interval)) return;
        lastTick = now;
        pacer.FrameStarted();
        starts.push_back(now);
    }
    // Animation frames every periodUs microseconds from fromMs for ms.
    void Display(uint32_t fromMs, uint32_t ms, uint32_t periodUs) {
        for (uint64_t us = 0; us <= uint64_t{ms} * 1000; us += periodUs)
            AnimationFrame(fromMs + static_cast<uint32_t>(us / 1000));
    }
    std::vector<uint32_t> Gaps() const {
        std::vector<uint32_t> g;
        for (size_t i = 1; i < starts.size(); ++i) g.push_back(starts[i] - starts[i - 1]);
        return g;
    }
};

TEST(BrowserPacer, FramesStartAtTheirOwnIntervalWhateverTheDisplayRate) {
    struct Case {
        uint32_t interval, gap;
    };
    for (Case c : {Case{25, 26}, Case{10, 11}, Case{0, 8}})
        for (uint32_t periodUs : {16667u, 8333u, 33333u, 6944u}) {
            Loop loop;
            loop.interval = c.interval;
            loop.Display(0, 10000, periodUs);
            SCOPED_TRACE(testing::Message() << "interval " << c.interval << ", display period " << periodUs << " us");
            ASSERT_GT(loop.starts.size(), 2u);
            EXPECT_EQ(loop.starts.front(), 1u) << "the first idle pass runs a frame";
            std::vector<uint32_t> gaps = loop.Gaps();
            for (uint32_t g : gaps) ASSERT_EQ(g, c.gap);
            EXPECT_EQ(loop.starts.size(), (loop.pacer.Now() - 1) / c.gap + 1) << "none missed at the end";
            EXPECT_GT(loop.pacer.Now(), 9960u);
        }
}

TEST(BrowserPacer, NoFrameRunsAheadOfThePageClock) {
    Loop loop;
    loop.interval = 10;
    for (uint32_t t : {5u, 17u, 33u, 50u}) {
        loop.AnimationFrame(t);
        // Right after a frame the clock may stand for up to 8 ms.
        EXPECT_LE(loop.pacer.Now(), t);
        EXPECT_GE(loop.pacer.Now() + browser::Pacer::defaultFrameGap, t);
        EXPECT_LE(loop.starts.back(), t);
    }
    EXPECT_EQ(loop.starts, (std::vector<uint32_t>{1, 12, 23, 34, 45}));
}

TEST(BrowserPacer, ALongStallIsNotMadeUp) {
    Loop loop;
    loop.Display(0, 1000, 16667);
    size_t before = loop.starts.size();
    loop.AnimationFrame(1000 + 5000);  // a hidden tab for five seconds
    EXPECT_EQ(loop.starts.size(), before + 1) << "one frame, not a burst";
    EXPECT_EQ(loop.starts.back(), 6000u);
    loop.Display(6000, 1000, 16667);
    for (uint32_t g : loop.Gaps()) {
        if (g > 26) EXPECT_GT(g, 4000u);
        else EXPECT_EQ(g, 26u);
    }
    // A short stall is made up: every frame at its own millisecond.
    Loop shortStall;
    shortStall.AnimationFrame(10);
    shortStall.AnimationFrame(90);
    EXPECT_EQ(shortStall.starts, (std::vector<uint32_t>{1, 27, 53, 79}));
}

TEST(BrowserPacer, PausedNoFrameRunsAndThePauseIsNotMadeUp) {
    Loop loop;
    loop.Display(0, 500, 16667);
    size_t before = loop.starts.size();
    loop.pacer.SetPaused(true);
    loop.Display(500, 3000, 16667);
    EXPECT_EQ(loop.starts.size(), before);
    loop.pacer.SetPaused(false);
    loop.AnimationFrame(3500);  // the next animation frame
    EXPECT_EQ(loop.starts.size(), before + 1);
    EXPECT_GE(loop.starts.back(), 3482u) << "at the time of the resume";
    // A pause shorter than the device's gap does not let a frame in early.
    Loop hard;
    hard.interval = 0;
    hard.AnimationFrame(1);
    hard.pacer.SetPaused(true);
    hard.AnimationFrame(4);
    hard.pacer.SetPaused(false);
    hard.AnimationFrame(6);
    hard.AnimationFrame(9);
    EXPECT_EQ(hard.starts, (std::vector<uint32_t>{1, 9}));
}

// A resumed game's clock goes on from the saved one, paused, whatever the
// page's own time: no frame runs until it is played on, and then at the
// game's interval.
TEST(BrowserPacer, AResumedClockGoesOnFromTheSavedOne) {
    Loop loop;
    loop.AnimationFrame(5);  // the boot frame
    loop.pacer.SetPaused(true);
    loop.lastTick = 90010;
    loop.pacer.ResumeAt(90020, 90010);
    EXPECT_EQ(loop.pacer.Now(), 90020u);
    // Input at page time 100 is due on the clock at its time from now on.
    EXPECT_EQ(loop.pacer.FromPage(100), 90020u + 100u - 5u);
    loop.Display(100, 2000, 16667);
    EXPECT_EQ(loop.starts.size(), 1u) << "a frame ran while paused";
    loop.pacer.SetPaused(false);
    loop.Display(2200, 500, 16667);
    ASSERT_GT(loop.starts.size(), 10u);
    // As after any pause, the clock jumps to the page's time (counted from
    // the saved clock): the pause is not made up.
    EXPECT_GE(loop.starts[1], 90020u + 2200u - 5u - 17u);
    EXPECT_LE(loop.starts[1], 90020u + 2200u);
    loop.starts.erase(loop.starts.begin());
    for (uint32_t gap : loop.Gaps()) EXPECT_EQ(gap, 26u);
}

TEST(BrowserPacer, TheClockWrapsWithoutStalling) {
    Loop loop;
    loop.pacer = browser::Pacer(0xFFFFFF00u);
    loop.Display(0xFFFFFF00u, 1000, 16667);
    std::vector<uint32_t> gaps = loop.Gaps();
    ASSERT_GT(gaps.size(), 30u);
    for (uint32_t g : gaps) EXPECT_EQ(g, 26u);
}

// WinMain's loop as the page runs it, through the backend's own idle pass
// (idle.h): each poll releases the input that came by the clock's time and
// dispatches one message; with none, the idle pass, then FrameTick. The
// page's events each come at their own time, and the page hands them over
// before the first animation frame after it.
struct PageLoop {
    browser::Pacer pacer;
    browser::TimedQueue<int> pending;  // event numbers, held until their time
    std::deque<int> queue;            // the device's message queue
    uint32_t interval = 0;
    uint32_t lastTick = 0;
    bool started = false;
    std::vector<uint32_t> animationFrames;  // the page's, in ms
    size_t nextAnimationFrame = 0;
    std::vector<std::pair<uint32_t, int>> events;  // (time, number), in time order
    size_t nextEvent = 0;
    bool done = false;
    std::vector<uint32_t> starts;
    std::vector<size_t> framesBefore;  // for each event, the frames started before its dispatch

    void Release() { pending.Release(pacer.Now(), pacer.Paused(), [&](int e) { queue.push_back(e); }); }
    uint32_t Now() { return nextAnimationFrame ? animationFrames[nextAnimationFrame - 1] : 0; }
    uint32_t WaitFrame() {
        if (nextAnimationFrame == animationFrames.size()) {
            done = true;
            return Now();
        }
        uint32_t t = animationFrames[nextAnimationFrame++];
        for (; nextEvent < events.size() && events[nextEvent].first <= t; ++nextEvent)
            pending.Push(events[nextEvent].first, events[nextEvent].second);
        return t;
    }
    void Update(uint32_t) {}
    void Show() {}

    void Run() {
        framesBefore.assign(events.size(), SIZE_MAX);
        while (!done) {
            Release();
            if (queue.empty()) browser::IdlePass(pacer, *this);
            if (!queue.empty()) {
                framesBefore[static_cast<size_t>(queue.front())] = starts.size();
                queue.pop_front();
                continue;
            }
            uint32_t now = pacer.Now();
            if (started && now - lastTick <= interval) continue;
            started = true;
            lastTick = now;
            pacer.FrameStarted();
            starts.push_back(now);
        }
    }
};

TEST(BrowserPacer, InputReachesTheFirstFrameAtOrAfterItsTime) {
    // On Hard the clock jumps to the device's next frame start: the input of
    // the milliseconds it jumps over must come before that frame, as a
    // polling loop on the device would have handed it over.
    for (uint32_t interval : {0u, 10u, 25u}) {
        PageLoop loop;
        loop.interval = interval;
        for (uint32_t t = 0; t <= 2000; t += 17) loop.animationFrames.push_back(t);
        for (int i = 0; i < 300; ++i) loop.events.push_back({static_cast<uint32_t>(3 + i * 13 / 2), i});
        loop.Run();
        SCOPED_TRACE(testing::Message() << "interval " << interval);
        for (size_t i = 0; i < loop.events.size(); ++i) {
            uint32_t at = loop.events[i].first;
            size_t before = loop.framesBefore[i];
            ASSERT_NE(before, SIZE_MAX) << "event at " << at << " never dispatched";
            // Every frame that started before the event's dispatch started before its time...
            if (before > 0) {
                EXPECT_LT(loop.starts[before - 1], at) << "event at " << at << " came after a later frame";
            }
            // ...and the first one after it starts at or after its time.
            if (before < loop.starts.size()) {
                EXPECT_GE(loop.starts[before], at) << "event at " << at;
            }
        }
    }
}

}  // namespace
