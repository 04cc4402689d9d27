#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sound {
namespace {

// The correction that takes the corner off a step in a square wave where it
// falls between two samples (polyBLEP): without it the high harmonics fold
// back as a harsh, out-of-tune hiss.
double Blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

void AddTone(const Tone& tone, int rate, std::vector<float>* out) {
    const size_t first = static_cast<size_t>(std::lround(tone.start * rate));
    const size_t count = static_cast<size_t>(std::lround(tone.length * rate));
    if (count == 0) return;
    if (out->size() < first + count) out->resize(first + count, 0.0f);
    const double ratio = tone.to / tone.from;
    const double squareMean = 2.0 * tone.duty - 1.0;
    double phase = 0.0;
    // The chip's 15-bit noise register: one step per clock, a random level per step.
    uint16_t lfsr = 1;
    double noiseLevel = 1.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(count);
        const double frequency = tone.from * std::pow(ratio, t);
        const double dt = std::min(frequency / rate, 0.5);
        double v = 0.0;
        switch (tone.wave) {
            case Wave::Square:
                // Less than half high leaves a mean; it is taken off, so that
                // the envelope does not thump, and the peak kept at 1.
                v = (phase < tone.duty ? 1.0 : -1.0) + Blep(phase, dt) - Blep(std::fmod(phase + 1.0 - tone.duty, 1.0), dt);
                v = (v - squareMean) / (1.0 + std::fabs(squareMean));
                break;
            case Wave::Triangle:
                v = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
                break;
            case Wave::Noise:
                v = noiseLevel;
                break;
        }
        phase += dt;
        while (phase >= 1.0) {
            phase -= 1.0;
            if (tone.wave == Wave::Noise) {
                uint16_t bit = static_cast<uint16_t>((lfsr ^ (lfsr >> 1)) & 1);
                lfsr = static_cast<uint16_t>((lfsr >> 1) | (bit << 14));
                noiseLevel = (lfsr & 1) ? 1.0 : -1.0;
            }
        }
        const double seconds = static_cast<double>(i) / rate;
        const double rise = tone.attack > 0.0 ? std::min(1.0, seconds / tone.attack) : 1.0;
        const double fall = std::pow(1.0 - t, tone.decay);
        (*out)[first + i] += static_cast<float>(v * tone.volume * rise * fall);
    }
}

}  // namespace

std::vector<float> Render(const std::vector<Tone>& tones, int rate) {
    std::vector<float> out;
    for (const Tone& tone : tones) AddTone(tone, rate, &out);
    return out;
}

}  // namespace sound
