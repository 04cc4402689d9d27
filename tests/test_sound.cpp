// The hosts' sound: events heard in the game's variables, the synthesised
// sounds, the mixer and the simulator's --events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "sound/bank.h"
#include "sound/feed.h"
#include "sound/listener.h"
#include "sound/mixer.h"
#include "support.h"

namespace {

using sound::Event;

// frame -> names heard in it, from a simulator run with --events.
using Heard = std::map<int, std::vector<std::string>>;

Heard RunForEvents(const std::string& text, const std::string& name) {
    std::vector<session::ScriptCommand> script;
    std::string error;
    EXPECT_TRUE(session::ParseScript(text, name, &script, &error)) << error;
    SimOptions options;
    options.root = TempFolder();
    options.hashes = false;
    std::ostringstream events;
    EXPECT_EQ(RunSimulation(options, script, nullptr, &events), 0) << name;
    Heard heard;
    for (const std::string& line : Lines(events.str())) {
        std::istringstream in(line);
        int frame = 0;
        std::string event, extra;
        EXPECT_TRUE(in >> frame >> event) << line;
        EXPECT_FALSE(in >> extra) << line;
        heard[frame].push_back(event);
    }
    return heard;
}

std::vector<int> FramesOf(const Heard& heard, const std::string& name) {
    std::vector<int> frames;
    for (const auto& [frame, names] : heard)
        if (std::count(names.begin(), names.end(), name)) frames.push_back(frame);
    return frames;
}

std::vector<int> Every(int first, int step, int count) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) v.push_back(first + i * step);
    return v;
}

const char* const lostBall =
    "frames 2\ntap 89 209\nframes 42\n"  // title, start, 31 setup frames, 10 play frames
    "keydown 38\nframes 1\nkeyup 38\n"   // launch; the paddle stays at the left and misses
    "frames 110\n";
const char* const gameOver =
    "frames 2\ntap 89 209\nframes 42\n"
    "keydown 38\n"  // held: every lost ball is launched again at once
    "frames 365\n";

}  // namespace

// Each row: a scripted situation, an event, how often it is heard and
// frames at which it must be (all of them when the count says so). The
// frames were checked against the trace: a cell emptied and a point scored,
// a direction turned at an edge or on the paddle, a life gone, the banner's
// first frame, the countdown's glyph changing.
TEST(SoundEvents, ScriptedSituationsSoundAtTheirFrames) {
    struct Row {
        const char* situation;
        const char* event;
        size_t count;
        std::vector<int> frames;
    };
    const std::string stage1 = ScriptText("play_stage1_clear.sim");
    const std::string countdown = ScriptText("flow_quit_countdown.sim");
    const std::string whole = ScriptText("play_full_game.sim");
    const std::map<std::string, std::string> scripts = {{"stage 1", stage1},   {"lost ball", lostBall},
                                                        {"game over", gameOver}, {"countdown", countdown},
                                                        {"whole game", whole}};
    const Row rows[] = {
        // Stage 1 played to its clear: the start button, the banner of stage 1 and then of stage 2.
        {"stage 1", "button", 1, {2}},
        {"stage 1", "banner", 2, {34, 1178}},
        {"stage 1", "clear", 1, {1146}},
        // 32 bricks in 29 frames: three frames break two at once and sound once.
        {"stage 1", "brick", 29, {93, 161, 209, 317, 321, 322, 1146}},
        {"stage 1", "paddle", 9, {135, 186, 232, 418, 586, 744, 784, 930, 998}},
        {"stage 1", "wall", 33, {78, 128, 141, 1068, 1125}},
        {"stage 1", "top", 4, {1033, 1063, 1094, 1126}},
        {"stage 1", "item_long", 1, {730}},
        {"stage 1", "ball_lost", 0, {}},
        {"stage 1", "hard_hit", 0, {}},
        // The ball launched in play frame 11 and missed by the paddle.
        {"lost ball", "ball_lost", 1, {149}},
        {"lost ball", "brick", 1, {94}},
        {"lost ball", "paddle", 0, {}},
        // Three balls lost; the last launch counts the wait twice, which
        // runs out 50 frames later. The title then acts on the start tap
        // still in force: a button and a new game at once.
        {"game over", "ball_lost", 3, {149, 250, 354}},
        {"game over", "game_over", 1, {404}},
        {"game over", "button", 2, {3, 405}},
        {"game over", "banner", 2, {35, 407}},
        // The dialog opened in frame 40 steps every 45 frames, ten times to
        // its run-out; the second start sounds its button and banner.
        {"countdown", "countdown", 10, Every(84, 45, 10)},
        {"countdown", "button", 2, {3, 492}},
        {"countdown", "banner", 2, {35, 494}},
        // Ten stages to the credits: the capsules, hard bricks, bonus lives
        // at 100 and 300 points (the second at 4 lives, lost at the next cap
        // but heard) and the ending's first frame after the last clear.
        {"whole game", "clear", 10, {7514}},
        {"whole game", "credits", 1, {7515}},
        {"whole game", "bonus_life", 2, {2122, 6014}},
        {"whole game", "item_speed", 4, {894, 1568, 3466, 4106}},
        {"whole game", "item_freeze", 1, {7169}},
        {"whole game", "item_long", 5, {509}},
        {"whole game", "item_short", 2, {385}},
        {"whole game", "item_through", 7, {1354}},
        {"whole game", "hard_break", 10, {4591, 4605, 4614, 4622, 4708, 4746, 5412, 5438, 5466, 5595}},
        {"whole game", "hard_hit", 57, {1177, 1181}},
        {"whole game", "game_over", 0, {}},
    };
    std::map<std::string, Heard> runs;
    for (const auto& [situation, text] : scripts) runs[situation] = RunForEvents(text, situation);
    for (const Row& row : rows) {
        std::vector<int> frames = FramesOf(runs[row.situation], row.event);
        EXPECT_EQ(frames.size(), row.count) << row.situation << ": " << row.event;
        for (int f : row.frames)
            EXPECT_TRUE(std::count(frames.begin(), frames.end(), f)) << row.situation << ": " << row.event << " at " << f;
    }
    // Several events of one frame all sound: the last brick and the clear.
    EXPECT_EQ(runs["stage 1"][1146], (std::vector<std::string>{"brick", "clear"}));
}

// The rules that the scripts above do not reach, on made-up frames: a play
// frame with the ball in flight, changed as each row says.
TEST(SoundEvents, RulesDecideFromTheFrameBeforeAndAfter) {
    sound::Snapshot base;
    base.handler = 50;
    base.gameState = 50;
    base.ballState = 1;
    base.ballX = 100;
    base.ballY = 100;
    base.ballDirX = 1.0;
    base.ballDirY = 1.0;
    base.lives = 3;
    base.stageBannerTick = 40;
    base.dialogTick = 5;
    base.playTime = 3.0;
    base.bricks[10] = 7;
    base.bricks[11] = 3;
    base.paddleRect = RECT{132, 253, 187, 259};
    for (auto& r : base.itemRect) r = RECT{300, 100, 317, 106};
    struct Row {
        const char* what;
        void (*change)(sound::Snapshot& before, sound::Snapshot& after);
        sound::EventSet expected;
    };
    const Row rows[] = {
        {"nothing changes", [](sound::Snapshot&, sound::Snapshot&) {}, 0},
        {"a hard contact", [](sound::Snapshot&, sound::Snapshot& a) { a.hardHitCount = 1; }, sound::Bit(Event::HardHit)},
        {"the contact that breaks it",
         [](sound::Snapshot& b, sound::Snapshot& a) { b.hardHitCount = 4, a.hardHitCount = 5, a.bricks[10] = 0; },
         sound::Bit(Event::HardBreak)},
        {"a break and another contact",
         [](sound::Snapshot&, sound::Snapshot& a) { a.hardHitCount = 2, a.bricks[10] = 0; },
         sound::Bit(Event::HardBreak) | sound::Bit(Event::HardHit)},
        {"a coloured brick", [](sound::Snapshot&, sound::Snapshot& a) { a.bricks[11] = 0; }, sound::Bit(Event::Brick)},
        {"the left edge, moving left", [](sound::Snapshot& b, sound::Snapshot& a) { b.ballDirX = -1.0, a.ballX = 4; },
         sound::Bit(Event::Wall)},
        {"the left edge, moving right", [](sound::Snapshot&, sound::Snapshot& a) { a.ballX = 2; }, 0},
        {"the right edge", [](sound::Snapshot&, sound::Snapshot& a) { a.ballX = 226; }, sound::Bit(Event::Wall)},
        {"a corner", [](sound::Snapshot&, sound::Snapshot& a) { a.ballX = 230, a.ballY = 4; },
         sound::Bit(Event::Wall) | sound::Bit(Event::Top)},
        {"the top, falling", [](sound::Snapshot& b, sound::Snapshot& a) { b.ballDirY = -0.3, a.ballY = 0; }, 0},
        {"the paddle, first frame of the contact",
         [](sound::Snapshot&, sound::Snapshot& a) { a.ballY = 246, a.paddleSegRect[3] = RECT{100, 254, 106, 260}; },
         sound::Bit(Event::Paddle)},
        {"the paddle, still in contact",
         [](sound::Snapshot& b, sound::Snapshot& a) {
             b.ballY = 246, b.paddleSegRect[3] = RECT{100, 254, 106, 260};
             a.ballY = 247, a.paddleSegRect[4] = RECT{106, 254, 113, 260};
         },
         0},
        {"an item on the pickup rectangle, slot 3",
         [](sound::Snapshot&, sound::Snapshot& a) { a.itemRect[3] = RECT{170, 250, 187, 256}; },
         sound::Bit(Event::ItemFreeze)},
        {"items of slots 0 and 2 at once",
         [](sound::Snapshot&, sound::Snapshot& a) { a.itemRect[0] = a.itemRect[2] = RECT{140, 252, 157, 258}; },
         sound::Bit(Event::ItemLong) | sound::Bit(Event::ItemShort)},
        {"an item touching the rectangle's right edge", [](sound::Snapshot&, sound::Snapshot& a) { a.itemRect[1] = RECT{187, 253, 204, 259}; }, 0},
        {"a bonus life at 4 lives, lost again at the next cap",
         [](sound::Snapshot& b, sound::Snapshot& a) { b.lives = 4, a.lives = 5; }, sound::Bit(Event::BonusLife)},
        {"the cap of 5 lives to 4", [](sound::Snapshot& b, sound::Snapshot& a) { b.lives = 5, a.lives = 4; }, 0},
        {"a lost ball and a bonus in one frame",
         [](sound::Snapshot&, sound::Snapshot& a) { a.ballState = 0, a.lives = 3, a.ballX = 120, a.ballY = 230; },
         sound::Bit(Event::BallLost) | sound::Bit(Event::BonusLife)},
        {"the field down on the paddle",
         [](sound::Snapshot&, sound::Snapshot& a) { a.playTime = 0.0, a.stageBannerTick = 1, a.gameState = 52; },
         sound::Bit(Event::FieldDown)},
        {"a clear", [](sound::Snapshot&, sound::Snapshot& a) { a.stageBannerTick = 0, a.gameState = 52; },
         sound::Bit(Event::Clear)},
        {"the 51st frame of the wait",
         [](sound::Snapshot& b, sound::Snapshot& a) { b.lives = 0, a.lives = 0, b.deathTimer = 50.0, a.gameState = -1; },
         sound::Bit(Event::GameOver)},
        {"the 50th frame of the wait", [](sound::Snapshot& b, sound::Snapshot& a) { b.lives = a.lives = 0, b.deathTimer = 49.0; },
         0},
        {"the 50th and 51st in a launch frame",
         [](sound::Snapshot& b, sound::Snapshot& a) { b.lives = a.lives = 0, b.deathTimer = 49.0, b.ballState = 0; },
         sound::Bit(Event::GameOver)},
        {"a countdown step", [](sound::Snapshot& b, sound::Snapshot& a) { b.dialogTick = 44, a.dialogTick = 0; },
         sound::Bit(Event::Countdown)},
        {"a closed dialog after a step", [](sound::Snapshot& b, sound::Snapshot& a) { b.dialogTick = a.dialogTick = 0; }, 0},
        {"a new tap on Hard",
         [](sound::Snapshot& b, sound::Snapshot& a) { b.handler = b.gameState = a.gameState = a.handler = -2, a.tapX = 110, a.tapY = 155; },
         sound::Bit(Event::Button)},
        {"Hard still tapped",
         [](sound::Snapshot& b, sound::Snapshot& a) {
             b.handler = b.gameState = a.gameState = a.handler = -2, b.tapX = a.tapX = 110, b.tapY = a.tapY = 155;
         },
         0},
        {"the title opened on the exit button",
         [](sound::Snapshot& b, sound::Snapshot& a) { b.gameState = a.handler = a.gameState = -1, b.tapX = a.tapX = 100, b.tapY = a.tapY = 250; },
         sound::Bit(Event::Button)},
        {"a tap beside the buttons",
         [](sound::Snapshot& b, sound::Snapshot& a) { b.handler = b.gameState = a.handler = a.gameState = -1, a.tapX = 155, a.tapY = 209; },
         0},
        {"the first frame of the credits",
         [](sound::Snapshot& b, sound::Snapshot& a) { b.gameState = a.gameState = a.handler = 61; }, sound::Bit(Event::Credits)},
        {"a setup frame reloading the bricks",
         [](sound::Snapshot& b, sound::Snapshot& a) { b.gameState = a.handler = 52, a.gameState = 50, b.bricks[11] = 0, a.bricks[11] = 3; },
         0},
    };
    for (const Row& row : rows) {
        sound::Snapshot before = base, after = base;
        row.change(before, after);
        EXPECT_EQ(sound::Decide(before, after).events, row.expected) << row.what;
    }
}

TEST(SoundBank, EverySoundIsShortDistinctAndBelowTheMixersCeiling) {
    const sound::Bank bank(48000);
    std::vector<const std::vector<float>*> all;
    for (int e = 0; e < sound::eventCount; ++e) all.push_back(&bank.Sound(static_cast<Event>(e)));
    for (int c = 2; c <= 6; ++c) all.push_back(&bank.Sound(Event::Brick, c));
    // The sounds heard many times a minute are the shortest.
    const Event frequent[] = {Event::Brick, Event::HardHit, Event::Paddle, Event::Wall, Event::Top, Event::Countdown, Event::Button};
    for (size_t i = 0; i < all.size(); ++i) {
        const std::vector<float>& pcm = *all[i];
        ASSERT_FALSE(pcm.empty()) << i;
        float peak = 0.0f;
        for (float s : pcm) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.05f) << i;
        EXPECT_LT(peak, sound::ceiling) << i;
        bool often = i >= static_cast<size_t>(sound::eventCount) ||
                     std::count(std::begin(frequent), std::end(frequent), static_cast<Event>(i));
        EXPECT_LE(pcm.size(), often ? 48000u / 10 : 48000u * 3) << i;
        EXPECT_LT(std::fabs(pcm.back()), 0.01f) << i << " ends in silence, without a click";
        for (size_t j = 0; j < i; ++j) EXPECT_NE(pcm, *all[j]) << i << " and " << j;
    }
}

TEST(SoundMixer, AWorstCaseFrameDoesNotClipAndASingleSoundPassesUnchanged) {
    const sound::Bank bank(48000);
    sound::Mixer mixer(bank);
    // Every event in one frame, and again in each of the next frames.
    sound::Heard everything{(sound::EventSet{1} << sound::eventCount) - 1, 6};
    std::vector<int16_t> out(48000 * 4);
    int peak = 0;
    for (size_t block = 0; block * 480 < out.size(); ++block) {
        if (block < 8) mixer.Play(everything);
        mixer.Render(out.data() + block * 480, 480);
    }
    for (int16_t s : out) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LE(peak, static_cast<int>(std::lround(sound::ceiling * 32767.0f)));
    EXPECT_GT(peak, 16000) << "turned down, not silenced";
    EXPECT_EQ(mixer.Playing(), 0u) << "all ended after 4 s";

    for (Event e : {Event::Clear, Event::Brick, Event::HardBreak}) {
        const std::vector<float>& pcm = bank.Sound(e);
        std::vector<float> heard(pcm.size());
        mixer.Play(e);
        mixer.Render(heard.data(), heard.size());
        EXPECT_EQ(heard, pcm) << sound::Name(e);
    }
}

TEST(SoundPlayer, MutedIsSilentAndHearsTheGameAllTheSame) {
    ResetGameVariables();
    sound::Player player(48000);
    player.Start();
    std::vector<int16_t> out(4800);
    player.SetMuted(true);
    gameState = -1;  // the boot frame's change, then a tap on the start button
    tapX = 100;
    tapY = 212;
    player.AfterFrame();
    gameState = 51;
    EXPECT_EQ(player.AfterFrame().events, sound::Bit(Event::Button));
    player.Render(out.data(), out.size());
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
    player.SetMuted(false);
    gameState = -1;
    tapX = 101;
    player.AfterFrame();  // the setup frame (handler 51)
    EXPECT_EQ(player.AfterFrame().events, sound::Bit(Event::Button));
    player.Render(out.data(), out.size());
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](int16_t s) { return s != 0; }));
    ResetGameVariables();
}

namespace {

uint64_t feedClock = 0;
uint64_t FeedClock() { return ++feedClock; }

// One tap on the start button as two frames (the boot frame's change, then
// the press), through the feed.
void TapStart(sound::Feed* feed, bool playing, int x) {
    gameState = -1;
    tapX = x;
    tapY = 212;
    feed->AfterFrame(playing, FeedClock);
    gameState = 51;
    feed->AfterFrame(playing, FeedClock);
}

bool Silent(const std::vector<int16_t>& pcm) {
    return std::all_of(pcm.begin(), pcm.end(), [](int16_t s) { return s == 0; });
}

}  // namespace

// The hosts' hand-over of heard frames to the audio thread: only frames
// with sounds are queued, only while a device plays and sound is on; a
// full ring drops the newest frames; sound off empties the ring and stops
// what plays; the delay runs from queueing to the fill that starts it.
TEST(SoundFeed, QueuesHeardFramesForTheAudioThread) {
    ResetGameVariables();
    feedClock = 0;
    static sound::Feed feed;  // a ring of frames: kept off the stack
    feed.Start(48000, false);
    std::vector<int16_t> out(480);

    TapStart(&feed, false, 100);  // no device yet: nothing queued
    feed.Fill(out.data(), out.size(), 100);
    EXPECT_TRUE(Silent(out));
    EXPECT_EQ(feed.Measured().count, 0);
    EXPECT_EQ(feedClock, 0u);

    TapStart(&feed, true, 101);
    EXPECT_EQ(feedClock, 1u) << "only the frame with a sound is stamped";
    feed.Fill(out.data(), out.size(), 11);
    EXPECT_FALSE(Silent(out));
    sound::Feed::Delays d = feed.Measured();
    EXPECT_EQ(d.count, 1);
    EXPECT_EQ(d.total, 10u);
    EXPECT_EQ(d.longest, 10u);

    for (int i = 0; i < 70; ++i) TapStart(&feed, true, 102 + i % 2);
    EXPECT_EQ(feedClock, 1u + 64) << "a full ring takes no more frames";
    feed.Fill(out.data(), out.size(), 100);
    d = feed.Measured();
    EXPECT_EQ(d.count, 1 + 64) << "a full ring keeps the oldest 64 frames";
    EXPECT_EQ(d.longest, 98u);  // the first of the 64, stamped 2

    TapStart(&feed, true, 101);  // queued, then sound goes off before the fill
    EXPECT_FALSE(feed.ToggleMute());
    feed.Fill(out.data(), out.size(), 200);
    EXPECT_TRUE(Silent(out)) << "what played stops at once";
    EXPECT_EQ(feed.Measured().count, 65);
    TapStart(&feed, true, 102);  // heard while off: not queued
    EXPECT_TRUE(feed.ToggleMute());
    feed.Fill(out.data(), out.size(), 300);
    EXPECT_TRUE(Silent(out));
    EXPECT_EQ(feed.Measured().count, 65);
    ResetGameVariables();
}

// A viewer's frames come heard (the replay engine listens itself): queued
// as they are; a seek's cut stops what plays and drops what waits.
TEST(SoundFeed, QueuedHeardFramesAndTheCutOfASeek) {
    ResetGameVariables();
    static sound::Feed feed, listened;
    feed.Start(48000, false);
    listened.Start(48000, false);
    std::vector<int16_t> out(480), want(480);
    // What the feed's own listener hears of a tap is what Queue plays.
    sound::Listener listener;
    listener.Start();
    gameState = -1;
    tapX = 100;
    tapY = 212;
    feed.Queue(listener.AfterFrame());
    listened.AfterFrame(true);
    gameState = 51;
    sound::Heard heard = listener.AfterFrame();
    ASSERT_TRUE(heard.events);
    feed.Queue(heard, 5);
    listened.AfterFrame(true);
    feed.Fill(out.data(), out.size(), 6);
    listened.Fill(want.data(), want.size(), 6);
    EXPECT_FALSE(Silent(out));
    EXPECT_EQ(out, want);
    EXPECT_EQ(feed.Measured().count, 1);

    feed.Queue(heard, 7);  // waiting when the seek comes
    feed.Cut();
    feed.Fill(out.data(), out.size(), 8);
    EXPECT_TRUE(Silent(out)) << "the cut stops what played and drops what waited";
    EXPECT_EQ(feed.Measured().count, 1);
    feed.Queue(heard, 9);  // after the seek: plays
    feed.Fill(out.data(), out.size(), 10);
    EXPECT_FALSE(Silent(out));
    EXPECT_EQ(feed.Measured().count, 2);
    ResetGameVariables();
}

TEST(SoundSim, EventsLeaveTheTraceAndTheExitCodeAsTheyWere) {
    std::string dir = TempFolder();
    std::string script = ScriptText("flow_quit_countdown.sim");
    std::string plain, withEvents, err;
    ASSERT_EQ(RunSimProcess("--root " + TempFolder() + " --no-fb --trace -", script, &plain, &err), 0) << err;
    ASSERT_EQ(RunSimProcess("--root " + dir + " --no-fb --trace - --events " + dir + "/ev.txt", script, &withEvents, &err), 0)
        << err;
    EXPECT_EQ(withEvents, plain);
    std::vector<std::string> events = Lines(ReadFileBytes(dir + "/ev.txt"));
    ASSERT_EQ(events.size(), 14u);
    EXPECT_EQ(events[0], "3 button");
    EXPECT_EQ(events[2], "84 countdown");
    // To standard output, without a trace.
    std::string out;
    ASSERT_EQ(RunSimProcess("--root " + dir + " --events -", "frames 2\ntap 89 209\nframes 3\n", &out, &err), 0) << err;
    EXPECT_EQ(out, "3 button\n");

    const struct {
        std::string arguments, message;
    } bad[] = {{"--events=", "--events needs a file"},
               {"--events " + dir + "/t --trace " + dir + "/t", "two files"},
               {"--events - --trace -", "two files"},
               {"--events " + dir + "/missing/ev.txt", "no folder " + dir + "/missing"}};
    for (const auto& b : bad) {
        EXPECT_EQ(RunSimProcess("--root " + dir + " " + b.arguments, "frames 1\n", &out, &err), 2) << b.arguments;
        EXPECT_NE(err.find(b.message), std::string::npos) << b.arguments << ": " << err;
        EXPECT_EQ(out, "") << b.arguments;
    }
}
