// Whole games in the simulator: the flow across frames, read from the trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/sim.h"
#include "support.h"

namespace {

// A number of one JSON trace line.
int Int(const std::string& line, const std::string& key) { return std::stoi(TraceValue(line, key)); }

// Runs a script of tests/scripts with the given root; one trace line a frame
// (index 0 is frame 1). The golden traces hold the hashes.
std::vector<std::string> RunScript(const std::string& name, const std::string& root) {
    SimOptions options;
    options.root = root;
    options.hashes = false;
    SimRun run = RunScriptFile(name, options);
    EXPECT_EQ(run.exitCode, 0) << name;
    return run.frames;
}

}  // namespace

TEST(FlowSim, BannerFramesAndTheLaunchGate) {
    std::vector<std::string> t = RunScript("flow_launch_gate.sim", TempFolder());
    ASSERT_EQ(t.size(), 46u);
    EXPECT_EQ(Int(t[0], "gameState"), -1);
    EXPECT_EQ(Int(t[0], "frameInterval"), 25);
    EXPECT_EQ(Int(t[2], "gameState"), 51);  // frame 3: the tap on start
    for (int f = 4; f <= 33; ++f) EXPECT_EQ(Int(t[f - 1], "gameState"), 51) << f;
    EXPECT_EQ(Int(t[33], "gameState"), 50);  // frame 34: the 31st setup frame
    EXPECT_EQ(TraceValue(t[33], "setupWait"), "[30,0,0,0,0,0,0,0,0,0]");
    // Play frame p is trace frame 34 + p; the launch test sees p - 1.
    for (int p = 1; p <= 12; ++p) {
        const std::string& line = t[static_cast<size_t>(33 + p)];
        EXPECT_EQ(Int(line, "stageBannerTick"), p);
        EXPECT_EQ(Int(line, "ballState"), p >= 11 ? 1 : 0) << "play frame " << p;
    }
}

TEST(FlowSim, QuitCountdownRunsOutAndTheNextSetupIsOneFrame) {
    std::string root = TempFolder();
    std::vector<std::string> t = RunScript("flow_quit_countdown.sim", root);
    ASSERT_EQ(t.size(), 494u);
    const size_t open = 39;  // frame 40, the tap frame
    EXPECT_EQ(Int(t[open - 1], "quitDialog"), 0);
    EXPECT_EQ(Int(t[open], "quitDialog"), 1);
    EXPECT_EQ(Int(t[open], "dialogTick"), 1);
    // The glyph changes every 45 frames of the dialog (frame 1 of it is the tap).
    const struct {
        int dialogFrame, countdown, row;
    } glyphs[] = {{44, 0, 0}, {45, 1, 0}, {224, 4, 0}, {225, 5, 0}, {269, 5, 0},
                  {270, 0, 30}, {404, 2, 30}, {405, 3, 30}, {449, 3, 30}, {450, 4, 30}};
    for (const auto& g : glyphs) {
        const std::string& line = t[open + static_cast<size_t>(g.dialogFrame) - 1];
        EXPECT_EQ(Int(line, "dialogCountdown"), g.countdown) << g.dialogFrame;
        EXPECT_EQ(Int(line, "dialogDigitRow"), g.row) << g.dialogFrame;
        EXPECT_EQ(Int(line, "gameState"), g.dialogFrame == 450 ? -1 : 50) << g.dialogFrame;
    }
    EXPECT_EQ(Int(t[open + 450], "gameState"), -1);  // the title
    EXPECT_EQ(Int(t[open + 450], "lives"), 3);
    EXPECT_EQ(ReadFileBytes(root + "/dazED.dat"), Utf16("51 0"));
    EXPECT_EQ(Int(t[open + 450], "savedStageCode"), 51);
    // The second start: one setup frame, then play.
    EXPECT_EQ(Int(t[491], "gameState"), 51);
    EXPECT_EQ(Int(t[492], "gameState"), 50);
    EXPECT_EQ(Int(t[493], "stageBannerTick"), 1);
}

TEST(FlowSim, ContinueWithTheSavedStage) {
    const struct {
        const char* file;
        int state;  // gameState after the continue tap
    } cases[] = {{"57 4", 57}, {"", -2}, {"50 4", -2}, {"61 4", -2}, {"-1 4", -2}, {"x", -2}};
    for (const auto& c : cases) {
        std::string root = TempFolder();
        if (*c.file) WriteFileBytes(root + "/dazED.dat", Utf16(c.file));
        std::vector<std::string> t = RunScript("flow_options_continue.sim", root);
        ASSERT_EQ(t.size(), 39u);
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Int(t[2], "gameState"), -2);
        EXPECT_EQ(Int(t[4], "frameInterval"), 0);  // Hard
        EXPECT_EQ(Int(t[4], "hardBrickHits"), 45);
        EXPECT_EQ(Int(t[6], "gameState"), c.state);
        EXPECT_EQ(Int(t[6], "playerValue"), c.state == 57 ? 4 : 0);
        if (c.state != 57) {
            EXPECT_EQ(Int(t[38], "gameState"), -2);  // the tap keeps doing nothing
            continue;
        }
        EXPECT_EQ(Int(t[37], "gameState"), 50);  // 31 setup frames
        EXPECT_EQ(Int(t[38], "stageCode"), 57);
        EXPECT_EQ(Int(t[38], "lives"), 3);
        EXPECT_EQ(TraceValue(t[38], "score"), "00000");
        EXPECT_EQ(Int(t[38], "frameInterval"), 0);
    }
}
