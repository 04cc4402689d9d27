// What follows the frames: the session recorder, then the frame listeners
// in the order they were added. Every host uses this one fan-out.
#include <algorithm>
#include <iterator>
#include <memory>

#include "core.h"
#include "device/device.h"
#include "session/writer.h"

namespace hostcore {
namespace {

// Plain data, so that a listener added from another file's static
// initialisation finds them ready.
FrameListener listeners[8] = {};
int listenerCount = 0;
RecordSink sink = nullptr;
std::unique_ptr<session::SessionScript> script;
// The session kept from the start, for a saved game (Settings::keepSession):
// the text written so far, whether or not a sink takes it too.
bool keeping = false;
std::string kept;

void Write(const std::string& text) {
    if (text.empty()) return;
    if (keeping) kept += text;
    if (sink) sink(text);
}

// The recorder and its header: the replay starts from the progress file as
// the game first finds it.
void Begin() {
    std::string bytes;
    bool exists = session::SessionScript::ReadProgress(&bytes);
    script = std::make_unique<session::SessionScript>(static_cast<int16_t>(GXGetDefaultKeys(GX_NORMALKEYS).vkA));
    Write(session::SessionScript::Header(exists, bytes) + session::SessionScript::DeviceSpeedLine(CurrentSettings().deviceFrameMs));
}

void OnDispatch(const MSG& message) {
    if (script) Write(script->Message(message));
}

}  // namespace

void AfterFrame(DWORD tick) {
    if (script) script->Frame();
    for (int i = 0; i < listenerCount; ++i) listeners[i](tick);
    NoticesAfterFrame(tick);
    MenusAfterFrame();
    InputAfterFrame();
}


void StartFrames() {
    device::SetDispatchHook(OnDispatch);
    device::SetFrameHook(AfterFrame);
    if (CurrentSettings().keepSession) {
        keeping = true;
        kept.clear();
        Begin();
    }
}

void StopFrames() {
    FinishRecording();
    device::SetDispatchHook(nullptr);
    device::SetFrameHook(nullptr);
}

void ResetFrames() {
    FinishRecording();
    script.reset();
    keeping = false;
    kept.clear();
    std::fill(std::begin(listeners), std::end(listeners), nullptr);
    listenerCount = 0;
}


void AddFrameListener(FrameListener listener) {
    if (listener && listenerCount < static_cast<int>(std::size(listeners))) listeners[listenerCount++] = listener;
}

void StartRecording(RecordSink to) {
    if (sink || !to) return;
    sink = to;
    if (!script) {
        Begin();
    } else if (keeping) {
        // The session so far, from its header (a resumed one's from the
        // start of the game it resumed).
        sink(kept);
    }
}

void FinishRecording() {
    if (!script) return;
    if (keeping) {
        if (sink) sink(RecordingTail());
    } else {
        Write(script->Finish() + session::SessionScript::End());
        script.reset();
    }
    sink = nullptr;
}

std::string RecordingTail() {
    if (!script) return std::string();
    session::SessionScript rest = *script;  // the frames since the last message, left in place
    return rest.Finish() + session::SessionScript::End();
}

void SaveRecorder(ByteWriter& w) {
    w.Bytes(kept);
    w.U64(script ? script->PendingFrames() : 0);
}

void LoadRecorder(ByteReader& r, bool apply) {
    std::string_view text = r.Bytes();
    uint64_t frames = r.U64();
    if (!r.Ok() || !apply || !keeping || !script) return;
    kept.assign(text);
    script->SetPendingFrames(frames);
}

}  // namespace hostcore
