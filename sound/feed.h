// What a host's audio device plays: the listener follows the game frame by
// frame, and each frame's sounds are handed from the game's thread to the
// device's thread, which starts them when it next fills a buffer. The
// hand-over is a ring of frames that the game's thread fills and the audio
// thread empties, without a lock: the game's frame never waits for the
// audio thread, whatever the machine's load. The device itself (opening it,
// its callback or thread) is each host's.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "mixer.h"

namespace sound {

class Feed {
public:
    // Before the game's first frame: the bank at rate, the listener started.
    void Start(int rate, bool muted);
    // The game's thread, after every frame: listens to it and queues its
    // sounds, unless there is no device (playing false), the frame was
    // silent or sound is off. clock (may be null: 0) stamps a queued frame
    // for Delays. A full ring drops the newest frame.
    void AfterFrame(bool playing, uint64_t (*clock)() = nullptr);
    // The game's thread, for a viewer whose frames come with what they
    // sound like (the replay engine hears them itself): queued as
    // AfterFrame queues a frame's, at clock time at.
    void Queue(const Heard& heard, uint64_t at = 0);
    // The game's thread: what plays stops at the next fill, and what was
    // queued so far never starts (a seek).
    void Cut();
    // The audio thread: starts the queued frames' sounds (while sound is
    // off, none, and what plays stops) and renders count samples. now is
    // on AfterFrame's clock.
    void Fill(int16_t* samples, size_t count, uint64_t now = 0);
    // Sound off or on; true when it is on afterwards.
    bool ToggleMute();

    // From a frame's sounds being queued to the Fill that started them, on
    // AfterFrame's clock: how many frames, their sum and the longest.
    struct Delays {
        int count = 0;
        uint64_t total = 0, longest = 0;
    };
    // Read once the device is closed, or between fills as far as the count goes.
    Delays Measured() const;

private:
    struct Queued {
        Heard heard;
        uint64_t at;  // AfterFrame's clock when queued
    };
    static constexpr uint32_t ringSize = 64;
    // A frame with sounds, sound on and room in the ring (the game's thread).
    bool Takes(const Heard& heard) const;
    void Push(const Heard& heard, uint64_t at);

    Listener listener_;
    std::unique_ptr<Bank> bank_;
    std::unique_ptr<Mixer> mixer_;  // the audio thread's own
    std::atomic<bool> muted_{false};
    std::atomic<bool> cut_{false};
    std::atomic<uint32_t> cutHead_{0};  // the frames queued before the cut, which never play
    // Written by the game's thread at head, read by the audio thread at tail.
    Queued ring_[ringSize];
    std::atomic<uint32_t> head_{0}, tail_{0};
    // Only the audio thread writes these; the count is published last.
    std::atomic<int> delayCount_{0};
    uint64_t delayTotal_ = 0, delayLongest_ = 0;
};

}  // namespace sound
