// --record FILE: the session written by the core's recorder as a
// brickplay-sim script while it runs, so a crash still leaves what came before it.
#include <cstdio>
#include <string>

#include "win32.h"
#include "winhost.h"

namespace {

std::FILE* out = nullptr;

void Write(const std::string& text) {
    std::fputs(text.c_str(), out);
    std::fflush(out);
}

}  // namespace

namespace winhost {

void StartRecording() {
    const std::string& path = CurrentOptions().record;
    if (path.empty() || out) return;
    out = win32::OpenForWriting(path);
    if (!out) {
        Fail("cannot write the recording " + path);
        return;
    }
    hostcore::StartRecording(Write);
}

void FinishRecording() {
    if (!out) return;
    hostcore::FinishRecording();
    if (std::fclose(out) != 0) Fail("cannot write the recording " + CurrentOptions().record);
    out = nullptr;
}

}  // namespace winhost
