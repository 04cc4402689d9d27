// --record FILE: the session written by the core's file recorder while it
// runs (a crash leaves every line before it; a failed write is said once).
#include <cstdio>
#include <string>

#include "desktop.h"

namespace {

void Say(const std::string& message) { std::fprintf(stderr, "brickplay: %s\n", message.c_str()); }

}  // namespace

namespace desktop {

void StartRecording() {
    const std::string& path = CurrentOptions().record;
    std::string why;
    if (!path.empty() && !hostcore::StartRecordingToFile(path, Say, &why)) Fail(why);
}

void FinishRecording() {
    std::string why;
    if (!hostcore::FinishRecordingToFile(&why)) Fail(why);
}

}  // namespace desktop
