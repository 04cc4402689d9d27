// The audio device: 16-bit mono through waveOut, in four short buffers that
// a thread of its own refills as each comes back, so a sound starts at most
// about four buffers (some 21 ms at 48 kHz) after the frame that made it.
#include <windows.h>
#include <mmsystem.h>

#include <atomic>

#include "win32.h"

namespace windows {
namespace {

constexpr int bufferCount = 4;
// At 48 kHz one buffer lasts 256 / 48000 s, about 5.3 ms, which is how often the refill thread has
// work.
constexpr int bufferSamples = 256;

HWAVEOUT device = nullptr;
HANDLE done = nullptr;  // signalled by the device whenever a buffer comes back
HANDLE thread = nullptr;
std::atomic<bool> running{false};
AudioFill fill = nullptr;
WAVEHDR headers[bufferCount];
int16_t samples[bufferCount][bufferSamples];

// Runs on the opening thread for the first round and on the refill thread afterwards, never on
// both at once, so the fill callback needs no guard against itself.
void Queue(WAVEHDR& h) {
    fill(reinterpret_cast<int16_t*>(h.lpData), bufferSamples);
    waveOutWrite(device, &h, sizeof h);
}

DWORD WINAPI Refill(void*) {
    while (running.load()) {
        WaitForSingleObject(done, 100);
        // The event resets itself and several returned buffers can merge into one signal, so every
        // header is checked after each wake.
        for (WAVEHDR& h : headers)
            if (running.load() && (h.dwFlags & WHDR_DONE)) Queue(h);
    }
    return 0;
}

std::string Error(const char* what, MMRESULT r) {
    wchar_t text[MAXERRORLENGTH] = L"";
    waveOutGetErrorTextW(r, text, MAXERRORLENGTH);
    std::string t = Utf8(text);
    return std::string(what) + " (" + (t.empty() ? "error " + std::to_string(r) : t) + ")";
}

}  // namespace

// If the device is already open, the call succeeds and keeps the earlier rate and callback.
bool OpenAudio(int rate, AudioFill audioFill, std::string* why) {
    if (device) return true;
    if (waveOutGetNumDevs() == 0) return *why = "no audio device", false;
    fill = audioFill;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = static_cast<DWORD>(rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    MMRESULT r = waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done), 0, CALLBACK_EVENT);
    if (r != MMSYSERR_NOERROR) {
        device = nullptr;
        CloseHandle(done);
        done = nullptr;
        return *why = Error("cannot open the audio device", r), false;
    }
    for (int i = 0; i < bufferCount; ++i) {
        headers[i] = WAVEHDR{};
        headers[i].lpData = reinterpret_cast<LPSTR>(samples[i]);
        headers[i].dwBufferLength = sizeof samples[i];
        waveOutPrepareHeader(device, &headers[i], sizeof headers[i]);
    }
    // Set before the thread starts, or Refill would find it false and end at once.
    running = true;
    // Refill picks up only buffers the device has marked done, so each must be queued once here to
    // enter the cycle.
    for (WAVEHDR& h : headers) Queue(h);
    thread = CreateThread(nullptr, 0, Refill, nullptr, 0, nullptr);
    if (thread) SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL);
    return true;
}

void CloseAudio() {
    if (!device) return;
    running = false;
    // Ends the thread's wait now instead of after up to 100 ms.
    SetEvent(done);
    if (thread) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        thread = nullptr;
    }
    // Reset hands back every queued buffer, without which the headers could not be unprepared nor
    // the device closed. The thread has to be gone by then, as it would take those buffers for
    // played ones and queue them again.
    waveOutReset(device);
    for (WAVEHDR& h : headers) waveOutUnprepareHeader(device, &h, sizeof h);
    waveOutClose(device);
    device = nullptr;
    CloseHandle(done);
    done = nullptr;
}

}  // namespace windows
