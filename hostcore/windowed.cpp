#include "windowed.h"

#include "hostcore.h"

namespace hostcore {
namespace {

std::string failure;

}  // namespace

void Fail(const std::string& message) {
    if (failure.empty()) failure = message;
}

bool Failed() { return !failure.empty(); }

const std::string& Failure() { return failure; }

bool ReadPlayerOption(CommandLine& args, PlayerOptions* o, std::string* error) {
    const std::string& a = args.Name();
    error->clear();
    std::string v;
    if (a == "--scale") {
        if (!args.Value(&v) || !ParseScale(v, &o->scale)) *error = scaleError;
    } else if (a == "--root") {
        if (!args.Value(&o->root) || o->root.empty()) *error = "--root needs a folder";
    } else if (a == "--record") {
        if (!args.Value(&o->record) || o->record.empty()) *error = "--record needs a file";
    } else if (a == "--fullscreen" || a == "--mute" || a == "--no-autopause") {
        if (args.Joined()) *error = a + " takes no value";
        else if (a == "--fullscreen") o->fullscreen = true;
        else if (a == "--mute") o->mute = true;
        else o->autopause = false;
    } else {
        return false;
    }
    return true;
}

void StartPlayerRecording(const std::string& path, void (*say)(const std::string& message)) {
    std::string why;
    if (!path.empty() && !StartRecordingToFile(path, say, &why)) Fail(why);
}

void FinishPlayerRecording() {
    std::string why;
    if (!FinishRecordingToFile(&why)) Fail(why);
}

}  // namespace hostcore
