// --record FILE: the session written by the core's recorder as a
// brickplay-sim script while it runs, so a crash still leaves what came before it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "desktop.h"

namespace {

std::FILE* out = nullptr;

void Write(const std::string& text) { std::fputs(text.c_str(), out); }

}  // namespace

namespace desktop {

void StartRecording() {
    const std::string& path = CurrentOptions().record;
    if (path.empty() || out) return;
    out = std::fopen(path.c_str(), "w");
    if (!out) {
        Fail("cannot write the recording " + path + " (" + std::strerror(errno) + ")");
        return;
    }
    hostcore::StartRecording(Write);
}

void FinishRecording() {
    if (!out) return;
    hostcore::FinishRecording();
    if (std::fclose(out) != 0)
        Fail("cannot write the recording " + CurrentOptions().record + " (" + std::strerror(errno) + ")");
    out = nullptr;
}

}  // namespace desktop
