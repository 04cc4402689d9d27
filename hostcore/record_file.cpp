// The session recorder into a file, for every host that records to one
// (--record FILE): through the output service, each piece handed to the
// system as it is written (the header at once), so a crash of the game still
// leaves every line before it. A write that fails is said once; the
// recording is cut back to its last whole line and marked as cut short
// there when the mark fits, and the game goes on without it.
#include "hostcore.h"
#include "device/device.h"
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
    // The mark where there is room for it; where there is none, the
    // recording ends at its last whole line, and the missing end mark says it
    // was cut. Which of the two is said once it is known.
    bool marked = out.Rewind(whole) && out.Write(std::string(session::SessionScript::cutMark) + why + "\n") && out.Flush();
    if (!marked) out.Rewind(whole);
    if (say)
        say("cannot write the recording " + output::Printable(outPath) + ": " + why +
            (marked ? "; it stops here, marked as cut short" : "; it stops at its last whole line (no room for the mark)"));
}

}  // namespace

bool StartRecordingToFile(const std::string& path, void (*sayOnce)(const std::string& message), std::string* why) {
    if (recording) return true;
    // The game saves its progress file over whatever is there when it ends:
    // a recording in its place would be lost, so it is refused before either
    // is touched.
    const std::string progress = device::RootFolder() + "/dazED.dat";
    if (!device::RootFolder().empty() && output::IdentityOf(path) == output::IdentityOf(progress)) {
        *why = "cannot write the recording " + output::Printable(path) + ": it is the progress file " +
               output::Printable(progress) + "; the recording needs a file of its own";
        return false;
    }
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
