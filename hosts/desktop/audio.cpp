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
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "desktop.h"
#include "sound/feed.h"

namespace {

constexpr int rate = 48000;
constexpr Uint16 bufferSamples = 256;

sound::Feed feed;
SDL_AudioDeviceID device = 0;
bool opened = false;  // the first frame tried to open the device

void Callback(void*, Uint8* stream, int bytes) {
    feed.Fill(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / sizeof(int16_t),
              SDL_GetPerformanceCounter());
}

// Opens the device; an empty result, or why there is no sound.
std::string OpenDevice() {
    // The device list's events are of no use here; queued from SDL's own
    // threads they would only wake the window's event wait.
    SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
    SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string("no audio device (") + SDL_GetError() + ")";
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = bufferSamples;
    want.callback = Callback;
    // Whatever the device wants instead, SDL converts to; the bank stays at 48 kHz mono.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) return std::string("cannot open the audio device (") + SDL_GetError() + ")";
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && std::string(driver) == "dummy") return "SDL's dummy audio driver plays nothing";
    return "";
}

// Opened with the first frame, when the window stands: without a display
// the game stops before, and says only that. The sound libraries under SDL
// (ALSA) write lines of their own to stderr while they look for a device
// that is not there; they are kept out, and one line says what came of it.
void Open() {
    opened = true;
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
    std::string why = OpenDevice();
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (!why.empty()) {
        std::fprintf(stderr, "brickplay: no sound: %s\n", why.c_str());
        hostcore::NoSoundDevice();
    }
    if (device) SDL_PauseAudioDevice(device, 0);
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
