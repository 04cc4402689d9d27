// The game's sound effects through SDL audio. The game is silent; after
// every frame the listener of sound/ reads its variables and the sounds of
// what happened start at once.
//
// Latency: the frame hook runs right after the frame's Present and hands
// the frame's events to the audio callback; the callback starts their
// sounds when it next fills a buffer, at most one buffer later, and that
// buffer is played after the one the device already holds. With 256 samples
// at 48 kHz (5.3 ms a buffer) that is at most about three buffers, 16 ms,
// from the end of the frame to hearing it.
//
// The hand-over to the audio thread is sound/feed.h's, without a lock.
#include <cstdio>
#include <string>

#include "desktop.h"
#include "sdl_audio.h"
#include "sound/feed.h"

namespace {

constexpr int rate = 48000;
constexpr Uint16 bufferSamples = 256;

sound::Feed feed;
SDL_AudioDeviceID device = 0;
bool opened = false;  // the first frame tried to open the device

// Opened with the first frame, when the window stands: without a display
// the game stops before, and says only that.
void Open() {
    opened = true;
    std::string why;
    device = desktop::OpenFeedDevice(&feed, rate, bufferSamples, &why);
    if (!why.empty()) {
        std::fprintf(stderr, "brickplay: no sound: %s\n", why.c_str());
        hostcore::NoSoundDevice();
    }
}

void AfterFrame(DWORD) {
    if (!opened) Open();
    feed.AfterFrame(device != 0, SDL_GetPerformanceCounter);
}

}  // namespace

namespace desktop {

void StartSound() {
    feed.Start(rate, CurrentOptions().mute);
    hostcore::AddFrameListener(AfterFrame);
}

bool ToggleMute() { return feed.ToggleMute(); }

void StopSound() {
    if (device) SDL_CloseAudioDevice(device);
    device = 0;
}

SoundLatency MeasuredSoundLatency() {
    // Read once the device is closed, or between callbacks as far as the count goes.
    sound::Feed::Delays d = feed.Measured();
    double msPerTick = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    SoundLatency l;
    l.count = d.count;
    l.totalMs = static_cast<double>(d.total) * msPerTick;
    l.maxMs = static_cast<double>(d.longest) * msPerTick;
    return l;
}

}  // namespace desktop
