// The replay engine on any recording the parser takes, cut to a few hundred
// frames: played straight it is the simulator's run, trace line for trace
// line, and a viewer that steps, seeks back and forth and jumps to stages
// (as the input's hash says, with a snapshot every few frames so that seeks
// restore one in the middle) is shown, at every frame, the straight play's
// line and progress file.
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "fuzz.h"
#include "replay/engine.h"
#include "session/recording.h"
#include "sim/sim.h"
#include "trace/trace.h"

namespace {

constexpr uint64_t frameCap = 600;
constexpr size_t commandCap = 4000;
constexpr int requestCount = 24;

struct Random {
    uint64_t state;
    uint64_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    uint64_t Between(uint64_t lo, uint64_t hi) { return lo + Next() % (hi - lo + 1); }
};

std::string Folder(const std::string& name) {
    std::string path = FuzzRoot() + "/" + name;
    mkdir(path.c_str(), 0700);
    return path;
}

// The progress file in a root: "-" for none.
std::string RootFile(const std::string& root) {
    std::FILE* f = std::fopen((root + "/dazED.dat").c_str(), "rb");
    if (!f) return "-";
    std::string bytes = "+";
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

void PutFile(const std::string& root, const session::Recording& r) {
    std::string path = root + "/dazED.dat";
    std::remove(path.c_str());
    if (!r.progressExists) return;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) FuzzFail("cannot write " + path);
    std::fwrite(r.progressBytes.data(), 1, r.progressBytes.size(), f);
    std::fclose(f);
}

struct Seen {
    std::string line, file;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    session::Recording r;
    std::string error;
    if (!session::ParseRecording(text, "fuzz", &r, &error)) return -1;  // not worth keeping
    std::vector<session::ScriptCommand> capped;
    r.frames = 0;
    for (session::ScriptCommand c : r.script) {
        if (capped.size() == commandCap || r.frames == frameCap) break;
        if (c.kind == session::ScriptCommand::Frames) {
            if (c.frames > frameCap - r.frames) c.frames = static_cast<uint32_t>(frameCap - r.frames);
            r.frames += c.frames;
        }
        capped.push_back(c);
    }
    if (r.frames == 0) return -1;
    r.script = capped;

    // The simulator's run from the recording's progress file.
    SimOptions options;
    options.root = Folder("sim");
    PutFile(options.root, r);
    std::ostringstream trace;
    RunSimulation(options, r.script, &trace);
    std::vector<std::string> sim;
    std::istringstream lines(trace.str());
    for (std::string line; std::getline(lines, line);) sim.push_back(line);
    std::string simFile = RootFile(options.root);

    // Played straight: every frame once, in order (a game that ends itself
    // shows its last frame again as the end).
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) hash = (hash ^ c) * 0x100000001b3ULL;
    Random random{hash | 1};
    uint64_t every = random.Between(4, 64);
    std::string root = Folder("engine");
    std::vector<Seen> straight;
    uint64_t total = 0;
    replay::Play(
        r, root,
        [&](const replay::Frame& f) {
            if (f.number != straight.size()) {
                FUZZ_CHECK(f.number == straight.size() + 1, "frame " + std::to_string(f.number) + " after " +
                                                                std::to_string(straight.size()));
                straight.push_back({TraceLine(static_cast<uint32_t>(f.number), f.tick, true), RootFile(root)});
            }
            total = f.total;
            return replay::Request{f.ended ? replay::Request::Stop : replay::Request::Next};
        },
        every);
    FUZZ_CHECK(straight.size() == sim.size(), std::to_string(straight.size()) + " frames, the simulator's " +
                                                  std::to_string(sim.size()));
    FUZZ_CHECK(total == sim.size(), "the engine tells " + std::to_string(total) + " frames");
    for (size_t i = 0; i < sim.size(); ++i)
        FUZZ_CHECK(straight[i].line == sim[i], "frame " + std::to_string(i + 1) + " played straight:\n" +
                                                   straight[i].line + "\n" + sim[i]);
    if (sim.empty()) return 0;  // the game ended before its first frame (a close first)
    FUZZ_CHECK(straight.back().file == simFile, "the progress file at the end");

    // Wandering: steps, runs, seeks and stage jumps.
    int left = requestCount;
    uint64_t run = 0;
    replay::Play(
        r, root,
        [&](const replay::Frame& f) {
            using R = replay::Request;
            FUZZ_CHECK(f.number >= 1 && f.number <= straight.size(), "frame " + std::to_string(f.number));
            const Seen& want = straight[f.number - 1];
            FUZZ_CHECK(TraceLine(static_cast<uint32_t>(f.number), f.tick, true) == want.line,
                       "frame " + std::to_string(f.number) + (f.landed ? " (landed)" : "") + " is not the straight play's");
            FUZZ_CHECK(RootFile(root) == want.file, "the progress file at frame " + std::to_string(f.number));
            FUZZ_CHECK(!f.ended || f.number == straight.size(), "frame " + std::to_string(f.number) + " ends");
            if (run > 0 && !f.ended) {
                --run;
                return R{R::Next};
            }
            if (left-- <= 0) return R{R::Stop};
            uint64_t end = straight.size();
            switch (random.Between(f.ended ? 3 : 0, 8)) {
                case 0: run = random.Between(1, 40); return R{R::Next};
                case 1: return R{R::Next};
                case 2: return R{R::NextStage};
                case 3: return R{R::Seek, f.number > 1 ? f.number - random.Between(1, f.number - 1) : 1};
                case 4: return R{R::Seek, f.number + random.Between(0, 2)};
                case 5: return R{R::Seek, every * random.Between(0, end / every + 1)};
                case 6: return R{R::Seek, end + random.Between(0, 5)};
                default: return R{R::Seek, random.Between(1, end)};
            }
        },
        every);
    return 0;
}
