// --record FILE: the session written as a brickplay-sim script while it runs,
// so a crash still leaves what came before it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "desktop.h"
#include "host.h"
#include "session_script.h"

#ifdef BRICKPLAY_DESKTOP_TRACE
// The test build also writes the simulator's trace of the live session
// (to $BRICKPLAY_TRACE), so that a replay can be compared with it line by line.
#include "sim.h"
#endif

namespace {

std::FILE* out = nullptr;
std::unique_ptr<desktop::SessionScript> script;
#ifdef BRICKPLAY_DESKTOP_TRACE
std::FILE* trace = nullptr;
uint32_t frames = 0;
#endif

void Write(const std::string& text) {
    if (out && !text.empty()) std::fputs(text.c_str(), out);
}

void OnDispatch(const MSG& message) {
    if (script) Write(script->Message(message));
}

void OnFrame([[maybe_unused]] DWORD tick) {
    if (script) script->Frame();
#ifdef BRICKPLAY_DESKTOP_TRACE
    ++frames;
    if (trace) std::fprintf(trace, "%s\n", TraceLine(frames, tick, true).c_str());
#endif
}

}  // namespace

namespace desktop {

void StartRecording() {
#ifdef BRICKPLAY_DESKTOP_TRACE
    const char* tracePath = std::getenv("BRICKPLAY_TRACE");
    if (tracePath && *tracePath && !trace) {
        trace = std::fopen(tracePath, "w");
        if (!trace) Fail(std::string("cannot write the trace ") + tracePath);
        host::SetFrameHook(OnFrame);
    }
#endif
    const std::string& path = CurrentOptions().record;
    if (path.empty() || out) return;
    // The replay starts from the progress file as the game first finds it.
    std::string progress = host::RootFolder() + "/dazED.dat";
    std::ifstream in(progress, std::ios::binary);
    std::string bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    out = std::fopen(path.c_str(), "w");
    if (!out) {
        Fail("cannot write the recording " + path + " (" + std::strerror(errno) + ")");
        return;
    }
    script = std::make_unique<SessionScript>(static_cast<int16_t>(GXGetDefaultKeys(GX_NORMALKEYS).vkA));
    Write(SessionScript::Header(static_cast<bool>(in), bytes));
    host::SetDispatchHook(OnDispatch);
    host::SetFrameHook(OnFrame);
}

void FinishRecording() {
    host::SetDispatchHook(nullptr);
    host::SetFrameHook(nullptr);
#ifdef BRICKPLAY_DESKTOP_TRACE
    if (trace) std::fclose(trace);
    trace = nullptr;
#endif
    if (!out) return;
    Write(script->Finish());
    if (std::fclose(out) != 0)
        Fail("cannot write the recording " + CurrentOptions().record + " (" + std::strerror(errno) + ")");
    out = nullptr;
    script.reset();
}

}  // namespace desktop
