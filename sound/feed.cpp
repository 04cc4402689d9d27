/*
 * Carries each frame's sounds from the game's thread to the audio thread through a lock-free ring.
 * AfterFrame and Queue advance head_, Fill advances tail_ and mixes, and Cut and muting reach the
 * mixer only through atomics that Fill reads. Start has to run first, as it makes the bank and the
 * mixer.
 */
#include "feed.h"

namespace sound {

void Feed::Start(int rate, bool muted) {
    muted_ = muted;
    bank_ = std::make_unique<Bank>(rate);
    mixer_ = std::make_unique<Mixer>(*bank_);
    listener_.Start();
}

void Feed::AfterFrame(bool playing, uint64_t (*clock)()) {
    // The listener runs even when nothing will play, so its next comparison starts from this frame
    // and not an older one.
    Heard heard = listener_.AfterFrame();
    if (!playing || !Takes(heard)) return;
    Push(heard, clock ? clock() : 0);
}

void Feed::Queue(const Heard& heard, uint64_t at) {
    if (Takes(heard)) Push(heard, at);
}

bool Feed::Takes(const Heard& heard) const {
    // The unsigned difference stays right when head_ wraps: head 2 and tail 4294967294 give 4
    // queued frames.
    return heard.events && !muted_.load(std::memory_order_relaxed) &&
           head_.load(std::memory_order_relaxed) - tail_.load(std::memory_order_acquire) < ringSize;
}

void Feed::Push(const Heard& heard, uint64_t at) {
    uint32_t h = head_.load(std::memory_order_relaxed);
    ring_[h % ringSize] = Queued{heard, at};
    head_.store(h + 1, std::memory_order_release);
}

void Feed::Cut() {
    cutHead_.store(head_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    cut_.store(true, std::memory_order_release);
}

void Feed::Fill(int16_t* samples, size_t count, uint64_t now) {
    uint32_t t = tail_.load(std::memory_order_relaxed);
    uint32_t h = head_.load(std::memory_order_acquire);
    bool silent = muted_.load(std::memory_order_relaxed);
    if (cut_.exchange(false, std::memory_order_acq_rel)) {
        mixer_->Stop();
        for (uint32_t before = cutHead_.load(std::memory_order_relaxed); t != before && t != h;) ++t;
    }
    if (silent) mixer_->Stop();
    for (; t != h; ++t) {
        const Queued& q = ring_[t % ringSize];
        // Muted frames are still consumed, so they don't sound late once sound is back on.
        if (silent) continue;
        mixer_->Play(q.heard);
        uint64_t delay = now - q.at;
        delayTotal_ += delay;
        if (delay > delayLongest_) delayLongest_ = delay;
        delayCount_.fetch_add(1, std::memory_order_release);
    }
    tail_.store(t, std::memory_order_release);
    mixer_->Render(samples, count);
}

bool Feed::ToggleMute() {
    muted_ = !muted_;
    return !muted_;
}

Feed::Delays Feed::Measured() const {
    Delays d;
    d.count = delayCount_.load(std::memory_order_acquire);
    d.total = delayTotal_;
    d.longest = delayLongest_;
    return d;
}

}  // namespace sound
