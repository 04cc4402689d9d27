// Reading the largest script the simulator takes: 64 MiB of blank lines,
// one "frames 1" at the end. Its lines are walked, not kept, so this is a
// fraction of a second and about the text's own memory.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "session/limits.h"
#include "session/script.h"

namespace {

void BM_ParseBlankScript(benchmark::State& state) {
    const std::string tail = "frames 1\n";
    const std::string text = std::string(session::maxBytes - tail.size(), '\n') + tail;
    for (auto _ : state) {
        std::vector<session::ScriptCommand> commands;
        std::string error;
        if (!session::ParseScript(text, "blank.sim", &commands, &error) || commands.size() != 1) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseBlankScript)->Unit(benchmark::kMillisecond);

}  // namespace
