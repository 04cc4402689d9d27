// The replay engine against the simulator: every frame the engine hands a
// viewer, however it got there (playing on, a step, a seek back or forth,
// a stage jump), has the simulator's trace line for that frame, fb and
// display included, and the replay's root holds the progress file the
// straight play held after that frame. On tests/scripts, on the two shared
// cases of tests/replay/ and on random scripts made from a fixed seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "replay/engine.h"
#include "support.h"
#include "trace/trace.h"

namespace {

// A small generator of our own, so the scripts are the same on every host.
struct Random {
    uint64_t state;
    explicit Random(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    uint64_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    int64_t Between(int64_t lo, int64_t hi) { return lo + static_cast<int64_t>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
    bool Chance(int percent) { return static_cast<int>(Next() % 100) < percent; }
};

std::string Hex(const std::string& bytes) {
    std::string s;
    char b[4];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, " %02x", c);
        s += b;
    }
    return s;
}

// A random script with every command over its range: a starting progress
// file (none, a stage, junk), taps mostly on the menus' buttons so games
// start and end, stylus moves, launches, keys and button A, focus and
// activation changes, and in some scripts a close before the end.
struct RandomRecording {
    std::string text;  // with its progress comment
    bool progressExists = false;
    std::string progress;
};

RandomRecording MakeRandomRecording(uint64_t seed) {
    Random r(seed);
    RandomRecording out;
    switch (r.Between(0, 4)) {
        case 0: break;
        case 1: out.progress = Utf16(std::to_string(r.Between(51, 60)) + " " + std::to_string(r.Between(0, 9))); break;
        case 2: out.progress = Utf16("5a 3"); break;
        case 3: out.progress = ""; break;  // an empty file
        default:
            for (int64_t n = r.Between(1, 200); n > 0; --n) out.progress += static_cast<char>(r.Between(0, 255));
    }
    out.progressExists = !out.progress.empty() || r.Chance(30);
    std::string s = "# progress file at start:" + (out.progressExists ? Hex(out.progress) : std::string(" none")) + "\n";
    if (out.progressExists && out.progress.empty()) s = "# progress file at start:\n";
    auto line = [&](const std::string& t) { s += t + "\n"; };
    const int64_t buttons[][4] = {{89, 154, 209, 219},   {89, 154, 226, 236},  {106, 151, 90, 104}, {106, 173, 120, 132},
                                  {106, 150, 150, 162},  {190, 219, 250, 262}, {67, 173, 178, 207}, {20, 32, 250, 261},
                                  {50, 100, 145, 175},   {130, 160, 145, 175}, {89, 154, 243, 253}};
    int64_t total = r.Between(800, 2500), frames = 0;
    bool closes = r.Chance(25);
    while (frames < total) {
        int64_t pick = r.Between(0, 99);
        if (pick < 35) {
            int64_t n = r.Chance(85) ? r.Between(1, 40) : r.Between(100, 700);
            line("frames " + std::to_string(n));
            frames += n;
        } else if (pick < 47) {
            // The exit button ends the game at once: rarely.
            size_t b = static_cast<size_t>(r.Between(0, r.Chance(3) ? 10 : 9));
            if (r.Chance(85))
                line("tap " + std::to_string(r.Between(buttons[b][0], buttons[b][1])) + " " +
                     std::to_string(r.Between(buttons[b][2], buttons[b][3])));
            else
                line("tap " + std::to_string(r.Between(-32768, 65535)) + " " + std::to_string(r.Between(-32768, 65535)));
        } else if (pick < 65) {
            if (r.Chance(85))
                line("move " + std::to_string(r.Between(-20, 260)) + " " + std::to_string(r.Between(0, 320)));
            else
                line("move " + std::to_string(r.Between(-32768, 65535)) + " " + std::to_string(r.Between(-32768, 65535)));
        } else if (pick < 80) {
            int64_t code = r.Chance(60) ? 38 : r.Chance(50) ? r.Between(0, 255) : r.Between(0, 4294967295LL);
            line((r.Chance(55) ? "keydown " : "keyup ") + std::to_string(code));
        } else if (pick < 86) {
            line(r.Chance(50) ? "buttona down" : "buttona up");
        } else if (pick < 93) {
            line(r.Chance(50) ? "focus lost" : "focus gained");
        } else {
            line(r.Chance(50) ? "activate 0" : "activate 1");
        }
        if (closes && frames > total * 3 / 4) {
            line("close");
            closes = false;
        }
    }
    line("frames " + std::to_string(r.Between(1, 50)));
    out.text = s;
    return out;
}

struct Shown {
    uint64_t number;
    bool ended, landed;
    uint64_t total;
    std::string line, file;
};

// What the root holds now: "-" for no file.
std::string RootFile(const std::string& root) {
    std::string path = root + "/dazED.dat";
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "-";
    std::fclose(f);
    return "+" + ReadFileBytes(path);
}

using Choose = std::function<replay::Request(const replay::Frame&)>;

// Plays the recording, asking choose after every frame, and keeps what each
// call was shown.
std::vector<Shown> Drive(const session::Recording& r, const Choose& choose, uint64_t snapshotEvery = 0) {
    std::string root = TempFolder();
    std::vector<Shown> shown;
    replay::Play(
        r, root,
        [&](const replay::Frame& f) {
            shown.push_back({f.number, f.ended, f.landed, f.total, TraceLine(static_cast<uint32_t>(f.number), f.tick, true),
                             RootFile(root)});
            return choose(f);
        },
        snapshotEvery);
    return shown;
}

// Every frame in order, as the simulator runs them.
std::vector<Shown> Straight(const session::Recording& r) {
    return Drive(r, [](const replay::Frame& f) {
        return replay::Request{f.ended ? replay::Request::Stop : replay::Request::Next};
    });
}

// The simulator's run of a recording from its progress file: its trace and
// the root's file at the end.
struct Reference {
    SimRun sim;
    std::string file;
};

Reference Simulate(const std::string& text, const std::string& name, const session::Recording& r) {
    SimOptions options;
    options.root = TempFolder();
    if (r.progressExists) WriteFileBytes(options.root + "/dazED.dat", r.progressBytes);
    Reference ref;
    ref.sim = RunScriptText(text, name, options);
    ref.file = RootFile(options.root);
    return ref;
}

// The straight play is the simulator's run, frame for frame, and the engine
// tells the game's own frame count once it has played to the end.
std::vector<Shown> CheckStraight(const std::string& text, const std::string& name, const session::Recording& r) {
    Reference ref = Simulate(text, name, r);
    std::vector<Shown> straight = Straight(r);
    const std::vector<std::string>& sim = ref.sim.frames;
    EXPECT_FALSE(sim.empty()) << name;
    // A game that ends itself (a close, the exit button) ends after its last
    // frame was shown: that frame comes again, with ended.
    size_t n = straight.size();
    if (n >= 2 && straight[n - 1].ended && straight[n - 2].number == straight[n - 1].number)
        straight.erase(straight.end() - 2);
    EXPECT_EQ(straight.size(), sim.size()) << name;
    for (size_t i = 0; i < straight.size() && i < sim.size(); ++i) {
        EXPECT_EQ(straight[i].number, i + 1) << name;
        if (straight[i].line != sim[i]) {
            ADD_FAILURE() << name << ": frame " << i + 1 << " played straight\n engine: " << straight[i].line
                          << "\n    sim: " << sim[i];
            break;
        }
    }
    if (!straight.empty()) {
        EXPECT_EQ(straight.back().file, ref.file) << name << ": the progress file at the end";
        EXPECT_TRUE(straight.back().ended) << name;
        EXPECT_EQ(straight.back().total, sim.size()) << name << ": the frames the viewer is told the game runs";
    }
    return straight;
}

// Each frame a seeking play shows is the straight play's: its line and the
// root's file. Returns how many calls landed after a seek or a stage jump.
int CheckAgainst(const std::vector<Shown>& straight, const std::vector<Shown>& shown, const std::string& what) {
    int landed = 0;
    bool endSeen = false;
    for (size_t i = 0; i < shown.size(); ++i) {
        const Shown& s = shown[i];
        landed += s.landed;
        if (s.number < 1 || s.number > straight.size()) {
            ADD_FAILURE() << what << ": call " << i << " shows frame " << s.number << " of " << straight.size();
            return landed;
        }
        const Shown& want = straight[s.number - 1];
        if (s.line != want.line || s.file != want.file) {
            ADD_FAILURE() << what << ": call " << i << " (frame " << s.number << (s.landed ? ", landed" : "")
                          << ")\n  shown: " << s.line << "\n   want: " << want.line << "\n  file " << Hex(s.file)
                          << (s.file == want.file ? " (same)" : "\n   want " + Hex(want.file));
            return landed;
        }
        // The game's own count once a play has reached its end; before, the
        // recording's (no fewer), and a game that ends itself is not yet known
        // to end at its last frame.
        endSeen = endSeen || s.ended;
        if (s.ended) {
            EXPECT_EQ(s.number, straight.size()) << what << ": call " << i;
        }
        if (endSeen) {
            EXPECT_EQ(s.ended, s.number == straight.size()) << what << ": call " << i;
            EXPECT_EQ(s.total, straight.size()) << what << ": call " << i;
        } else {
            EXPECT_GE(s.total, straight.size()) << what << ": call " << i;
        }
    }
    return landed;
}

// A viewer that plays on, steps, seeks to random frames (snapshots' own,
// the frame before one, the next, the same, back, past the end) and jumps
// to stages, as the seed says; warm plays the whole recording first, as
// the viewers do.
Choose Wandering(uint64_t seed, bool warm, uint64_t every, int requests) {
    auto r = std::make_shared<Random>(seed);
    auto left = std::make_shared<int>(requests);
    auto run = std::make_shared<int64_t>(0);
    auto warmed = std::make_shared<bool>(!warm);
    auto then = std::make_shared<uint64_t>(0);  // a seek to make next
    return [=](const replay::Frame& f) -> replay::Request {
        using R = replay::Request;
        if (!*warmed) {
            if (f.number == 1 && !f.landed) return {R::Seek, f.total};
            *warmed = true;
            return {R::Seek, 1};
        }
        if (*then) {
            uint64_t to = *then;
            *then = 0;
            return {R::Seek, to};
        }
        if (*run > 0 && !f.ended) {
            --*run;
            return {R::Next};
        }
        if ((*left)-- <= 0) return {R::Stop};
        auto total = static_cast<int64_t>(f.total), at = static_cast<int64_t>(f.number);
        int64_t step = static_cast<int64_t>(every);
        // Anything but a seek ends the replay at its end.
        switch (r->Between(f.ended ? 3 : 0, 9)) {
            case 0: *run = r->Between(1, 120); return {R::Next};
            case 1: return {R::Next};
            case 2: return {R::NextStage};
            case 3: return {R::Seek, static_cast<uint64_t>(std::max<int64_t>(1, at - r->Between(1, 5)))};
            case 4: return {R::Seek, static_cast<uint64_t>(at + r->Between(0, 3))};
            case 5: {
                // A snapshot's frame, or the frame before it and then the
                // snapshot's, which restores it without running a frame.
                int64_t snap = step * r->Between(0, total / step + 1);
                if (snap > 1 && r->Chance(50)) *then = static_cast<uint64_t>(snap);
                return {R::Seek, static_cast<uint64_t>(std::max<int64_t>(1, snap - r->Between(0, 1)))};
            }
            case 6: return {R::Seek, static_cast<uint64_t>(total + r->Between(0, 100))};
            default: return {R::Seek, static_cast<uint64_t>(r->Between(1, total))};
        }
    };
}

session::Recording Parse(const std::string& text, const std::string& name) {
    session::Recording r;
    std::string error;
    EXPECT_TRUE(session::ParseRecording(text, name, &r, &error)) << error;
    return r;
}

// How a wandering viewer plays: with the engine's own snapshot interval
// (every 0) or one every few frames, so that most seeks restore one in the
// middle of the recording; played first as the viewers do (warm), or seeking
// while it is played for the first time. A seek replays up to an interval of
// frames, so the engine's own (1000) gets fewer requests.
struct Wander {
    uint64_t every;
    bool warm;
    int requests;
};
constexpr Wander ownInterval{0, true, 8}, warmShort{37, true, 30}, coldShort{37, false, 30};

// An unoptimised build (the sanitizers') plays some ten times slower, and
// an emulated one (arm64 under qemu) some five: they check fewer recordings
// and plays.
#if defined(NDEBUG) && !defined(BRICKPLAY_EMULATED)
constexpr bool full = true;
#else
constexpr bool full = false;
#endif

void CheckRecording(const std::string& text, const std::string& name, uint64_t seed, std::vector<Wander> runs) {
    SCOPED_TRACE(name);
    session::Recording r = Parse(text, name);
    if (r.frames == 0) return;
    std::vector<Shown> straight = CheckStraight(text, name, r);
    if (::testing::Test::HasFailure() || straight.empty()) return;
    for (const Wander& run : runs) {
        uint64_t step = run.every ? run.every : 1000;
        std::string what = name + (run.warm ? " warm" : " cold") + ", snapshots every " + std::to_string(step);
        std::vector<Shown> shown = Drive(r, Wandering(seed * 4 + run.warm * 2 + (run.every != 0), run.warm, step, run.requests),
                                         run.every);
        int landed = CheckAgainst(straight, shown, what);
        EXPECT_GT(landed, 3) << what;
        if (::testing::Test::HasFailure()) return;
    }
}

std::string Fixture(const std::string& name) {
    return ReadFileBytes(std::string(BRICKPLAY_SOURCE_DIR) + "/tests/replay/" + name);
}

}  // namespace

TEST(ReplayMatchesSim, TheProjectsScripts) {
    uint64_t seed = 1;
    for (const char* name : {"flow_launch_gate.sim", "flow_options_continue.sim", "flow_quit_countdown.sim",
                             "play_full_game.sim", "play_stage1_clear.sim", "sim_close.sim", "sim_focus.sim",
                             "sim_input.sim", "sim_title_exit.sim"}) {
        // The whole game (12,000 frames) is the Replay tests' own too.
        if (!full && std::string(name) == "play_full_game.sim") continue;
        CheckRecording(ScriptText(name), name, seed++, {warmShort});
    }
}

// Two random scripts on which the viewers once showed other pictures, with
// their starting progress file.
TEST(ReplayMatchesSim, TheSharedCases) {
    // 10,000 frames, played some five times: the random scripts take the
    // same paths in the other builds.
    if (!full) GTEST_SKIP() << "native optimised builds only";
    for (const char* name : {"case-a.sim", "case-b.sim"}) {
        std::string text = Fixture(name);
        ASSERT_FALSE(text.empty()) << name;
        CheckRecording(text, name, 100 + name[5], {ownInterval, coldShort});
    }
}

// While the game has no focus its frames do not reach the display, which
// keeps the last one that did: a seek from the frame before a snapshot onto
// it restores that display without running a frame, and the trace must not
// take it for the frame's own.
TEST(ReplayMatchesSim, ASeekOntoASnapshotWhileTheDisplayKeepsAnOlderFrame) {
    std::string text = "tap 100 212\nframes 100\nkeydown 38\nframes 60\nfocus lost\nframes 140\n";
    session::Recording r = Parse(text, "unfocused.sim");
    std::vector<Shown> straight = CheckStraight(text, "unfocused.sim", r);
    ASSERT_EQ(straight.size(), 300u);
    for (size_t n : {200, 300}) EXPECT_NE(TraceValue(straight[n - 1].line, "display"), TraceValue(straight[n - 1].line, "fb"));
    std::vector<replay::Request> requests = {{replay::Request::Seek, 300}, {replay::Request::Seek, 199},
                                             {replay::Request::Seek, 200}, {replay::Request::Seek, 299},
                                             {replay::Request::Seek, 300}};
    size_t next = 0;
    std::vector<Shown> shown = Drive(
        r, [&](const replay::Frame&) {
            return next < requests.size() ? requests[next++] : replay::Request{replay::Request::Stop};
        },
        100);
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[3].number, 200u);
    CheckAgainst(straight, shown, "unfocused.sim");
}

// One test a seed, so that they run side by side.
class ReplayMatchesSimRandom : public ::testing::TestWithParam<uint64_t> {};

TEST_P(ReplayMatchesSimRandom, Script) {
    uint64_t seed = GetParam();
    RandomRecording rec = MakeRandomRecording(seed);
    std::string name = "random-" + std::to_string(seed) + ".sim";
    session::Recording r = Parse(rec.text, name);
    EXPECT_EQ(r.progressExists, rec.progressExists);
    EXPECT_EQ(r.progressBytes, rec.progress);
    CheckRecording(rec.text, name, 1000 + seed, full ? std::vector<Wander>{ownInterval, coldShort} : std::vector<Wander>{coldShort});
    if (::testing::Test::HasFailure()) std::printf("the script:\n%s", rec.text.c_str());
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReplayMatchesSimRandom, ::testing::Range<uint64_t>(1, full ? 9 : 3));
