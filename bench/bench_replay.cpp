// A replay's seek in a 10-minute game on Hard (75,000 frames at 125 a
// second): the whole game played once (which takes the snapshots), then
// seeks to frames spread over it, back and forth, each timed from the
// request to the frame being shown.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "replay/engine.h"
#include "sim/temporary.h"

namespace {

constexpr uint64_t tenMinutesOfHard = 75000;

// The whole-game script again and again (after the first game its inputs
// play on a game of their own), cut at 75,000 frames.
std::string TenMinuteRecording() {
    std::ifstream in(BRICKPLAY_SOURCE_DIR "/tests/scripts/play_full_game.sim");
    std::ostringstream s;
    s << in.rdbuf();
    std::string game = s.str(), text;
    uint64_t frames = 0;
    while (frames < tenMinutesOfHard) {
        std::istringstream lines(game);
        for (std::string line; std::getline(lines, line) && frames < tenMinutesOfHard;) {
            if (line.rfind("frames ", 0) == 0) {
                uint64_t n = std::min<uint64_t>(std::stoull(line.substr(7)), tenMinutesOfHard - frames);
                frames += n;
                line = "frames " + std::to_string(n);
            }
            text += line + "\n";
        }
    }
    return text;
}

void BM_ReplaySeek(benchmark::State& state) {
    session::Recording recording;
    std::string error;
    if (!session::ParseRecording(TenMinuteRecording(), "ten-minutes.sim", &recording, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::string root = MakeTemporaryRoot("brickplay-bench-");
    using Clock = std::chrono::steady_clock;
    double first = 0, total = 0, worst = 0;
    int seeks = 0;
    for (auto _ : state) {
        // Frames spread over the game in a scrambled order, so every seek
        // goes some way back or forth.
        std::vector<uint64_t> targets;
        for (uint64_t k = 0; k < 64; ++k) targets.push_back(1 + (k * 40503 + 17) % tenMinutesOfHard);
        size_t next = 0;
        Clock::time_point asked = Clock::now();
        bool played = false;
        replay::Play(recording, root, [&](const replay::Frame& f) {
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
            if (!played) {
                if (f.number == 1) {
                    asked = Clock::now();
                    return replay::Request{replay::Request::Seek, tenMinutesOfHard};
                }
                played = true;
                first = ms;
            } else {
                total += ms;
                worst = std::max(worst, ms);
                ++seeks;
            }
            if (next == targets.size()) return replay::Request{replay::Request::Stop};
            asked = Clock::now();
            return replay::Request{replay::Request::Seek, targets[next++]};
        });
    }
    RemoveTemporaryRoot(root);
    state.counters["first_play_ms"] = first;
    state.counters["seek_mean_ms"] = seeks ? total / seeks : 0;
    state.counters["seek_max_ms"] = worst;
}
BENCHMARK(BM_ReplaySeek)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
