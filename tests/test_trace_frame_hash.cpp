// The fast frame hash against the plain FNV-1a loop: on buffers that change
// in the ways frames do, and on every frame of every script's replay.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <streambuf>
#include <string>
#include <vector>

#include "game/flow/variables.h"
#include "support.h"
#include "trace/frame_hash.h"
#include "trace/hash_workers.h"
#include "trace/trace.h"

namespace {

std::string Hex(uint64_t h) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// Sees each trace line as the simulator writes it, right after its frame, and
// checks its fb against the plain loop over the back buffer as it is then.
class PlainHashCheck : public std::streambuf {
public:
    int lines = 0, hashed = 0, wrong = 0;

protected:
    int_type overflow(int_type c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        if (c != '\n') {
            line += static_cast<char>(c);
            return c;
        }
        ++lines;
        std::string fb = TraceValue(line, "fb");
        if (fb != "null") {
            ++hashed;
            uint64_t plain = Fnv1a(reinterpret_cast<const unsigned char*>(backBuffer), sizeof backBuffer);
            if (fb != Hex(plain) && wrong++ == 0) ADD_FAILURE() << "frame " << lines << ": fb " << fb << ", plain " << Hex(plain);
        }
        line.clear();
        return c;
    }

private:
    std::string line;
};

}  // namespace

// Ways a buffer changes between calls, each run for long enough that chunks
// keep a content, meet many entering bytes and make all their terms at once.
TEST(FrameHash, MatchesThePlainLoopOnChangingBuffers) {
    struct Case {
        const char* name;
        size_t size;
        int calls;
        void (*change)(std::vector<unsigned char>&, std::mt19937&, int call);
    } cases[] = {
        {"new random bytes every call", 4800, 50,
         [](std::vector<unsigned char>& b, std::mt19937& r, int) {
             for (auto& v : b) v = static_cast<unsigned char>(r());
         }},
        {"one byte changed somewhere", 4800, 600,
         [](std::vector<unsigned char>& b, std::mt19937& r, int) { b[r() % b.size()] = static_cast<unsigned char>(r()); }},
        {"only the first byte changes, so later chunks meet every entering byte", 4800, 1200,
         [](std::vector<unsigned char>& b, std::mt19937& r, int) { b[0] = static_cast<unsigned char>(r()); }},
        {"a sprite moves across the rows and leaves them as they were", 153600, 300,
         [](std::vector<unsigned char>& b, std::mt19937& r, int call) {
             static std::vector<unsigned char> background;
             if (call == 0) {
                 for (auto& v : b) v = static_cast<unsigned char>(r());
                 background = b;
             }
             std::memcpy(b.data(), background.data(), b.size());
             size_t at = (static_cast<size_t>(call) * 4817) % (b.size() - 16);
             for (size_t i = 0; i < 16; ++i) b[at + i] = static_cast<unsigned char>(r());
             b[0] = static_cast<unsigned char>(call);  // a changing first chunk
         }},
        {"the picture scrolls, so rows take contents that other rows held", 153600, 300,
         [](std::vector<unsigned char>& b, std::mt19937& r, int call) {
             static std::vector<unsigned char> lines;  // 50 rows of 480 bytes, repeated down a tall picture
             if (call == 0) {
                 lines.resize(50 * 480);
                 for (auto& v : lines) v = static_cast<unsigned char>(r());
             }
             int top = call % 7 == 0 ? call / 2 : call;  // now and then a jump back, as the credits restart
             for (size_t row = 0; row < 320; ++row)
                 std::memcpy(&b[row * 480], &lines[(row + top) * 7 % 50 * 480], 480);
             b[(call * 131) % b.size()] ^= 0x5A;  // the ball, on a different row each call
         }},
        {"a change that stays for a few calls, then goes back", 4800, 400,
         [](std::vector<unsigned char>& b, std::mt19937&, int call) {
             b[0] = static_cast<unsigned char>(call);
             b[2000] = static_cast<unsigned char>(call / 7 % 2 ? 0xAA : 0x55);
         }},
        {"a size that is not a whole number of chunks", 1001, 400,
         [](std::vector<unsigned char>& b, std::mt19937& r, int) { b[r() % 3 == 0 ? b.size() - 1 : 0] = static_cast<unsigned char>(r()); }},
        {"one byte", 1, 300, [](std::vector<unsigned char>& b, std::mt19937& r, int) { b[0] = static_cast<unsigned char>(r()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(25);
        std::vector<unsigned char> buffer(c.size, 0);
        FrameHasher hasher(c.size);
        for (int call = 0; call < c.calls; ++call) {
            c.change(buffer, random, call);
            ASSERT_EQ(hasher.Hash(buffer.data()), Fnv1a(buffer.data(), buffer.size())) << "call " << call;
        }
    }
}

// Every frame of every script, hashed as the trace hashes it, is the plain loop's hash.
TEST(FrameHash, EveryFrameOfTheScriptsIsThePlainLoopsHash) {
    namespace fs = std::filesystem;
    int scripts = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(BRICKPLAY_SOURCE_DIR) / "tests" / "scripts")) {
        if (entry.path().extension() != ".sim") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::vector<session::ScriptCommand> commands;
        std::string error;
        ASSERT_TRUE(session::ParseScript(ScriptText(entry.path().stem().string() + ".sim"), "t.sim", &commands, &error)) << error;
        PlainHashCheck check;
        std::ostream trace(&check);
        SimOptions options;
        options.root = TempFolder();
        RunSimulation(options, commands, &trace);
        EXPECT_GT(check.lines, 0);
        EXPECT_EQ(check.hashed, check.lines);
        EXPECT_EQ(check.wrong, 0);
        ++scripts;
    }
    EXPECT_GE(scripts, 9);
}

// Frames hashed on worker threads come back in order with the plain loop's
// hashes, whether or not the buffer is reused at once; workers stop cleanly
// with frames submitted and never taken.
TEST(FrameHash, WorkersGiveEachFramesHashInOrder) {
    std::mt19937 random(7);
    for (int threads : {1, 2, 3}) {
        SCOPED_TRACE(threads);
        std::vector<unsigned char> buffer(4800);
        for (auto& v : buffer) v = static_cast<unsigned char>(random());
        FrameHashWorkers workers(buffer.size(), threads);
        std::vector<uint64_t> expected;
        uint64_t taken = 0;
        for (uint64_t seq = 1; seq <= 200; ++seq) {
            if (expected.size() - taken == workers.Capacity()) {
                ++taken;
                ASSERT_EQ(workers.Take(taken), expected[taken - 1]) << "frame " << taken;
            }
            buffer[random() % buffer.size()] = static_cast<unsigned char>(random());
            workers.Submit(seq, buffer.data());
            expected.push_back(Fnv1a(buffer.data(), buffer.size()));
            if (seq % 5 == 0) {
                ++taken;
                ASSERT_EQ(workers.Take(taken), expected[taken - 1]) << "frame " << taken;
            }
        }
        while (taken + 3 < expected.size()) {
            ++taken;
            ASSERT_EQ(workers.Take(taken), expected[taken - 1]);
        }
    }
}
