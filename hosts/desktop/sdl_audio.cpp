/*
 * Opens SDL's default output for a sound::Feed and starts it, with stderr redirected only while
 * the device is being opened. From then on SDL's audio thread pulls samples from the feed through
 * the callback, so the feed must outlive the device. Failure gives device 0 and a reason; success
 * leaves the reason empty.
 */
#include "sdl_audio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace desktop {
namespace {

void Callback(void* feed, Uint8* stream, int bytes) {
    // SDL counts bytes, the feed 16-bit samples: 1024 bytes ask for 512.
    static_cast<sound::Feed*>(feed)->Fill(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / sizeof(int16_t),
                                          SDL_GetPerformanceCounter());
}

std::string Open(sound::Feed* feed, int rate, Uint16 samples, SDL_AudioDeviceID* device) {
    // The device list's events are of no use here; queued from SDL's own
    // threads they would only wake the window's event wait.
    SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
    SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string("no audio device (") + SDL_GetError() + ")";
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = samples;
    want.callback = Callback;
    want.userdata = feed;
    // Whatever the device wants instead, SDL converts to; the bank stays at rate, mono.
    *device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!*device) return std::string("cannot open the audio device (") + SDL_GetError() + ")";
    const char* driver = SDL_GetCurrentAudioDriver();
    // The dummy driver opens without error, so it is turned into a failure here; the zeroed id
    // keeps the caller from starting a closed device.
    if (driver && std::string(driver) == "dummy") {
        SDL_CloseAudioDevice(*device);
        *device = 0;
        return "SDL's dummy audio driver plays nothing";
    }
    return "";
}

}  // namespace

SDL_AudioDeviceID OpenFeedDevice(sound::Feed* feed, int rate, Uint16 samples, std::string* why) {
    const char* asked = std::getenv("BRICKPLAY_SYSTEM_MESSAGES");
    bool quiet = !asked || !asked[0];
    std::fflush(stderr);
    // Without this copy the redirect could not be undone, so if dup fails stderr stays as it is.
    int saved = quiet ? dup(STDERR_FILENO) : -1;
    int null = saved >= 0 ? open("/dev/null", O_WRONLY) : -1;
    if (null >= 0) {
        dup2(null, STDERR_FILENO);
        close(null);
    }
    SDL_AudioDeviceID device = 0;
    *why = Open(feed, rate, samples, &device);
    if (saved >= 0) {
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    // SDL opens devices paused; the callback starts running only now.
    if (device) SDL_PauseAudioDevice(device, 0);
    return device;
}

}  // namespace desktop
