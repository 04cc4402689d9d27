// The sound bank's calls for the page's shared player (site/audio.js): the
// bank's PCM, made by the game's synthesiser at the page's rate, and which
// sound an event is. The game's module and the replay view's both link it,
// so both pages play the same sounds.
#include <emscripten/emscripten.h>

#include <memory>

#include "sound/bank.h"

namespace {

constexpr int rate = 48000;
std::unique_ptr<sound::Bank> bank;

const sound::Bank& TheBank() {
    if (!bank) bank = std::make_unique<sound::Bank>(rate);
    return *bank;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int brickplay_sound_count() { return sound::soundCount; }
EMSCRIPTEN_KEEPALIVE int brickplay_sound_rate() { return rate; }
EMSCRIPTEN_KEEPALIVE int brickplay_sound_length(int index) {
    if (index < 0 || index >= sound::soundCount) return 0;
    return static_cast<int>(TheBank().Sound(index).size());
}
EMSCRIPTEN_KEEPALIVE const float* brickplay_sound_pcm(int index) {
    if (index < 0 || index >= sound::soundCount) return nullptr;
    return TheBank().Sound(index).data();
}
// The event a sound belongs to, as the simulator's --events names it.
EMSCRIPTEN_KEEPALIVE const char* brickplay_sound_name(int index) {
    if (index < 0 || index >= sound::soundCount) return "";
    return sound::Name(index >= sound::eventCount ? sound::Event::Brick : static_cast<sound::Event>(index));
}
// The sound of an event, a brick's by its colour (-1: no such event).
EMSCRIPTEN_KEEPALIVE int brickplay_sound_of(int event, int brickColour) {
    if (event < 0 || event >= sound::eventCount) return -1;
    return sound::SoundIndex(static_cast<sound::Event>(event), brickColour);
}
// How many events there are: a frame's events are one bit each.
EMSCRIPTEN_KEEPALIVE int brickplay_sound_events() { return sound::eventCount; }

}
