// The game's sound effects in the browser. After every frame the listener
// of sound/ reads the game's variables and the page is told which of the
// bank's sounds to start; the page plays them with Web Audio (site/app.js),
// from the bank's PCM, which it takes once, when the first tap or key lets
// a page make sound.
#include <emscripten/emscripten.h>

#include <memory>

#include "browser.h"
#include "sound/bank.h"
#include "sound/listener.h"

namespace {

constexpr int rate = 48000;
sound::Listener listener;
std::unique_ptr<sound::Bank> bank;

const sound::Bank& TheBank() {
    if (!bank) bank = std::make_unique<sound::Bank>(rate);
    return *bank;
}

}  // namespace

namespace browser {

void StartSound() { listener.Start(); }

void SoundAfterFrame() {
    sound::Heard heard = listener.AfterFrame();
    if (!heard.events) return;
    int sounds[sound::eventCount];
    int n = 0;
    for (int e = 0; e < sound::eventCount; ++e)
        if (sound::Has(heard.events, static_cast<sound::Event>(e)))
            sounds[n++] = sound::SoundIndex(static_cast<sound::Event>(e), heard.brickColour);
    brickplay_sounds(sounds, n);
}

}  // namespace browser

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

}
