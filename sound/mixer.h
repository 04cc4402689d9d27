// The mixer: the sounds that are playing, summed into PCM blocks without
// ever clipping. Not thread-safe: a host that renders on an audio thread
// holds its own lock around Play and Render.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bank.h"
#include "events.h"
#include "listener.h"

namespace sound {

// The mixer's ceiling (full scale 1.0). A sum that would pass it is turned
// down at once, just enough, and comes back up over a few tens of
// milliseconds (a limiter), so loud moments get quieter instead of being cut
// off. Every single sound of the bank peaks below it and passes unchanged.
constexpr float ceiling = 0.7f;

class Mixer {
public:
    explicit Mixer(const Bank& bank);
    // Starts the sounds of one frame's events, all at once.
    void Play(const Heard& heard);
    void Play(Event event, int brickColour = 1);
    void Stop();  // silences every playing sound
    size_t Playing() const { return voices_.size(); }
    // The next frames samples (mono).
    void Render(float* out, size_t frames);
    void Render(int16_t* out, size_t frames);

private:
    struct Voice {
        const std::vector<float>* pcm;
        size_t position;
    };
    static constexpr size_t maxVoices = 24;
    const Bank& bank_;
    std::vector<Voice> voices_;
    float gain_ = 1.0f;     // the limiter's gain now
    float recovery_;        // the part of the way back to 1 the gain goes in a sample
};

// What a host needs: the listener, the bank and the mixer together, with
// mute. Start before the game's first frame, AfterFrame in the frame hook.
class Player {
public:
    explicit Player(int rate) : bank_(rate), mixer_(bank_) {}
    void Start() { listener_.Start(); }
    // Listens to the frame just finished and starts its sounds (unless
    // muted); returns what it heard.
    Heard AfterFrame();
    void SetMuted(bool muted);
    bool Muted() const { return muted_; }
    void Render(float* out, size_t frames) { mixer_.Render(out, frames); }
    void Render(int16_t* out, size_t frames) { mixer_.Render(out, frames); }
    int Rate() const { return bank_.Rate(); }

private:
    Listener listener_;
    Bank bank_;
    Mixer mixer_;
    bool muted_ = false;
};

}  // namespace sound
