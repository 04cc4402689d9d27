// A whole game in the simulator: from the title through the ten stages, the
// ending credits and back to the title, on the start values of the
// difficulty (no option chosen). The script tests/scripts/play_full_game.sim
// was made by the generator below with the searching autoplayer of
// tests/autoplay.h; the test replays it and checks the milestones.
//
// To make it again, run brickplay_tests with --gtest_also_run_disabled_tests
// and --gtest_filter=PlayFullGame.DISABLED_GenerateScript.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "autoplay.h"
#include "game/flow/stages.h"
#include "game/flow/variables.h"
#include "sim/sim.h"
#include "support.h"

namespace {

const std::string scriptPath = std::string(BRICKPLAY_SOURCE_DIR) + "/tests/scripts/play_full_game.sim";

int Points() { return scoreDigit0 * 1000 + scoreDigit1 * 100 + scoreDigit2 * 10 + scoreDigit3; }

// ---- the generator

TEST(PlayFullGame, DISABLED_GenerateScript) {
    FreshProcess();
    ScriptWriter w;
    w.exactMoves = true;
    std::ostringstream log;
    w.Tap(100, 209);  // start
    w.FramesUntil(50);
    PlayOptions options;
    options.classic = false;
    for (int stage = 1; stage <= 10; ++stage) {
        ASSERT_EQ(stageCode, 50 + stage);
        long before = w.frames;
        PlayStage(&w, options);
        bool cleared = bricksBroken == stageTable[stage - 1].clearCount;
        log << "stage " << stage << ": " << (cleared ? "cleared" : "field down") << " after "
            << w.frames - before << " frames, " << bricksBroken << " bricks, lives " << lives << ", points "
            << Points() << "\n";
        ASSERT_EQ(gameState, 51 + stage) << log.str();
        if (stage < 10) w.FramesUntil(50);
    }
    // A tap away from every button, so that the title met after the credits
    // does not start a new game on the start tap, which is never cleared.
    w.Tap(0, 0);
    w.FramesUntil(-1);
    for (int i = 0; i < 10; ++i) w.Frame();
    std::string body = w.Text();
    std::ofstream out(scriptPath);
    out << "# A whole game: title, stages 1 to 10, the ending credits and the title again,\n"
        << "# on the start values of the difficulty. Made by PlayFullGame.DISABLED_GenerateScript\n"
        << "# in tests/test_play_full_game.cpp.\n";
    std::istringstream lines(log.str());
    for (std::string line; std::getline(lines, line);) out << "# " << line << "\n";
    out << body;
}

// ---- the replay

struct Frame {
    int state, stageCode, ballState, lives, bricksBroken, points, bonusCounter;
    double deathTimer, creditsY;
    int itemX[5], itemY[5];
};

// "[a,b,c,d,e]" to five ints.
void Ints5(const std::string& text, int* out) {
    std::istringstream in(text.substr(1));
    char comma;
    for (int k = 0; k < 5; ++k) in >> out[k] >> comma;
}

std::vector<Frame> ReplayFullGame() {
    std::vector<Frame> frames;
    SimOptions options;
    options.hashes = false;  // the golden trace holds them
    for (const std::string& line : RunScriptFile("play_full_game.sim", options).frames) {
        Frame f{};
        f.state = std::stoi(TraceValue(line, "gameState"));
        f.stageCode = std::stoi(TraceValue(line, "stageCode"));
        f.ballState = std::stoi(TraceValue(line, "ballState"));
        f.lives = std::stoi(TraceValue(line, "lives"));
        f.bricksBroken = std::stoi(TraceValue(line, "bricksBroken"));
        f.points = std::stoi(TraceValue(line, "score")) / 10;  // the display shows ten times the points
        f.bonusCounter = std::stoi(TraceValue(line, "bonusCounter"));
        f.deathTimer = std::stod(TraceValue(line, "deathTimer"));
        f.creditsY = std::stod(TraceValue(line, "creditsY"));
        Ints5(TraceValue(line, "itemX"), f.itemX);
        Ints5(TraceValue(line, "itemY"), f.itemY);
        frames.push_back(f);
    }
    return frames;
}

TEST(PlayFullGame, ReplayedScriptPlaysEveryStageToTheCreditsAndTheTitle) {
    std::vector<Frame> frames = ReplayFullGame();
    ASSERT_GT(frames.size(), 1000u);

    // The states in the order the game went through them, runs merged.
    std::vector<int> states;
    for (const Frame& f : frames)
        if (states.empty() || states.back() != f.state) states.push_back(f.state);
    // The first line is the boot frame, which hands over to the title.
    std::vector<int> expected = {-1};
    for (int code = 51; code <= 60; ++code) {
        expected.push_back(code);
        expected.push_back(50);
    }
    expected.push_back(61);
    expected.push_back(-1);
    EXPECT_EQ(states, expected);

    int endingFrames = 0, clears = 0, brokenInAll = 0, itemPoints = 0;
    size_t lastClear = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
        const Frame &before = frames[i - 1], &f = frames[i];
        // A trace line is written after its frame: the state before is the
        // handler that ran.
        if (before.state == 61) ++endingFrames;
        if (before.state != 50) continue;
        EXPECT_GT(f.lives, 0) << "frame " << i + 1;
        EXPECT_EQ(f.deathTimer, 0.0) << "frame " << i + 1;
        // The play frame that leaves play is a clear of the stage being played.
        if (f.state != 50) {
            ++clears;
            EXPECT_EQ(f.state, f.stageCode + 1);
            EXPECT_EQ(f.bricksBroken, stageTable[f.stageCode - 51].clearCount) << "stage " << f.stageCode - 50;
            brokenInAll += f.bricksBroken;
            lastClear = i;
        }
        // An item caught goes to the parking place from where it could not
        // have fallen out: one point, two for the speed-reset item (slot 1).
        int caught = 0;
        for (int k = 0; k < 5; ++k) {
            bool parked = f.itemX[k] == 300 && f.itemY[k] == 100;
            bool wasParked = before.itemX[k] == 300 && before.itemY[k] == 100;
            if (parked && !wasParked && before.itemY[k] + 2 < 300) caught += k == 1 ? 2 : 1;
        }
        itemPoints += caught;
        // Every point of the frame is a brick broken or an item caught.
        EXPECT_EQ(f.points - before.points, f.bricksBroken - before.bricksBroken + caught) << "frame " << i + 1;
    }
    EXPECT_EQ(clears, 10);
    // The credits: 547 frames rising, 76 holding, the last one of which
    // hands over to the title.
    EXPECT_EQ(endingFrames, 622);
    EXPECT_EQ(frames.back().state, -1);
    EXPECT_EQ(frames.back().creditsY, -207.0);

    // The score at the clear of stage 10, as the trace shows it, is every
    // coloured brick of the ten stages and the items caught.
    ASSERT_GT(lastClear, 0u);
    const Frame& end = frames[lastClear];
    EXPECT_EQ(brokenInAll, 357);
    EXPECT_EQ(end.points, 380);
    EXPECT_EQ(end.points, brokenInAll + itemPoints);
    EXPECT_EQ(end.bonusCounter, end.points);

    // docs/screens/make.sh shoots two frames of this script: frame 2314, a
    // play frame of stage 4 with the ball in flight and the short-paddle
    // capsule (slot 2) falling, and frame 7814, 300 frames into the credits.
    ASSERT_GT(frames.size(), 7814u);
    const Frame& play = frames[2314 - 1];
    EXPECT_EQ(play.state, 50);
    EXPECT_EQ(play.stageCode, 54);
    EXPECT_EQ(play.ballState, 1);
    EXPECT_EQ(play.itemX[2], 213);
    EXPECT_GT(play.itemY[2], 85);  // below its start in the brick of cell 47
    EXPECT_EQ(frames[7814 - 1].state, 61);
    EXPECT_EQ(frames[7814 - 1].creditsY, 40.0);
}

}  // namespace
