// The page's replay view (site/replay.js): the replay engine of
// replay/engine.cpp in a module of its own, on the headless backend, as
// brickplay-sim and the desktop's viewer run it (a module links one backend,
// and the picture must be the simulator's). The page hands it a recording;
// after every frame it tells the page and waits, through asyncify, until the
// page says what comes next, so the page paces, draws and seeks.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "replay/controls.h"
#include "replay/engine.h"
#include "sim/temporary.h"
#include "trace/trace.h"

extern "C" {
// Waits until the page has a recording; its size in bytes: the name, a
// newline, then the text, which brickplay_replay_take copies into buffer.
int brickplay_replay_wait();
void brickplay_replay_take(char* buffer);
// The recording was refused (one line naming it and the line) or opened.
void brickplay_replay_refused(const char* message);
void brickplay_replay_opened(double frames);
// The recording was cut short and plays as far as it goes: one line saying so.
void brickplay_replay_notice(const char* message);
// The play-through before the first frame has reached frame done of total:
// the page shows it and runs its own events before this returns, 1 when it
// wants the replay stopped (another recording, the page left).
int brickplay_replay_progress(double done, double total);
// A frame is ready: waits until the page wants something; the kind of
// replay::Request, with brickplay_replay_target the frame of a seek.
int brickplay_replay_frame(double number, double total, double ms, double gapMs, int ended, int landed, int events,
                           int brickColour);
double brickplay_replay_target();
// A page opened with ?trace keeps the simulator's trace line of every frame
// it is given, so a test can compare what it shows with brickplay-sim's.
int brickplay_replay_tracing();
void brickplay_replay_trace(const char* line);
}

namespace {

uint16_t picture[240 * 320];
uint8_t rgba[240 * 320 * 4];
bool tracing = false;
bool called = false;  // the engine has shown a frame of this recording
uint64_t openAt = 0;  // a link's frame to start paused at (0: the first, playing)
// Frames played through between two of the page's turns: some tens of
// milliseconds, so a million-frame recording leaves the page responsive.
constexpr uint64_t stepFrames = 2000;

std::string Count(uint64_t n) { return std::to_string(n); }

replay::Request OnFrame(const replay::Frame& f) {
    using R = replay::Request;
    called = true;
    // A frame given again (N with no stage ahead) is no new frame of the trace.
    if (tracing && !f.again) brickplay_replay_trace(TraceLine(static_cast<uint32_t>(f.number), f.tick, true).c_str());
    int kind = brickplay_replay_frame(static_cast<double>(f.number), static_cast<double>(f.total), f.ms, f.gapMs,
                                      f.ended, f.landed, static_cast<int>(f.heard.events), f.heard.brickColour);
    if (kind == R::Seek) return {R::Seek, static_cast<uint64_t>(brickplay_replay_target())};
    return {static_cast<R::Kind>(kind)};
}

}  // namespace

extern "C" {

// The picture now, RGB565 (for WebGL) and as RGBA (for a 2D canvas).
EMSCRIPTEN_KEEPALIVE const uint16_t* brickplay_replay_picture() {
    replay::Picture(picture);
    return picture;
}

EMSCRIPTEN_KEEPALIVE const uint8_t* brickplay_replay_rgba() {
    for (int i = 0; i < 240 * 320; ++i) {
        uint16_t p = picture[i];
        rgba[i * 4] = static_cast<uint8_t>(((p >> 11) & 31) << 3 | ((p >> 11) & 31) >> 2);
        rgba[i * 4 + 1] = static_cast<uint8_t>(((p >> 5) & 63) << 2 | ((p >> 5) & 63) >> 4);
        rgba[i * 4 + 2] = static_cast<uint8_t>((p & 31) << 3 | (p & 31) >> 2);
        rgba[i * 4 + 3] = 255;
    }
    return rgba;
}

EMSCRIPTEN_KEEPALIVE double brickplay_replay_frame_after(double frame, double deltaMs) {
    return static_cast<double>(replay::FrameAfter(static_cast<uint64_t>(frame), static_cast<int64_t>(deltaMs)));
}

EMSCRIPTEN_KEEPALIVE double brickplay_replay_max_bytes() { return static_cast<double>(session::maxReplayBytes); }

// What a key (its KeyboardEvent.keyCode) asks of the view: a
// replay::Control, the desktop viewer's key map.
EMSCRIPTEN_KEEPALIVE int brickplay_replay_control(int keyCode) { return static_cast<int>(replay::ControlForKey(keyCode)); }

EMSCRIPTEN_KEEPALIVE void brickplay_replay_start_at(double frame) { openAt = static_cast<uint64_t>(frame); }

}  // extern "C"

int main() {
    tracing = brickplay_replay_tracing() != 0;
    for (;;) {
        std::string given(static_cast<size_t>(brickplay_replay_wait()), '\0');
        brickplay_replay_take(given.data());
        size_t newline = given.find('\n');
        std::string name = given.substr(0, newline);
        std::string text = newline == std::string::npos ? std::string() : given.substr(newline + 1);
        given.clear();
        session::Recording recording;
        std::string error;
        if (!session::ParseRecording(text, name, &recording, &error)) {
            brickplay_replay_refused(error.c_str());
            continue;
        }
        text.clear();
        if (openAt > recording.frames) {
            brickplay_replay_refused(
                ("?frame=" + Count(openAt) + ": the recording has " + Count(recording.frames) + " frames").c_str());
            openAt = 0;
            continue;
        }
        brickplay_replay_opened(static_cast<double>(recording.frames));
        if (!recording.notice.empty()) brickplay_replay_notice(recording.notice.c_str());
        std::string root = MakeTemporaryRoot("brickplay-replay-");
        called = false;
        // As on the desktop: every frame is played once before the first is
        // shown, in steps, the page telling of the progress between them.
        replay::Play(recording, root,
                     replay::WarmFirst(
                         OnFrame,
                         [](const replay::Frame& last) {
                             called = true;
                             // A game that ends itself runs fewer frames than its recording.
                             if (openAt > last.total) {
                                 brickplay_replay_refused(
                                     ("?frame=" + Count(openAt) + ": the game ends after frame " + Count(last.total)).c_str());
                                 return replay::Request{replay::Request::Stop};
                             }
                             return replay::Request{replay::Request::Seek, openAt ? openAt : 1};
                         },
                         stepFrames,
                         [](const replay::Frame& f) {
                             called = true;
                             return brickplay_replay_progress(static_cast<double>(f.number), static_cast<double>(f.total)) != 0;
                         }));
        RemoveTemporaryRoot(root);
        openAt = 0;
        // The game closed itself before its first frame ended.
        if (!called)
            brickplay_replay_refused((session::Printable(name) + ": the game ends before its first frame; there is nothing to show").c_str());
    }
}
