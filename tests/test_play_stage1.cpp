// Stage 1 played from the title to its clear in the simulator. The script
// tests/scripts/play_stage1_clear.sim was made by the generator below, which
// runs the game in-process and steers the paddle under the ball frame by
// frame (tests/autoplay.h, in its classic mode); the test replays it through
// the simulator.
//
// To make it again, run brickplay_tests with --gtest_also_run_disabled_tests
// and --gtest_filter=PlayStage1.DISABLED_GenerateScript.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "autoplay.h"
#include "game/flow/variables.h"
#include "sim/sim.h"
#include "support.h"

namespace {

const std::string scriptPath = std::string(BRICKPLAY_SOURCE_DIR) + "/tests/scripts/play_stage1_clear.sim";

// ---- the generator

TEST(PlayStage1, DISABLED_GenerateScript) {
    FreshProcess();
    ScriptWriter w;
    w.Comment("Stage 1 from the title to its clear and into the setup of stage 2.");
    w.Comment("Made by PlayStage1.DISABLED_GenerateScript in tests/test_play_stage1.cpp.");
    w.Tap(100, 209);
    w.FramesUntil(50);
    PlayStage(&w, PlayOptions{});
    ASSERT_EQ(gameState, 52);
    w.FramesUntil(50);
    w.Frame();
    std::ofstream(scriptPath) << w.Text();
}

// ---- the replay

TEST(PlayStage1, ReplayedScriptClearsStageOne) {
    SimOptions options;
    options.hashes = false;  // the golden trace holds them
    std::vector<std::string> frames = RunScriptFile("play_stage1_clear.sim", options).frames;
    ASSERT_FALSE(frames.empty());

    size_t firstPlay = 0, clear = 0, nextPlay = 0;
    int lostLives = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        std::string state = TraceValue(frames[i], "gameState");
        if (state == "50" && !firstPlay) firstPlay = i;
        if (state == "52" && !clear) clear = i;
        if (state == "50" && clear && !nextPlay) nextPlay = i;
        if (i > 0 && std::stoi(TraceValue(frames[i], "lives")) < std::stoi(TraceValue(frames[i - 1], "lives"))) ++lostLives;
    }
    ASSERT_GT(firstPlay, 0u) << "never played";
    ASSERT_GT(clear, firstPlay) << "stage 1 was not cleared";
    // The first frame traced with 52 is the play frame of the clear: all 32
    // coloured bricks broken; the setup of stage 2 follows and resets the count.
    const std::string& last = frames[clear];
    EXPECT_EQ(TraceValue(last, "bricksBroken"), "32");
    EXPECT_EQ(TraceValue(last, "bricks").substr(0, 32), std::string(32, '0'));
    EXPECT_EQ(TraceValue(last, "stageCode"), "51");
    // A point per brick and one for the item caught on the way.
    EXPECT_EQ(TraceValue(last, "score"), "00330");
    ASSERT_LT(clear + 1, frames.size());
    EXPECT_EQ(TraceValue(frames[clear + 1], "bricksBroken"), "0");
    EXPECT_EQ(TraceValue(frames[clear + 1], "stageCode"), "52");
    ASSERT_GT(nextPlay, clear) << "stage 2 did not begin";
    EXPECT_EQ(TraceValue(frames[nextPlay], "bricks").substr(0, 8), "03222230");
    EXPECT_EQ(lostLives, 0);
}

}  // namespace
