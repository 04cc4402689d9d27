// The game's sound effects through SDL audio. The game is silent; after
// every frame the listener of sound/ reads its variables and the sounds of
// what happened start at once.
//
// Latency: the frame hook runs right after the frame's Present and puts the
// sounds into the mixer under the device's lock; the audio callback picks
// them up when it next fills a buffer, at most one buffer later, and that
// buffer is played after the one the device already holds. With 256 samples
// at 48 kHz (5.3 ms a buffer) that is at most about three buffers, 16 ms,
// from the end of the frame to hearing it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "desktop.h"
#include "sound/mixer.h"

namespace {

constexpr int rate = 48000;
constexpr Uint16 bufferSamples = 256;

std::unique_ptr<sound::Player> player;
SDL_AudioDeviceID device = 0;
bool opened = false;  // the first frame tried to open the device
bool muted = false;

// From a frame's sounds being queued to the callback that starts them.
Uint64 queuedAt = 0;  // 0: nothing waiting
desktop::SoundLatency latency;

void Callback(void*, Uint8* stream, int bytes) {
    if (queuedAt) {
        double ms = static_cast<double>(SDL_GetPerformanceCounter() - queuedAt) * 1000.0 /
                    static_cast<double>(SDL_GetPerformanceFrequency());
        queuedAt = 0;
        ++latency.count;
        latency.totalMs += ms;
        if (ms > latency.maxMs) latency.maxMs = ms;
    }
    player->Render(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / sizeof(int16_t));
}

// Opens the device; an empty result, or why there is no sound.
std::string OpenDevice() {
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
    if (!why.empty()) std::fprintf(stderr, "brickplay: no sound: %s\n", why.c_str());
    if (device) SDL_PauseAudioDevice(device, 0);
}

void AfterFrame(DWORD) {
    if (!opened) Open();
    if (!device) return;
    SDL_LockAudioDevice(device);
    if (player->AfterFrame().events && !muted && !queuedAt) queuedAt = SDL_GetPerformanceCounter();
    SDL_UnlockAudioDevice(device);
}

}  // namespace

namespace desktop {

void StartSound() {
    muted = CurrentOptions().mute;
    player = std::make_unique<sound::Player>(rate);
    player->SetMuted(muted);
    player->Start();
    AddFrameListener(AfterFrame);
}

void ToggleMute() {
    muted = !muted;
    if (device) SDL_LockAudioDevice(device);
    if (player) player->SetMuted(muted);
    if (device) SDL_UnlockAudioDevice(device);
}

void StopSound() {
    if (device) SDL_CloseAudioDevice(device);
    device = 0;
}

SoundLatency MeasuredSoundLatency() {
    if (device) SDL_LockAudioDevice(device);
    SoundLatency l = latency;
    if (device) SDL_UnlockAudioDevice(device);
    return l;
}

}  // namespace desktop
