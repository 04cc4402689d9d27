// The game's sound effects on Windows. The game is silent; after every
// frame the listener of sound/ reads its variables, and the frame's sounds
// go to the audio device's thread, which starts them when it next fills a
// buffer (audio_device.cpp), handed over without a lock (sound/feed.h).
#include <string>

#include "sound/feed.h"
#include "win32.h"
#include "winhost.h"

namespace {

constexpr int rate = 48000;

sound::Feed feed;
bool opened = false;  // the first frame tried to open the device
bool playing = false;

void Fill(int16_t* samples, int count) { feed.Fill(samples, static_cast<size_t>(count)); }

// Opened with the first frame, once the window stands.
void AfterFrame(DWORD) {
    if (!opened) {
        opened = true;
        std::string why;
        playing = windows::OpenAudio(rate, Fill, &why);
        if (!playing) {
            windows::Say("no sound: " + why);
            hostcore::NoSoundDevice();
        }
    }
    feed.AfterFrame(playing);
}

}  // namespace

namespace windows {

void StartSound() {
    feed.Start(rate, CurrentOptions().mute);
    hostcore::AddFrameListener(AfterFrame);
}

bool ToggleMute() { return feed.ToggleMute(); }

void StopSound() {
    windows::CloseAudio();
    playing = false;
}

}  // namespace windows
