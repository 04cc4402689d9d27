// The session so far as a brickplay-sim script (the recording control of the
// page downloads it), and, for a page opened with ?trace, the simulator's
// trace line after every frame, so a test can compare a replay with it.
#include <memory>
#include <string>

#include "browser.h"
#include "host.h"
#include "hostcore/session_script.h"
#include "trace/trace.h"

namespace {

std::string header;
std::string text;  // the script so far, without the frames not yet written
std::unique_ptr<hostcore::SessionScript> script;
bool tracing = false;
uint32_t frames = 0;

void OnDispatch(const MSG& message) { text += script->Message(message); }

void OnFrame(DWORD tick) {
    // The frame began at this tick; the clock has not moved on since.
    browser::Clock().FrameStarted();
    browser::SoundAfterFrame();
    script->Frame();
    ++frames;
    if (tracing) brickplay_trace_line(TraceLine(frames, tick, true).c_str());
}

}  // namespace

namespace browser {

void StartRecording() {
    // The progress bytes as the game's own load will read them, from the
    // device's folder that storage has just filled.
    std::string bytes;
    bool exists = hostcore::SessionScript::ReadProgress(&bytes);
    header = hostcore::SessionScript::Header(exists, bytes);
    script = std::make_unique<hostcore::SessionScript>(static_cast<int16_t>(GXGetDefaultKeys(GX_NORMALKEYS).vkA));
    tracing = brickplay_page_flag("trace") != 0;
    host::SetDispatchHook(OnDispatch);
    host::SetFrameHook(OnFrame);
}

}  // namespace browser

extern "C" {

// The recording so far, as text (valid until the next call).
const char* brickplay_recording() {
    static std::string out;
    out = header + text;
    if (script) {
        hostcore::SessionScript rest = *script;  // the frames since the last message, left in place
        out += rest.Finish() + hostcore::SessionScript::End();  // whole as far as it goes
    }
    return out.c_str();
}

}
