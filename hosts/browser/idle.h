// The idle pass of the game's loop in the page, and the queue that holds the
// page's input until the game's clock reaches its time. Pure logic over the
// pacer, so the native tests can drive it with a page of their own.
#pragma once

#include <cstdint>
#include <deque>
#include <utility>

#include "pacer.h"

namespace browser {

// Input held until the clock reaches the time it came at.
template <class T>
class TimedQueue {
public:
    void Push(uint32_t time, T item) { items_.push_back({time, std::move(item)}); }
    // Hands post everything that came by now, in order; everything when all.
    template <class Post>
    void Release(uint32_t now, bool all, Post&& post) {
        while (!items_.empty() && (all || static_cast<int32_t>(now - items_.front().first) >= 0)) {
            post(items_.front().second);
            items_.pop_front();
        }
    }
    bool Empty() const { return items_.empty(); }

private:
    std::deque<std::pair<uint32_t, T>> items_;
};

// The loop found its queue empty. The clock moves on while it is behind the
// page, and the input that came by the millisecond it moves to is released
// at once, before a frame can start there: the clock may jump several
// milliseconds to the device's next frame start, and a frame at that
// millisecond must find the input of those before it. Once the clock has
// caught up, the page's clock is read again, so a frame that fell due while
// the last ones ran still makes this animation frame; only then does the
// last frame go to the canvas and the loop wait for the next animation frame.
// Page: Release() (the input that came by the clock's time into the
// device's queue), Now() and WaitFrame() (page times in ms), Update(ms)
// (held input up to then), Show().
template <class Page>
void IdlePass(Pacer& pacer, Page& page) {
    if (pacer.Advance()) {
        page.Release();
        return;
    }
    pacer.AnimationFrame(page.Now());
    if (pacer.Advance()) {
        page.Release();
        return;
    }
    page.Show();
    uint32_t pageMs = page.WaitFrame();
    page.Update(pageMs);
    pacer.AnimationFrame(pageMs);
    if (pacer.Advance()) page.Release();
}

}  // namespace browser
