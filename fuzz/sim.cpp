// The simulator on any script the parser takes, cut to a few hundred frames:
// the game runs it to its end without a crash, a hang or a sanitizer report.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz.h"
#include "sim/sim.h"

namespace {

constexpr uint32_t frameCap = 600;
constexpr size_t commandCap = 4000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<session::ScriptCommand> commands;
    std::string error;
    if (!session::ParseScript(text, "fuzz", &commands, &error)) return -1;  // not worth keeping
    std::vector<session::ScriptCommand> capped;
    uint32_t frames = 0;
    for (session::ScriptCommand c : commands) {
        if (capped.size() == commandCap || frames == frameCap) break;
        if (c.kind == session::ScriptCommand::Frames) {
            if (c.frames > frameCap - frames) c.frames = frameCap - frames;
            frames += c.frames;
        }
        capped.push_back(c);
    }
    // Every run starts without a progress file, so an input always runs the same.
    unlink((FuzzRoot() + "/dazED.dat").c_str());
    SimOptions options;
    options.root = FuzzRoot();
    options.hashes = false;
    SimResult result;
    int code = RunSimulation(options, capped, nullptr, nullptr, &result);
    FUZZ_CHECK(code == 0, "the game's exit code is " + std::to_string(code));
    // The frames asked for run, then at most the one that sees the end.
    FUZZ_CHECK(result.frames <= frames + 1, std::to_string(result.frames) + " frames for " + std::to_string(frames));
    return 0;
}
