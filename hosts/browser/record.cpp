// What follows the page's frames, as the host core's listener: the pacer's
// frame start, the sounds, and for a page opened with ?trace the simulator's
// trace line, so a test can compare a replay with it. The session so far is
// the core's recording (the page's Save session downloads it).
#include <emscripten/emscripten.h>

#include <string>

#include "browser.h"
#include "hostcore/hostcore.h"
#include "trace/trace.h"

namespace {

std::string text;  // the script so far, without the frames not yet written
bool tracing = false;
uint32_t frames = 0;

void OnFrame(DWORD tick) {
    // The frame began at this tick; the clock has not moved on since.
    browser::Clock().FrameStarted();
    browser::SoundAfterFrame();
    ++frames;
    if (tracing) brickplay_trace_line(TraceLine(frames, tick, true).c_str());
}

}  // namespace

namespace browser {

void StartRecording() {
    tracing = brickplay_page_flag("trace") != 0;
    hostcore::AddFrameListener(OnFrame);
    // The progress bytes as the game's own load will read them, from the
    // device's folder that storage has just filled.
    hostcore::StartRecording([](const std::string& more) { text += more; });
}

}  // namespace browser

extern "C" {

// The recording so far, as text, whole as far as it goes (valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* brickplay_recording() {
    static std::string out;
    out = text + hostcore::RecordingTail();
    return out.c_str();
}

}
