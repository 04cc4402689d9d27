#include "mixer.h"

#include <algorithm>
#include <cmath>

namespace sound {

// The gain recovers with a time constant of 50 ms.
Mixer::Mixer(const Bank& bank) : bank_(bank), recovery_(1.0f - std::exp(-1.0f / (0.05f * static_cast<float>(bank.Rate())))) {}

void Mixer::Play(Event event, int brickColour) {
    const std::vector<float>& pcm = bank_.Sound(event, brickColour);
    if (pcm.empty()) return;
    if (voices_.size() >= maxVoices) {
        // The sound nearest its end gives way.
        auto left = [](const Voice& v) { return v.pcm->size() - v.position; };
        voices_.erase(std::min_element(voices_.begin(), voices_.end(),
                                       [&](const Voice& a, const Voice& b) { return left(a) < left(b); }));
    }
    voices_.push_back(Voice{&pcm, 0});
}

void Mixer::Play(const Heard& heard) {
    for (int e = 0; e < eventCount; ++e) {
        Event event = static_cast<Event>(e);
        if (Has(heard.events, event)) Play(event, heard.brickColour);
    }
}

void Mixer::Stop() { voices_.clear(); }

void Mixer::Render(float* out, size_t frames) {
    std::fill(out, out + frames, 0.0f);
    if (voices_.empty() && gain_ == 1.0f) return;  // silence, most of the time
    for (Voice& v : voices_) {
        size_t n = std::min(frames, v.pcm->size() - v.position);
        const float* src = v.pcm->data() + v.position;
        for (size_t i = 0; i < n; ++i) out[i] += src[i];
        v.position += n;
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.position >= v.pcm->size(); }),
                  voices_.end());
    for (size_t i = 0; i < frames; ++i) {
        float level = std::fabs(out[i]);
        float allowed = level > ceiling ? ceiling / level : 1.0f;
        // The last thousandth of the way back is one inaudible step, so that
        // the gain gets back to exactly 1 and quiet play passes untouched.
        float recovered = gain_ > 0.999f ? 1.0f : gain_ + (1.0f - gain_) * recovery_;
        gain_ = std::min(recovered, allowed);
        out[i] *= gain_;
    }
}

void Mixer::Render(int16_t* out, size_t frames) {
    float block[256];
    while (frames > 0) {
        size_t n = std::min(frames, sizeof block / sizeof block[0]);
        Render(block, n);
        for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>(std::lround(block[i] * 32767.0f));
        out += n;
        frames -= n;
    }
}

Heard Player::AfterFrame() {
    Heard heard = listener_.AfterFrame();
    if (!muted_) mixer_.Play(heard);
    return heard;
}

void Player::SetMuted(bool muted) {
    muted_ = muted;
    if (muted) mixer_.Stop();
}

}  // namespace sound
