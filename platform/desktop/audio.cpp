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
// The hand-over is a ring of frames that the game's thread fills and the
// audio thread empties, without a lock: the game's frame never waits for
// the audio thread, whatever the machine's load.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "desktop.h"
#include "sound/mixer.h"

namespace {

constexpr int rate = 48000;
constexpr Uint16 bufferSamples = 256;

sound::Listener listener;
std::unique_ptr<sound::Bank> bank;
std::unique_ptr<sound::Mixer> mixer;  // the audio thread's own
SDL_AudioDeviceID device = 0;
bool opened = false;  // the first frame tried to open the device
std::atomic<bool> muted{false};

// Frames heard and not yet started. Written by the game's thread at head,
// read by the audio thread at tail; a full ring drops the newest frame.
struct Queued {
    sound::Heard heard;
    Uint64 at;  // performance counter when queued
};
constexpr uint32_t ringSize = 64;
Queued ring[ringSize];
std::atomic<uint32_t> head{0}, tail{0};

// From a frame's sounds being queued to the callback that starts them;
// only the audio thread writes it.
std::atomic<int> latencyCount{0};
double latencyTotalMs = 0.0, latencyMaxMs = 0.0;

void Callback(void*, Uint8* stream, int bytes) {
    Uint64 now = SDL_GetPerformanceCounter();
    uint32_t t = tail.load(std::memory_order_relaxed);
    uint32_t h = head.load(std::memory_order_acquire);
    bool silent = muted.load(std::memory_order_relaxed);
    if (silent) mixer->Stop();
    for (; t != h; ++t) {
        const Queued& q = ring[t % ringSize];
        if (silent) continue;
        mixer->Play(q.heard);
        double ms = static_cast<double>(now - q.at) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
        latencyTotalMs += ms;
        if (ms > latencyMaxMs) latencyMaxMs = ms;
        latencyCount.fetch_add(1, std::memory_order_release);
    }
    tail.store(t, std::memory_order_release);
    mixer->Render(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / sizeof(int16_t));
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
    if (!why.empty()) std::fprintf(stderr, "brickplay: no sound: %s\n", why.c_str());
    if (device) SDL_PauseAudioDevice(device, 0);
}

void AfterFrame(DWORD) {
    if (!opened) Open();
    sound::Heard heard = listener.AfterFrame();
    if (!device || !heard.events || muted.load(std::memory_order_relaxed)) return;
    uint32_t h = head.load(std::memory_order_relaxed);
    if (h - tail.load(std::memory_order_acquire) >= ringSize) return;
    ring[h % ringSize] = Queued{heard, SDL_GetPerformanceCounter()};
    head.store(h + 1, std::memory_order_release);
}

}  // namespace

namespace desktop {

void StartSound() {
    muted = CurrentOptions().mute;
    bank = std::make_unique<sound::Bank>(rate);
    mixer = std::make_unique<sound::Mixer>(*bank);
    listener.Start();
    hostcore::AddFrameListener(AfterFrame);
}

bool ToggleMute() {
    muted = !muted;
    return !muted;
}

void StopSound() {
    if (device) SDL_CloseAudioDevice(device);
    device = 0;
}

SoundLatency MeasuredSoundLatency() {
    // Read once the device is closed, or between callbacks as far as the count goes.
    SoundLatency l;
    l.count = latencyCount.load(std::memory_order_acquire);
    l.totalMs = latencyTotalMs;
    l.maxMs = latencyMaxMs;
    return l;
}

}  // namespace desktop
