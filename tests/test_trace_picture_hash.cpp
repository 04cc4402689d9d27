// The trace's picture hashes against XXH3-64 of the pictures themselves, on
// every frame of every script: fb over the back buffer, display over the
// display's pixels read one by one (the trace takes fb for it when a copy onto
// the plain layout reached it in the same frame, and keeps its last hash
// while nothing is copied).
#include <gtest/gtest.h>

#include <filesystem>
#include <streambuf>
#include <string>
#include <vector>

#include "device/device.h"
#include "game/flow/variables.h"
#include "support.h"
#include "trace/trace.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

std::string Hex(uint64_t h) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// Sees each trace line as the simulator writes it, right after its frame, and
// checks its hashes against the pictures as they are then.
class HashCheck : public std::streambuf {
public:
    uint32_t every = 1;
    int lines = 0, hashed = 0, shown = 0, wrong = 0;

protected:
    int_type overflow(int_type c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        if (c != '\n') {
            line += static_cast<char>(c);
            return c;
        }
        ++lines;
        bool hashes = lines % static_cast<int>(every) == 0;
        std::string fb = hashes ? Hex(XXH3_64bits(backBuffer, sizeof backBuffer)) : "null";
        std::string display = "null";
        if (hashes && displayProps.cBPP == 16 && device::DisplayWritten()) {
            uint16_t* out = pixels.data();
            for (int y = 0; y < 320; ++y)
                for (int x = 0; x < 240; ++x) *out++ = device::DisplayPixel(x, y);
            display = Hex(XXH3_64bits(pixels.data(), pixels.size() * 2));
            ++shown;
        }
        hashed += hashes;
        if ((TraceValue(line, "fb") != fb || TraceValue(line, "display") != display) && wrong++ == 0)
            ADD_FAILURE() << "frame " << lines << ": fb " << TraceValue(line, "fb") << ", picture " << fb << "; display "
                          << TraceValue(line, "display") << ", picture " << display;
        line.clear();
        return c;
    }

private:
    std::string line;
    // One buffer for every frame's picture: filling a new vector pixel by
    // pixel made this the slowest test of the unoptimised builds.
    std::vector<uint16_t> pixels = std::vector<uint16_t>(240 * 320);
};

}  // namespace

TEST(PictureHash, EveryFrameOfTheScriptsHashesItsPictures) {
    namespace fs = std::filesystem;
    struct Layout {
        const char* name;
        int xPitch, yPitch;
        uint32_t every;
    } layouts[] = {{"plain", 2, 480, 1}, {"turned", -640, 2, 1}, {"plain, every third frame", 2, 480, 3}};
    int scripts = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(BRICKPLAY_SOURCE_DIR) / "tests" / "scripts")) {
        if (entry.path().extension() != ".sim") continue;
        std::vector<session::ScriptCommand> commands;
        std::string error;
        ASSERT_TRUE(session::ParseScript(ScriptText(entry.path().stem().string() + ".sim"), "t.sim", &commands, &error)) << error;
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(entry.path().filename().string() + ", " + layout.name);
            HashCheck check;
            check.every = layout.every;
            std::ostream trace(&check);
            SimOptions options;
            options.root = TempFolder();
            options.xPitch = layout.xPitch;
            options.yPitch = layout.yPitch;
            options.hashEvery = layout.every;
            RunSimulation(options, commands, &trace);
            EXPECT_GT(check.lines, 0);
            EXPECT_EQ(check.hashed, check.lines / static_cast<int>(layout.every));
            if (layout.every == 1) {
                EXPECT_GT(check.shown, 0) << "the display is shown from frame 1";
            }
            EXPECT_EQ(check.wrong, 0);
        }
        ++scripts;
    }
    EXPECT_GE(scripts, 9);
}
