// The game's sound effects in the browser. After every frame the listener
// of sound/ reads the game's variables and the page is told which of the
// bank's sounds to start; the page plays them with Web Audio (site/app.js),
// from the bank's PCM (bank/bank.cpp), which it takes once, when the first
// tap or key lets a page make sound.
#include "browser.h"
#include "sound/bank.h"
#include "sound/listener.h"

namespace {

sound::Listener listener;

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
