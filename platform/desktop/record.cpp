// --record FILE: the session written as a brickplay-sim script while it runs,
// so a crash still leaves what came before it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "desktop.h"
#include "host.h"
#include "session_script.h"

namespace {

std::FILE* out = nullptr;
std::unique_ptr<desktop::SessionScript> script;
// Plain data, so that a listener added from another file's static
// initialisation finds them ready.
desktop::FrameListener listeners[4] = {};
int listenerCount = 0;

void Write(const std::string& text) {
    if (out && !text.empty()) std::fputs(text.c_str(), out);
}

void OnDispatch(const MSG& message) {
    if (script) Write(script->Message(message));
}

void OnFrame(DWORD tick) {
    if (script) script->Frame();
    for (int i = 0; i < listenerCount; ++i) listeners[i](tick);
}

}  // namespace

namespace desktop {

void AddFrameListener(FrameListener listener) {
    if (listener && listenerCount < static_cast<int>(std::size(listeners))) listeners[listenerCount++] = listener;
}

void StartRecording() {
    if (listenerCount > 0) host::SetFrameHook(OnFrame);
    const std::string& path = CurrentOptions().record;
    if (path.empty() || out) return;
    // The replay starts from the progress file as the game first finds it.
    std::string bytes;
    bool exists = SessionScript::ReadProgress(&bytes);
    out = std::fopen(path.c_str(), "w");
    if (!out) {
        Fail("cannot write the recording " + path + " (" + std::strerror(errno) + ")");
        return;
    }
    script = std::make_unique<SessionScript>(static_cast<int16_t>(GXGetDefaultKeys(GX_NORMALKEYS).vkA));
    Write(SessionScript::Header(exists, bytes));
    host::SetDispatchHook(OnDispatch);
    host::SetFrameHook(OnFrame);
}

void FinishRecording() {
    host::SetDispatchHook(nullptr);
    host::SetFrameHook(nullptr);
    if (!out) return;
    Write(script->Finish());
    if (std::fclose(out) != 0)
        Fail("cannot write the recording " + CurrentOptions().record + " (" + std::strerror(errno) + ")");
    out = nullptr;
    script.reset();
}

}  // namespace desktop
