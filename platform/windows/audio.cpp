// The game's sound effects on Windows. The game is silent; after every
// frame the listener of sound/ reads its variables, and the frame's sounds
// go to the audio device's thread, which starts them when it next fills a
// buffer (audio_device.cpp). The hand-over is a ring of frames that the
// game's thread fills and the audio thread empties, without a lock.
#include <atomic>
#include <memory>
#include <string>

#include "sound/mixer.h"
#include "win32.h"
#include "winhost.h"

namespace {

constexpr int rate = 48000;

sound::Listener listener;
std::unique_ptr<sound::Bank> bank;
std::unique_ptr<sound::Mixer> mixer;  // the audio thread's own
bool opened = false;  // the first frame tried to open the device
bool playing = false;
std::atomic<bool> muted{false};

constexpr uint32_t ringSize = 64;
sound::Heard ring[ringSize];
std::atomic<uint32_t> head{0}, tail{0};

void Fill(int16_t* samples, int count) {
    uint32_t t = tail.load(std::memory_order_relaxed);
    uint32_t h = head.load(std::memory_order_acquire);
    bool silent = muted.load(std::memory_order_relaxed);
    if (silent) mixer->Stop();
    for (; t != h; ++t)
        if (!silent) mixer->Play(ring[t % ringSize]);
    tail.store(t, std::memory_order_release);
    mixer->Render(samples, static_cast<size_t>(count));
}

// Opened with the first frame, once the window stands.
void AfterFrame(DWORD) {
    if (!opened) {
        opened = true;
        std::string why;
        playing = win32::OpenAudio(rate, Fill, &why);
        if (!playing) winhost::Say("no sound: " + why);
    }
    sound::Heard heard = listener.AfterFrame();
    if (!playing || !heard.events || muted.load(std::memory_order_relaxed)) return;
    uint32_t h = head.load(std::memory_order_relaxed);
    if (h - tail.load(std::memory_order_acquire) >= ringSize) return;  // a full ring drops the newest frame
    ring[h % ringSize] = heard;
    head.store(h + 1, std::memory_order_release);
}

}  // namespace

namespace winhost {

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
    win32::CloseAudio();
    playing = false;
}

}  // namespace winhost
