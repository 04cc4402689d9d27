// --record FILE: the session written by the core's recorder as a
// brickplay-sim script while it runs, through the output service. Each
// piece is handed to the system as it is written (the header at once), so a
// crash of the game still leaves every line before it. A write that fails
// is said once on stderr; the recording is cut back to its last whole line
// and marked as cut short there, and the game goes on without it.
#include <cstdio>
#include <string>

#include "desktop.h"
#include "hostcore/session_script.h"
#include "output.h"

namespace {

host::Output out;
bool recording = false;
bool cut = false;  // a write failed: nothing more is written

void Write(const std::string& text) {
    if (!recording || cut) return;
    int64_t whole = out.Flushed();  // every line up to here is whole
    if (out.Write(text) && out.Flush()) return;
    cut = true;
    std::string why = out.Error();
    std::fprintf(stderr, "brickplay: cannot write the recording %s: %s; it stops here, marked as cut short\n",
                 host::Printable(desktop::CurrentOptions().record).c_str(), why.c_str());
    // The mark where there is room for it; where there is none, the
    // recording ends at its last whole line, and the missing end mark says it
    // was cut.
    if (out.Rewind(whole) && !(out.Write(std::string(hostcore::SessionScript::cutMark) + why + "\n") && out.Flush()))
        out.Rewind(whole);
}

}  // namespace

namespace desktop {

void StartRecording() {
    const std::string& path = CurrentOptions().record;
    if (path.empty() || recording) return;
    if (!out.Open(path, host::Output::Stream, 0666)) {
        Fail("cannot write the recording " + host::Printable(path) + ": " + out.Error());
        return;
    }
    recording = true;
    hostcore::StartRecording(Write);
}

void FinishRecording() {
    if (!recording) return;
    hostcore::FinishRecording();
    if (!out.Close() && !cut)
        Fail("cannot write the recording " + host::Printable(CurrentOptions().record) + ": " + out.Error());
    recording = false;
}

}  // namespace desktop
