// The sounds of the events, rendered once when the bank is made.
#pragma once

#include <cstddef>
#include <vector>

#include "events.h"
#include "synth.h"

namespace sound {

// The voices of an event's sound. brickColour (1..6) picks the brick's
// note; the other events have one sound each.
std::vector<Tone> Design(Event event, int brickColour = 1);

// The bank's sounds are numbered: one per event in the order of Event
// (the brick's of colour 1 among them), then the bricks of colours 2 to 6.
constexpr int soundCount = eventCount + 5;
int SoundIndex(Event event, int brickColour = 1);

class Bank {
public:
    explicit Bank(int rate);
    int Rate() const { return rate_; }
    // The PCM of an event's sound, full scale 1.0.
    const std::vector<float>& Sound(Event event, int brickColour = 1) const;
    const std::vector<float>& Sound(int index) const { return sounds_[static_cast<size_t>(index)]; }

private:
    int rate_;
    std::vector<std::vector<float>> sounds_;  // one per event, then bricks of colour 2..6
};

}  // namespace sound
