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

void Write(const std::string& text) {
    if (sink && !text.empty()) sink(text);
}

void OnDispatch(const MSG& message) {
    if (script) Write(script->Message(message));
}

}  // namespace

void AfterFrame(DWORD tick) {
    if (script) script->Frame();
    for (int i = 0; i < listenerCount; ++i) listeners[i](tick);
    NoticesAfterFrame(tick);
    InputAfterFrame();
}


void StartFrames() {
    device::SetDispatchHook(OnDispatch);
    device::SetFrameHook(AfterFrame);
}

void StopFrames() {
    FinishRecording();
    device::SetDispatchHook(nullptr);
    device::SetFrameHook(nullptr);
}

void ResetFrames() {
    std::fill(std::begin(listeners), std::end(listeners), nullptr);
    listenerCount = 0;
}


void AddFrameListener(FrameListener listener) {
    if (listener && listenerCount < static_cast<int>(std::size(listeners))) listeners[listenerCount++] = listener;
}

void StartRecording(RecordSink to) {
    if (script || !to) return;
    // The replay starts from the progress file as the game first finds it.
    std::string bytes;
    bool exists = session::SessionScript::ReadProgress(&bytes);
    sink = to;
    script = std::make_unique<session::SessionScript>(static_cast<int16_t>(GXGetDefaultKeys(GX_NORMALKEYS).vkA));
    Write(session::SessionScript::Header(exists, bytes) + session::SessionScript::DeviceSpeedLine(CurrentSettings().deviceFrameMs));
}

void FinishRecording() {
    if (!script) return;
    Write(script->Finish() + session::SessionScript::End());
    script.reset();
    sink = nullptr;
}

std::string RecordingTail() {
    if (!script) return std::string();
    session::SessionScript rest = *script;  // the frames since the last message, left in place
    return rest.Finish() + session::SessionScript::End();
}

}  // namespace hostcore
