// The synthesiser: sounds described as a few voices of an arcade sound
// chip (square, triangle, noise), each with an envelope and a pitch slide,
// rendered to PCM once at start-up. No sample files.
#pragma once

#include <vector>

namespace sound {

enum class Wave { Square, Triangle, Noise };

// One voice of a sound: a tone from start for length seconds.
struct Tone {
    Wave wave = Wave::Square;
    double start = 0.0;   // seconds from the sound's start
    double length = 0.1;  // seconds
    double from = 440.0;  // Hz at the start; noise: the rate its generator is clocked at
    double to = 440.0;    // Hz at the end, reached by an even slide in pitch
    double volume = 0.2;  // peak amplitude, full scale 1.0
    double duty = 0.5;    // square: the part of a period that is high
    double attack = 0.002;  // seconds of the rise from silence
    double decay = 1.0;   // shape of the fall to silence at the end: 1 straight, higher falls sooner
};

// The sum of the tones at rate samples a second, as many samples as the
// last tone needs.
std::vector<float> Render(const std::vector<Tone>& tones, int rate);

}  // namespace sound
