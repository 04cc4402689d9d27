// Stage 1 played from the title to its clear in the simulator. The script
// tests/scripts/play_stage1_clear.sim was made by the generator below, which
// runs the game in-process and steers the paddle under the ball frame by
// frame; the test replays it through the simulator.
//
// To make it again, run brickplay_tests with --gtest_also_run_disabled_tests
// and --gtest_filter=PlayStage1.DISABLED_GenerateScript.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "flow/game.h"
#include "flow/variables.h"
#include "sim.h"
#include "support.h"

namespace {

const std::string scriptPath = std::string(BRICKPLAY_SOURCE_DIR) + "/tests/scripts/play_stage1_clear.sim";

// ---- the generator

// Every game variable, so that a candidate rally can be tried and undone.
struct Snapshot {
#define GAME_VAR(T, N, V) T N;
#define GAME_ARRAY(T, N, C) T N[C];
#define GAME_CONST(T, N, V)
#include "flow/variables.inc"
#undef GAME_VAR
#undef GAME_ARRAY
#undef GAME_CONST
};

void Save(Snapshot* s) {
#define GAME_VAR(T, N, V) s->N = ::N;
#define GAME_ARRAY(T, N, C) std::memcpy(s->N, ::N, sizeof(::N));
#define GAME_CONST(T, N, V)
#include "flow/variables.inc"
#undef GAME_VAR
#undef GAME_ARRAY
#undef GAME_CONST
}

void Restore(const Snapshot* s) {
#define GAME_VAR(T, N, V) ::N = s->N;
#define GAME_ARRAY(T, N, C) std::memcpy(::N, s->N, sizeof(::N));
#define GAME_CONST(T, N, V)
#include "flow/variables.inc"
#undef GAME_VAR
#undef GAME_ARRAY
#undef GAME_CONST
}

// A d = ballX - paddleX in the middle of each segment, by paddle size.
constexpr int segmentMiddle[3][8] = {
    {7, 14, 20, 26, 33, 39, 45, 56},
    {4, 20, 29, 37, 45, 54, 63, 75},
    {7, 12, 18, 23, 29, 35, 40, 50},
};

// The stylus x that puts the paddle at d left of where the ball will be
// after the next move.
int StylusFor(int d) {
    int nextX = static_cast<int>(double(ballX) + (ballSpeedX + speedBoostX) * ballDirX);
    int wanted = nextX - d;
    int stylus = paddleSize == 1 ? wanted - 3 : paddleSize == 2 ? wanted + 17 : wanted + 8;
    return stylus < 0 ? 0 : stylus > 239 ? 239 : stylus;
}

// Moves the stylus as the window procedure would for a WM_MOUSEMOVE.
void Move(int x) {
    stylusMoveX = x;
    stylusMoveY = 260;
}

// Plays with a fixed d until the ball has come back down to the paddle once
// more; returns a score: bricks broken, much more for the clear, much less
// for a lost ball.
int TryRally(int segment) {
    int broken = bricksBroken;
    bool rose = false;
    for (int frame = 0; frame < 800; ++frame) {
        if (ballState == 1) Move(StylusFor(segmentMiddle[paddleSize][segment]));
        int livesBefore = lives;
        game.GameFrame();
        if (gameState != 50) return 10000 - frame;
        if (lives < livesBefore) return -1000;
        if (ballDirY > 0.0 && ballY < 240) rose = true;
        if (rose && ballDirY < 0.0 && ballY >= 200) return (bricksBroken - broken) * 100 - frame / 20;
    }
    return (bricksBroken - broken) * 100 - 40;
}

struct Generator {
    std::ostringstream script;
    int pendingFrames = 0;
    int lastMove = -1;

    void Command(const std::string& line) {
        if (pendingFrames > 0) script << "frames " << pendingFrames << "\n";
        pendingFrames = 0;
        script << line << "\n";
    }
    void MoveTo(int x) {
        if (x == lastMove) return;
        lastMove = x;
        Command("move " + std::to_string(x) + " 260");
        Move(x);
    }
    void Frame() {
        game.GameFrame();
        ++pendingFrames;
    }
    void Finish() {
        if (pendingFrames > 0) script << "frames " << pendingFrames << "\n";
        pendingFrames = 0;
    }
};

TEST(PlayStage1, DISABLED_GenerateScript) {
    FreshProcess();
    Generator g;
    g.script << "# Stage 1 from the title to its clear and into the setup of stage 2.\n"
             << "# Made by PlayStage1.DISABLED_GenerateScript in tests/test_play_stage1.cpp.\n";
    g.Command("tap 100 209");
    tapX = 100;
    tapY = 209;
    while (gameState != 50) g.Frame();
    auto snapshot = std::make_unique<Snapshot>();
    int chosen = -1;
    bool keyHeld = false;
    int frames = 0;
    while (gameState == 50 && frames++ < 20000) {
        if (ballState == 0) {
            chosen = -1;
            g.MoveTo(100);
            if (stageBannerTick >= 10 && !keyHeld) {
                g.Command("keydown 38");
                keyDown[38] = 1;
                keyHeld = true;
            }
            g.Frame();
            continue;
        }
        if (keyHeld) {
            g.Command("keyup 38");
            keyDown[38] = 0;
            keyHeld = false;
        }
        // Choose the segment for this descent once the ball falls near the paddle.
        if (ballDirY > 0.0) chosen = -1;
        if (chosen < 0 && ballDirY < 0.0 && ballY >= 200) {
            Save(snapshot.get());
            int best = -100000;
            for (int s = 0; s < 8; ++s) {
                int k = (s + frames) % 8;  // rotate the ties
                int value = TryRally(k);
                Restore(snapshot.get());
                if (value > best) {
                    best = value;
                    chosen = k;
                }
            }
        }
        int segment = chosen < 0 ? 4 : chosen;
        g.MoveTo(StylusFor(segmentMiddle[paddleSize][segment]));
        g.Frame();
    }
    ASSERT_EQ(gameState, 52);
    while (gameState != 50) g.Frame();
    g.Frame();
    g.Finish();
    std::ofstream(scriptPath) << g.script.str();
}

// ---- the replay

// The value of "key" in one JSON trace line, as text.
std::string Field(const std::string& line, const std::string& key) {
    std::string k = "\"" + key + "\":";
    size_t at = line.find(k);
    if (at == std::string::npos) return "";
    at += k.size();
    size_t end = line[at] == '"' ? line.find('"', at + 1) + 1 : line.find_first_of(",}", at);
    return line.substr(at, end - at);
}

TEST(PlayStage1, ReplayedScriptClearsStageOne) {
    std::string text = ReadFileBytes(scriptPath);
    ASSERT_FALSE(text.empty()) << scriptPath;
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseScript(text, "play_stage1_clear.sim", &commands, &error)) << error;
    std::ostringstream trace;
    SimOptions options;
    options.root = TempFolder();
    options.hashes = false;
    RunSimulation(options, commands, &trace);

    std::istringstream lines(trace.str());
    std::vector<std::string> frames;
    for (std::string line; std::getline(lines, line);) frames.push_back(line);
    ASSERT_FALSE(frames.empty());

    size_t firstPlay = 0, clear = 0, nextPlay = 0;
    int lostLives = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        std::string state = Field(frames[i], "gameState");
        if (state == "50" && !firstPlay) firstPlay = i;
        if (state == "52" && !clear) clear = i;
        if (state == "50" && clear && !nextPlay) nextPlay = i;
        if (i > 0 && std::stoi(Field(frames[i], "lives")) < std::stoi(Field(frames[i - 1], "lives"))) ++lostLives;
    }
    ASSERT_GT(firstPlay, 0u) << "never played";
    ASSERT_GT(clear, firstPlay) << "stage 1 was not cleared";
    // The first frame traced with 52 is the play frame of the clear: all 32
    // coloured bricks broken; the setup of stage 2 follows and resets the count.
    const std::string& last = frames[clear];
    EXPECT_EQ(Field(last, "bricksBroken"), "32");
    EXPECT_EQ(Field(last, "bricks").substr(1, 32), std::string(32, '0'));
    EXPECT_EQ(Field(last, "stageCode"), "51");
    // A point per brick and one for the item caught on the way.
    EXPECT_EQ(Field(last, "score"), "\"00330\"");
    ASSERT_LT(clear + 1, frames.size());
    EXPECT_EQ(Field(frames[clear + 1], "bricksBroken"), "0");
    EXPECT_EQ(Field(frames[clear + 1], "stageCode"), "52");
    ASSERT_GT(nextPlay, clear) << "stage 2 did not begin";
    EXPECT_EQ(Field(frames[nextPlay], "bricks").substr(1, 8), "03222230");
    EXPECT_EQ(lostLives, 0);
}

}  // namespace
