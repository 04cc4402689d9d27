// What follows the frames: the session recorder, then the frame listeners
// in the order they were added. Every host uses this one fan-out.
#include <algorithm>
#include <iterator>
#include <memory>

#include "core.h"
#include "device/device.h"
#include "game/flow/game.h"
#include "session/writer.h"
#include "shell/shell.h"
#include "snapshot.h"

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
bool ahead = false;      // running the frames ahead
bool lastAhead = false;  // and this is the last of them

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
    Write(session::SessionScript::Header(exists, bytes) + session::SessionScript::DeviceSpeedLine(CurrentSettings().deviceFrameMs) +
          session::SessionScript::RunAheadLine(CurrentSettings().runAhead));
}

void OnDispatch(const MSG& message) {
    if (ahead) return;
    if (script) Write(script->Message(message));
}

bool WillRunAhead() { return CurrentSettings().runAhead > 0 && !Paused() && game.quit != 1; }

}  // namespace

void AfterFrame(DWORD tick) {
    // The second frame run ahead reports the first at its GXBeginDraw.
    if (ahead) return;
    if (script) script->Frame();
    for (int i = 0; i < listenerCount; ++i) listeners[i](tick);
    NoticesAfterFrame(tick);
    MenusAfterFrame();
    InputAfterFrame();
    if (!CurrentSettings().runAheadWhenShown) RunAhead();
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
    ahead = lastAhead = false;
    FinishRecording();
    script.reset();
    keeping = false;
    kept.clear();
    std::fill(std::begin(listeners), std::end(listeners), nullptr);
    listenerCount = 0;
}


void RunAhead() {
    if (ahead || !WillRunAhead() || !device::DisplayWritten()) return;
    int frames = std::min(CurrentSettings().runAhead, maxRunAhead);
    // One snapshot, kept: its room is reused from frame to frame. The frames
    // run ahead draw the back buffer anew, and their last picture is the one shown.
    static Snapshot real;
    real.Take(Snapshot::Picture::LeftOut);
    ahead = true;
    device::HoldFiles(true);
    // The input already queued reaches the next frame first, so the frames
    // ahead take it too; only input, since a close or a change of focus
    // would reach the host's window.
    MSG m;
    while (device::TakeQueuedMessage(&m)) {
        bool input = m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONDOWN ||
                     m.message == WM_KEYDOWN || m.message == WM_KEYUP;
        if (input) DispatchMessageW(&m);
    }
    // As FrameTick runs a frame, without waiting for it to be due.
    for (int i = 1; i <= frames; ++i) {
        lastAhead = i == frames;
        game.GameFrame();
        Present();
    }
    device::HoldFiles(false);
    real.Restore();
    ahead = lastAhead = false;
}

bool ShowsFrame() { return ahead ? lastAhead : !WillRunAhead(); }

bool RunningAhead() { return ahead; }

bool ParseRunAhead(const std::string& text, int* frames) {
    if (text.size() != 1 || text[0] < '1' || text[0] > '0' + maxRunAhead) return false;
    *frames = text[0] - '0';
    return true;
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
