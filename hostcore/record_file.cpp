// The session recorder into a file, for every host that records to one
// (--record FILE): through the output service, each piece handed to the
// system as it is written (the header at once), so a crash of the game still
// leaves every line before it. A write that fails is said once; the
// recording is cut back to its last whole line and marked as cut short
// there, and the game goes on without it.
#include "hostcore.h"
#include "output/output.h"
#include "session/writer.h"

namespace hostcore {
namespace {

output::Output out;
std::string outPath;
void (*say)(const std::string& message) = nullptr;
bool recording = false;
bool cut = false;  // a write failed: nothing more is written

void Write(const std::string& text) {
    if (!recording || cut) return;
    int64_t whole = out.Flushed();  // every line up to here is whole
    if (out.Write(text) && out.Flush()) return;
    cut = true;
    std::string why = out.Error();
    if (say) say("cannot write the recording " + output::Printable(outPath) + ": " + why + "; it stops here, marked as cut short");
    // The mark where there is room for it; where there is none, the
    // recording ends at its last whole line, and the missing end mark says it
    // was cut.
    if (out.Rewind(whole) && !(out.Write(std::string(session::SessionScript::cutMark) + why + "\n") && out.Flush()))
        out.Rewind(whole);
}

}  // namespace

bool StartRecordingToFile(const std::string& path, void (*sayOnce)(const std::string& message), std::string* why) {
    if (recording) return true;
    if (!out.Open(path, output::Output::Stream, 0666)) {
        *why = "cannot write the recording " + output::Printable(path) + ": " + out.Error();
        return false;
    }
    outPath = path;
    say = sayOnce;
    recording = true;
    cut = false;
    StartRecording(Write);
    return true;
}

bool FinishRecordingToFile(std::string* why) {
    if (!recording) return true;
    FinishRecording();
    recording = false;
    if (out.Close() || cut) return true;
    *why = "cannot write the recording " + output::Printable(outPath) + ": " + out.Error();
    return false;
}

}  // namespace hostcore
