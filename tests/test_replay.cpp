// The replay engine: seeks, steps and stage jumps land on the simulator's
// own frames, the replay's root gets the recording's progress file back on
// every seek, and bad recordings are refused with one line naming the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "session/writer.h"
#include "replay/engine.h"
#include "support.h"
#include "trace/trace.h"

namespace {

session::Recording Parse(const std::string& text, const std::string& name = "r.sim") {
    session::Recording r;
    std::string error;
    EXPECT_TRUE(session::ParseRecording(text, name, &r, &error)) << error;
    return r;
}

struct Shown {
    replay::Frame frame;
    std::string trace;
};

// Plays the recording, answering the viewer's calls with the requests in
// turn (Stop once they run out), and keeps what each call was shown.
std::vector<Shown> Drive(const session::Recording& r, const std::string& root, std::vector<replay::Request> requests) {
    std::vector<Shown> shown;
    size_t next = 0;
    replay::Play(r, root, [&](const replay::Frame& f) {
        shown.push_back({f, TraceLine(static_cast<uint32_t>(f.number), f.tick, true)});
        if (next == requests.size()) return replay::Request{replay::Request::Stop};
        return requests[next++];
    });
    return shown;
}

replay::Request Seek(uint64_t frame) { return {replay::Request::Seek, frame}; }
const replay::Request next{replay::Request::Next};
const replay::Request nextStage{replay::Request::NextStage};

}  // namespace

TEST(Replay, SeeksStepsAndStageJumpsLandOnTheSimulatorsFrames) {
    std::string text = ScriptText("play_full_game.sim");
    SimRun sim = RunScriptText(text, "play_full_game.sim");
    session::Recording r = Parse(text);
    ASSERT_EQ(r.frames, sim.frames.size());
    uint64_t last = r.frames;
    // The first two stage starts after frame 3000, from the simulator's
    // trace: the first frames that run the play after a setup.
    auto stageStartAfter = [&](uint64_t from) -> uint64_t {
        for (uint64_t n = from + 1; n <= last; ++n) {
            int ran = std::stoi(TraceValue(sim.frames[n - 2], "gameState"));
            int before = std::stoi(TraceValue(sim.frames[n - 3], "gameState"));
            if (ran == 50 && before > 50 && before <= 60) return n;
        }
        return 0;
    };
    uint64_t stage = stageStartAfter(3000);
    ASSERT_NE(stage, 0u);
    uint64_t following = stageStartAfter(stage);
    ASSERT_NE(following, 0u);
    // Forward past snapshots not yet taken, back between two, one step, the
    // end, the very start, a snapshot's own frame, past the end, a stage
    // jump, one from inside a stage's setup (to the following stage), a step
    // onto the last frame, a stage jump there (it stays) and a step there
    // (the replay ends; no frame after the last is shown).
    std::vector<replay::Request> requests = {Seek(5000), Seek(1200), next, Seek(last), Seek(1), Seek(2000),
                                             Seek(last + 500), Seek(3000), nextStage, Seek(2999), next,
                                             Seek(stage + 1), nextStage, Seek(last - 1), next, nextStage, next};
    struct Expected {
        uint64_t frame;
        bool landed;
    };
    std::vector<Expected> expected = {{1, false},        {5000, true},      {1200, true},     {1201, false}, {last, true},
                                      {1, true},         {2000, true},      {last, true},     {3000, true},  {stage, true},
                                      {2999, true},      {3000, false},     {stage + 1, true}, {following, true},
                                      {last - 1, true},  {last, false},     {last, false}};
    std::vector<Shown> shown = Drive(r, TempFolder(), requests);
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE("call " + std::to_string(i));
        EXPECT_EQ(shown[i].frame.number, expected[i].frame);
        EXPECT_EQ(shown[i].frame.ended, expected[i].frame == last);
        EXPECT_EQ(shown[i].frame.landed, expected[i].landed);
        EXPECT_EQ(shown[i].trace, sim.frames[shown[i].frame.number - 1]);
    }
}

TEST(Replay, TheProgressFileComesBackWithASeekAndThePictureIsTheDisplays) {
    // The quit dialog's countdown saves stage 1 over the stored stage 7; the
    // title reads the file on every frame, so a seek back across the save
    // must find stage 7 in the root again.
    std::string bytes = Utf16("57 0");
    std::string header = "# progress file at start: 35 00 37 00 20 00 30 00\n";
    std::string text = header + ScriptText("flow_quit_countdown.sim");
    SimOptions options;
    options.root = TempFolder();
    WriteFileBytes(options.root + "/dazED.dat", bytes);
    SimRun sim = RunScriptText(text, "q.sim", options);
    session::Recording r = Parse(text);
    EXPECT_TRUE(r.progressExists);
    EXPECT_EQ(r.progressBytes, bytes);
    std::string root = TempFolder();
    std::vector<uint16_t> picture(240 * 320);
    std::vector<Shown> shown;
    std::vector<replay::Request> requests = {Seek(r.frames), Seek(2), Seek(r.frames - 3)};
    size_t asked = 0;
    replay::Play(r, root, [&](const replay::Frame& f) {
        shown.push_back({f, TraceLine(static_cast<uint32_t>(f.number), f.tick, true)});
        replay::Picture(picture.data());
        EXPECT_TRUE(std::equal(picture.begin(), picture.end(), std::begin(backBuffer)));
        return asked < requests.size() ? requests[asked++] : replay::Request{replay::Request::Stop};
    });
    ASSERT_EQ(shown.size(), 4u);
    for (const Shown& s : shown) EXPECT_EQ(s.trace, sim.frames[s.frame.number - 1]);
    EXPECT_EQ(TraceValue(shown[2].trace, "savedStageCode"), "57");
    EXPECT_EQ(TraceValue(shown[1].trace, "savedStageCode"), TraceValue(sim.frames.back(), "savedStageCode"));
    EXPECT_NE(ReadFileBytes(root + "/dazED.dat"), bytes);  // the save happened in the replay's own root
}

TEST(Replay, FiveSecondsOfTheGamesPaceAndTheEndOfAGameThatQuits) {
    // Boot and title run at Easy's pace (26 ms), so 5 s back from a frame
    // is the first frame that starts at most 5,000 ms before it, and 5 s on
    // from there is the frame it left.
    session::Recording r = Parse("frames 600\ntap 89 243\nframes 5\n");  // the title's exit ends the game
    std::vector<replay::Frame> frames;
    uint64_t back = 0, ahead = 0, afterEnd = 0;
    int calls = 0;
    replay::Play(r, TempFolder(), [&](const replay::Frame& f) {
        ++calls;
        if (calls <= 400) {
            frames.push_back(f);
            if (calls == 400) return Seek(back = replay::FrameAfter(400, -5000));
            return next;
        }
        if (calls == 401) return Seek(ahead = replay::FrameAfter(f.number, 5000));
        if (f.ended && !afterEnd) return Seek(afterEnd = f.number - 10);
        return replay::Request{f.ended ? replay::Request::Stop : replay::Request::Next};
    });
    ASSERT_EQ(frames.size(), 400u);
    ASSERT_GT(back, 1u);
    EXPECT_GE(frames[back - 1].ms + 5000, frames[399].ms);
    EXPECT_LT(frames[back - 2].ms + 5000, frames[399].ms);
    EXPECT_EQ(ahead, 400u);
    // The exit button ends the game in the frame that sees the tap, before
    // the recording's last frame; a seek from there starts the game again.
    EXPECT_EQ(afterEnd + 10, 601u);
}

// A recording whose recorder stopped (a crash, a full disk) lacks the end mark
// its header promises, or carries the cut mark: it plays as far as it goes,
// its unfinished last line left out, and says so in one line.
TEST(ReplayRecording, ACutRecordingPlaysWhatItHoldsAndSaysSo) {
    // Appended, not summed: GCC 12 at -O3 takes the sum of this temporary and
    // a literal for an overflow (-Warray-bounds) in the arm64 build.
    std::string promise(session::SessionScript::endPromise);
    promise += '\n';
    struct Case {
        std::string text;
        uint64_t frames;
        std::string notice;
    } cases[] = {
        {promise + "frames 3\ntap 10 20\nframes 2\nfram", 5, "r.sim: the recording was cut short after line 4; replaying what it holds"},
        {promise + "frames 3\ntap 10 20\nframes 2\n", 5, "r.sim: the recording was cut short after line 4; replaying what it holds"},
        {promise + "frames 3\n" + std::string(session::SessionScript::cutMark) + "no space left\n", 3,
         "r.sim: the recording was cut short after line 3; replaying what it holds"},
        {promise + "frames 3\n" + std::string(session::SessionScript::endMark) + "\n", 3, ""},
    };
    for (const Case& c : cases) {
        session::Recording r;
        std::string error;
        ASSERT_TRUE(session::ParseRecording(c.text, "r.sim", &r, &error)) << c.text << "\n" << error;
        EXPECT_EQ(r.frames, c.frames) << c.text;
        EXPECT_EQ(r.notice, c.notice) << c.text;
    }
}

// Whatever ends its lines (LF, CRLF, a lone CR), a recording replays alike:
// the same progress file at the start and the same frames.
TEST(ReplayRecording, LfCrlfAndCrLineEndsReplayAlike) {
    const std::string lf = "# progress file at start: 35 00 37 00 20 00 30 00\n" + ScriptText("flow_quit_countdown.sim");
    auto ends = [&](const std::string& end) {
        std::string text;
        for (char c : lf) text += c == '\n' ? end : std::string(1, c);
        return text;
    };
    const session::Recording base = Parse(lf);
    ASSERT_TRUE(base.progressExists);
    const std::vector<Shown> want = Drive(base, TempFolder(), {Seek(base.frames), Seek(40)});
    for (const std::string end : {"\r\n", "\r"}) {
        const session::Recording r = Parse(ends(end));
        EXPECT_TRUE(r.progressExists) << session::Printable(end);
        EXPECT_EQ(r.progressBytes, base.progressBytes) << session::Printable(end);
        EXPECT_EQ(r.frames, base.frames) << session::Printable(end);
        const std::vector<Shown> got = Drive(r, TempFolder(), {Seek(r.frames), Seek(40)});
        ASSERT_EQ(got.size(), want.size()) << session::Printable(end);
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].trace, want[i].trace) << session::Printable(end) << " call " << i;
    }
}

TEST(ReplayRecording, BadRecordingsGetOneLineNamingTheFileAndLine) {
    struct Case {
        std::string text, error;
    } cases[] = {
        {"frames 2\ntap 1\n", "r.sim:2: expected 'tap X Y' with X and Y integers from -32768 to 65535"},
        {"frames 2\ntap 10 20\nfram", "r.sim:3: the recording is cut short in the middle of this line (truncated)"},
        {"frames 2\rtap 10 20\rfram", "r.sim:3: the recording is cut short in the middle of this line (truncated)"},
        {"frames 2\r\ntap 10 20\r\nfram", "r.sim:3: the recording is cut short in the middle of this line (truncated)"},
        {"frames 2\rtap 1\r", "r.sim:2: expected 'tap X Y' with X and Y integers from -32768 to 65535"},
        {"frames 1\r# progress file at start: 35 0\r", "r.sim:2: the progress file's bytes must be 'none' or up to 200 pairs of hex digits"},
        {"# progress file at start: 35 0\nframes 1\n",
         "r.sim:1: the progress file's bytes must be 'none' or up to 200 pairs of hex digits"},
        {"# progress file at start: none 35\nframes 1\n",
         "r.sim:1: the progress file's bytes must be 'none' or up to 200 pairs of hex digits"},
        {"frames 600000\nframes 400000\nframes 1\n", "r.sim:3: the recording runs more than the 1000000 frames a replay takes"},
        {"# nothing but a comment\ntap 3 4\n", "r.sim: the recording runs no frames"},
        {std::string(session::maxReplayBytes + 1, '#'), "r.sim: the recording is 8388609 bytes, more than the 8388608 a replay takes"},
    };
    for (const Case& c : cases) {
        session::Recording r;
        std::string error;
        EXPECT_FALSE(session::ParseRecording(c.text, "r.sim", &r, &error)) << c.text.substr(0, 40);
        EXPECT_EQ(error, c.error);
    }
    // A file too large is refused before it is read, a folder is named as one.
    std::string folder = TempFolder();
    std::string big = folder + "/big.sim";
    WriteFileBytes(big, std::string(session::maxReplayBytes + 1, '\n'));
    session::Recording r;
    std::string error;
    EXPECT_FALSE(session::ReadRecording(big, &r, &error));
    EXPECT_EQ(error, big + ": the recording is 8388609 bytes, more than the 8388608 a replay takes");
    EXPECT_FALSE(session::ReadRecording(folder, &r, &error));
    EXPECT_EQ(error, folder + ": is a folder");
    WriteFileBytes(big, "# progress file at start: none\nframes 3\n");
    EXPECT_TRUE(session::ReadRecording(big, &r, &error)) << error;
    EXPECT_FALSE(r.progressExists);
    EXPECT_EQ(r.frames, 3u);
}

// A frame played on is heard; one landed on by a seek is not (the frames
// before it were not shown), and stepping onto it again is heard alike.
TEST(Replay, ALandedFrameIsSilentAndAStepOntoItIsHeard) {
    session::Recording r = Parse(ScriptText("play_full_game.sim"));
    uint64_t loud = 0;
    sound::Heard first;
    std::vector<replay::Frame> shown;
    replay::Play(r, TempFolder(), [&](const replay::Frame& f) {
        shown.push_back(f);
        if (!loud) {
            if (f.heard.events == 0 || f.number < 3) return f.ended ? replay::Request{replay::Request::Stop} : next;
            loud = f.number;
            first = f.heard;
            return Seek(loud);
        }
        if (shown.size() == static_cast<size_t>(loud) + 1) return Seek(loud - 1);
        if (shown.size() == static_cast<size_t>(loud) + 2) return next;
        return replay::Request{replay::Request::Stop};
    });
    ASSERT_NE(loud, 0u) << "no frame of the recording is heard";
    ASSERT_EQ(shown.size(), static_cast<size_t>(loud) + 3);
    const replay::Frame& landed = shown[loud];
    EXPECT_EQ(landed.number, loud);
    EXPECT_TRUE(landed.landed);
    EXPECT_EQ(landed.heard.events, 0u);
    const replay::Frame& stepped = shown[loud + 2];
    EXPECT_EQ(stepped.number, loud);
    EXPECT_FALSE(stepped.landed);
    EXPECT_EQ(stepped.heard.events, first.events);
    EXPECT_EQ(stepped.heard.brickColour, first.brickColour);
}

// A seek on and then back by the same time (or back then on) returns to the
// frame it left wherever the pace holds over it, and neither goes further
// than asked; frames from the start, through the pace's change at a new
// game, to past the end's estimate.
TEST(Replay, FiveSecondsOnThenBackReturnsToTheFrameItLeft) {
    session::Recording r = Parse(ScriptText("play_full_game.sim"));
    replay::Play(r, TempFolder(), [&](const replay::Frame& f) {
        if (!f.ended) return Seek(f.total);  // every frame's start known
        for (uint64_t from : std::vector<uint64_t>{1, 2, 33, 192, 535, 1000, 4000, f.total - 200, f.total}) {
            SCOPED_TRACE("from frame " + std::to_string(from));
            uint64_t on = replay::FrameAfter(from, 5000), back = replay::FrameAfter(from, -5000);
            EXPECT_GT(on, from);
            if (on <= f.total) {
                EXPECT_EQ(replay::FrameAfter(on, -5000), from);
            }
            if (back > 1) {
                EXPECT_EQ(replay::FrameAfter(back, 5000), from);
            }
        }
        return replay::Request{replay::Request::Stop};
    });
}

// N goes to the first frame a stage is drawn in: from frame 1 of a
// recording at the title that is stage 1's first play frame, not the next
// frame (the title's last, which only starts the setup); with no stage
// ahead the frame stays, marked again, rather than hop one frame on.
TEST(Replay, TheStageJumpAlwaysMovesVisiblyOrSaysThereIsNone) {
    struct Case {
        const char* script;
        bool secondStage;  // the recording's last frame is stage 2's first
    };
    for (const Case& c : {Case{"play_stage1_clear.sim", true}, Case{"flow_launch_gate.sim", false}}) {
        SCOPED_TRACE(c.script);
        session::Recording r = Parse(ScriptText(c.script));
        SimRun sim = RunScriptText(ScriptText(c.script), "s.sim");
        uint64_t last = r.frames;
        std::vector<Shown> shown =
            Drive(r, TempFolder(), {Seek(last), Seek(1), nextStage, nextStage, Seek(2), nextStage, Seek(last), nextStage});
        ASSERT_EQ(shown.size(), 9u);
        uint64_t play = shown[3].frame.number;
        ASSERT_GT(play, 3u);
        EXPECT_EQ(TraceValue(sim.frames[play - 2], "gameState"), "50");
        EXPECT_EQ(TraceValue(sim.frames[play - 3], "gameState"), "51");
        EXPECT_TRUE(shown[3].frame.landed);
        // The setup's frames are blank, the one before them the title: the
        // stage's own picture is new.
        EXPECT_NE(TraceValue(sim.frames[play - 1], "display"), TraceValue(sim.frames[play - 2], "display"));
        EXPECT_NE(TraceValue(sim.frames[play - 1], "display"), TraceValue(sim.frames[0], "display"));
        EXPECT_EQ(shown[4].frame.number, c.secondStage ? last : play);
        EXPECT_EQ(shown[4].frame.again, !c.secondStage);
        EXPECT_EQ(shown[4].frame.landed, c.secondStage);
        EXPECT_EQ(shown[4].frame.heard.events, 0u);
        EXPECT_EQ(shown[6].frame.number, play);  // from the title's last frame too
        EXPECT_EQ(shown[8].frame.number, last);  // and at the end it stays
        EXPECT_TRUE(shown[8].frame.again);
        for (size_t i : {0, 1, 2, 3, 5, 6, 7}) EXPECT_FALSE(shown[i].frame.again) << i;
        for (const Shown& s : shown) EXPECT_EQ(s.trace, sim.frames[s.frame.number - 1]);
    }
}

// Hard's own interval is 0 ms: its pace is the device speed the recording's
// host ran at (8 ms unless the recording notes another, or off), so the bar's
// clock, playing at x1 and a seek of 5 s follow the game as it was played.
TEST(Replay, HardsPaceIsTheDeviceSpeedTheRecordingNotes) {
    // The title (Easy's 26 ms), then the option screen's HARD.
    const std::string script = "frames 30\ntap 121 231\nframes 5\ntap 128 156\nframes 40\n";
    struct Case {
        const char* name;
        std::string header;
        uint32_t hardGap;
    } cases[] = {
        {"a script without the note: the hosts' 8 ms", "", 8},
        {"a recording at the hosts' default", session::SessionScript::DeviceSpeedLine(8), 8},
        {"--device-speed 16", session::SessionScript::DeviceSpeedLine(16), 16},
        {"--device-speed off: the clock's millisecond", session::SessionScript::DeviceSpeedLine(0), 1},
        {"a note that is no speed counts as none", "# device speed: fast\n", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<replay::Frame> frames;
        uint64_t back = 0;
        replay::Play(Parse(c.header + script), TempFolder(), [&](const replay::Frame& f) {
            frames.push_back(f);
            if (!f.ended) return next;
            back = replay::FrameAfter(f.number, -10 * static_cast<int64_t>(c.hardGap));
            return replay::Request{replay::Request::Stop};
        });
        ASSERT_EQ(frames.size(), 75u);
        EXPECT_EQ(frames[11].ms - frames[10].ms, 26u);  // the title
        for (size_t i = 50; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].ms - frames[i - 1].ms, c.hardGap) << "frame " << frames[i].number;
            EXPECT_EQ(frames[i - 1].gapMs, c.hardGap) << "frame " << frames[i - 1].number;
        }
        EXPECT_EQ(back, 75u - 10);
    }
}
