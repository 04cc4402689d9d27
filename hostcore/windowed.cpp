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

void StartPlayerRecording(const std::string& path, void (*say)(const std::string& message)) {
    std::string why;
    if (!path.empty() && !StartRecordingToFile(path, say, &why)) Fail(why);
}

void FinishPlayerRecording() {
    std::string why;
    if (!FinishRecordingToFile(&why)) Fail(why);
}

}  // namespace hostcore
