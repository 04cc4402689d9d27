// What follows the frames: the session recorder, then the frame listeners
// in the order they were added. Every host uses this one fan-out.
#include <algorithm>
#include <iterator>
#include <memory>

#include "core.h"
#include "host.h"
#include "session_script.h"

namespace hostcore {
namespace {

// Plain data, so that a listener added from another file's static
// initialisation finds them ready.
FrameListener listeners[8] = {};
int listenerCount = 0;
RecordSink sink = nullptr;
std::unique_ptr<SessionScript> script;

void Write(const std::string& text) {
    if (sink && !text.empty()) sink(text);
}

void OnDispatch(const MSG& message) {
    if (script) Write(script->Message(message));
}

void OnFrame(DWORD tick) {
    if (script) script->Frame();
    for (int i = 0; i < listenerCount; ++i) listeners[i](tick);
    core::NoticesAfterFrame(tick);
}

}  // namespace

namespace core {

void StartFrames() {
    host::SetDispatchHook(OnDispatch);
    host::SetFrameHook(OnFrame);
}

void StopFrames() {
    FinishRecording();
    host::SetDispatchHook(nullptr);
    host::SetFrameHook(nullptr);
}

void ResetFrames() {
    std::fill(std::begin(listeners), std::end(listeners), nullptr);
    listenerCount = 0;
}

}  // namespace core

void AddFrameListener(FrameListener listener) {
    if (listener && listenerCount < static_cast<int>(std::size(listeners))) listeners[listenerCount++] = listener;
}

void StartRecording(RecordSink to) {
    if (script || !to) return;
    // The replay starts from the progress file as the game first finds it.
    std::string bytes;
    bool exists = SessionScript::ReadProgress(&bytes);
    sink = to;
    script = std::make_unique<SessionScript>(static_cast<int16_t>(GXGetDefaultKeys(GX_NORMALKEYS).vkA));
    Write(SessionScript::Header(exists, bytes) + SessionScript::DeviceSpeedLine(CurrentSettings().deviceFrameMs));
}

void FinishRecording() {
    if (!script) return;
    Write(script->Finish() + SessionScript::End());
    script.reset();
    sink = nullptr;
}

std::string RecordingTail() {
    if (!script) return std::string();
    SessionScript rest = *script;  // the frames since the last message, left in place
    return rest.Finish() + SessionScript::End();
}

}  // namespace hostcore
