// A game saved between two frames and resumed by a fresh process goes on
// exactly as the same input without a break: the whole state (the game's
// variables, the device's, the host core's clock, stylus and recorder) and
// the one recording of the session, before and after the resume.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "device/device.h"
#include "device/headless/headless.h"
#include "game/flow/states.h"
#include "game/flow/variables.h"
#include "hostcore/bytes.h"
#include "hostcore/hostcore.h"
#include "hostcore/resume.h"
#include "hostcore/state.h"
#include "session/script.h"
#include "sim/sim.h"
#include "support.h"
#include "trace/trace.h"

namespace {

using session::ScriptCommand;

// The script fed as the simulator feeds it, through the host core with the
// session kept, one trace line a frame.
struct Driver {
    const std::vector<ScriptCommand>* script = nullptr;
    size_t next = 0;
    uint64_t framesLeft = 0;
    uint32_t frame = 0;
    bool started = false;
    bool done = false;
    std::vector<std::string> trace;
    std::function<bool()> suspendWhen;  // after a frame: save the game and stop
    bool suspendDue = false;
    // After a frame: save the game and go on, once for each that holds.
    std::vector<std::function<bool()>> saveWhen;
    struct Kept {
        std::string saved, progress;
        uint32_t frame;
        size_t next;
        uint64_t framesLeft;
    };
    std::vector<Kept> kept;  // by saveWhen
    std::vector<bool> saveDue;
    uint32_t stopAfter = 0;  // the run ends after this frame (0: at the script's end)
    std::string saved;
    std::string recorded;
} run;

void Queue() {
    const auto& s = *run.script;
    while (run.next < s.size()) {
        const ScriptCommand& c = s[run.next++];
        if (c.kind == ScriptCommand::Frames) {
            run.framesLeft = c.frames;
            return;
        }
        PostScriptMessage(c);
    }
    if (!run.done) {
        run.done = true;
        device::RequestQuit(0);
    }
}

void OnPoll() {
    if (!run.started) {
        run.started = true;
        Queue();
    }
    for (size_t i = 0; i < run.saveDue.size(); ++i) {
        if (!run.saveDue[i]) continue;
        run.saveDue[i] = false;
        run.kept[i] = {hostcore::SaveGame(0), ReadFileBytes(device::RootFolder() + "/dazED.dat"), run.frame, run.next,
                       run.framesLeft};
    }
    // As a window's close: between two frames, during the poll after one.
    if (run.suspendDue) {
        run.suspendDue = false;
        run.saved = hostcore::SaveGame(0);
        run.done = true;
        device::RequestQuit(0);
    }
}

void OnFrame(DWORD tick) {
    ++run.frame;
    run.trace.push_back(TraceLine(run.frame, tick, true));
    if (!run.done && run.suspendWhen && run.saved.empty() && run.suspendWhen()) run.suspendDue = true;
    for (size_t i = 0; i < run.saveWhen.size(); ++i)
        if (!run.done && run.kept[i].saved.empty() && run.saveWhen[i]()) run.saveDue[i] = true;
    if (!run.done && run.frame == run.stopAfter) {
        run.done = true;
        device::RequestQuit(0);
    }
    if (!run.done && run.framesLeft > 0 && --run.framesLeft == 0) Queue();
}

struct HeadlessHost : hostcore::Host {
    void Resumed(DWORD tick) override { headless::SetTick(tick); }
    void KeepGame(const std::string& bytes) override { kept = bytes; }
    std::string kept;
} host;

void Fresh(const std::string& root) {
    headless::Reset();
    ResetGameVariables();
    hostcore::Reset();
    device::SetRootFolder(root);
    hostcore::Settings settings;
    settings.keepSession = true;
    hostcore::Start(&host, settings, 0);
    hostcore::AddFrameListener(OnFrame);
    device::SetPollHook(OnPoll);
}

int Main() {
    int code = WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, SW_SHOW);
    device::SetPollHook(nullptr);
    hostcore::Stop();
    return code;
}

// The script run through, and a saved game taken where suspendWhen first
// holds (none when it never does).
Driver RunThrough(const std::vector<ScriptCommand>& script, const std::string& root,
                  std::function<bool()> suspendWhen = nullptr) {
    Fresh(root);
    run = Driver{};
    run.script = &script;
    run.suspendWhen = std::move(suspendWhen);
    hostcore::StartRecording([](const std::string& t) { run.recorded += t; });
    Main();
    Driver out = run;
    hostcore::Reset();
    return out;
}

// A new process resumes the saved game and runs the rest of the script,
// or that many frames of it.
Driver Resume(const Driver& first, const std::string& root, std::string* why, uint32_t frames = 0) {
    Fresh(root);
    run = first;
    run.stopAfter = frames ? first.frame + frames : 0;
    run.trace.clear();
    run.recorded.clear();
    run.done = false;
    run.suspendWhen = nullptr;
    if (!hostcore::ArmResume(first.saved, why)) {
        hostcore::Reset();
        return Driver{};
    }
    hostcore::StartRecording([](const std::string& t) { run.recorded += t; });
    Main();
    Driver out = run;
    hostcore::Reset();
    return out;
}

std::vector<ScriptCommand> Parse(const std::string& text, const std::string& name) {
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_TRUE(session::ParseScript(text, name, &commands, &error)) << error;
    return commands;
}

bool ItemFalling() {
    if (gameState != PlayState) return false;
    for (int x : itemX)
        if (x < 240) return true;
    return false;
}

struct SuspendPoint {
    const char* name;
    const char* script;
    std::function<bool()> when;
};

const SuspendPoint points[] = {
    {"title", "play_full_game.sim", [] { return gameState == TitleState && run.frame > 2; }},
    {"option screen", "flow_options_continue.sim", [] { return gameState == OptionState; }},
    {"stage setup", "play_full_game.sim", [] { return IsSetupState(gameState) && StageOf(gameState) == 2; }},
    {"ball held", "play_full_game.sim", [] { return gameState == PlayState && ballState == 0 && stageBannerTick > 3; }},
    {"ball in flight", "play_full_game.sim", [] { return gameState == PlayState && ballState == 1 && stageCode == SetupState(3); }},
    {"item falling", "play_full_game.sim", ItemFalling},
    {"quit dialog counting down", "flow_quit_countdown.sim", [] { return quitDialog == 1 && dialogCountdown > 1; }},
    {"credits", "play_full_game.sim", [] { return gameState == EndingState && creditsY < 200.0; }},
};

TEST(Resume, EverySuspendPointGoesOnAsWithoutABreak) {
    constexpr uint32_t framesAfter = 600;
    for (const char* name : {"play_full_game.sim", "flow_options_continue.sim", "flow_quit_countdown.sim"}) {
        std::vector<ScriptCommand> script = Parse(ScriptText(name), name);
        // One run without a break, saving the game as it goes at each of
        // its script's suspend points (a save changes nothing the game sees).
        std::vector<const SuspendPoint*> here;
        Fresh(TempFolder());
        run = Driver{};
        run.script = &script;
        for (const SuspendPoint& p : points)
            if (std::string(p.script) == name) {
                here.push_back(&p);
                run.saveWhen.push_back(p.when);
            }
        run.kept.resize(here.size());
        run.saveDue.resize(here.size());
        hostcore::StartRecording([](const std::string& t) { run.recorded += t; });
        Main();
        const Driver whole = run;
        hostcore::Reset();
        for (size_t k = 0; k < here.size(); ++k) {
            SCOPED_TRACE(here[k]->name);
            const Driver::Kept& kept = whole.kept[k];
            ASSERT_FALSE(kept.saved.empty()) << "the suspend point never came";
            // A new process, with the progress file as the save left it.
            std::string root = TempFolder();
            if (!kept.progress.empty()) WriteFileBytes(root + "/dazED.dat", kept.progress);
            Driver first;
            first.script = &script;
            first.started = true;
            first.saved = kept.saved;
            first.frame = kept.frame;
            first.next = kept.next;
            first.framesLeft = kept.framesLeft;
            std::string why;
            // A stretch after the resume, long enough for the ball to fly, an
            // item to fall, the dialog or the credits to run on.
            Driver rest = Resume(first, root, &why, framesAfter);
            ASSERT_TRUE(why.empty()) << why;
            uint32_t at = kept.frame;
            size_t frames = std::min<size_t>(whole.trace.size(), at + framesAfter);
            ASSERT_EQ(at + rest.trace.size(), frames) << "suspended after frame " << at;
            for (size_t i = at; i < frames; ++i)
                ASSERT_EQ(rest.trace[i - at], whole.trace[i]) << "frame " << i + 1 << ", suspended after frame " << at;
            // The resumed session's recording is the whole session's: it
            // replays through the resume as the same input without a break.
            if (frames == whole.trace.size()) {
                EXPECT_EQ(rest.recorded, whole.recorded);
            }
            SimRun replay = RunScriptText(rest.recorded, "resumed recording");
            ASSERT_EQ(replay.frames.size(), frames);
            for (size_t i = 0; i < frames; ++i) ASSERT_EQ(replay.frames[i], whole.trace[i]) << "frame " << i + 1;
        }
    }
}

// The host core comes back as it was: paused, the picture saying so, the
// stylus where it was sent, the clock at the saved frame.
TEST(Resume, ComesBackPausedWithTheCoresState) {
    std::vector<ScriptCommand> script = Parse(ScriptText("play_stage1_clear.sim"), "play_stage1_clear.sim");
    std::string root = TempFolder();
    Fresh(root);
    run = Driver{};
    run.script = &script;
    run.suspendWhen = [] {
        if (gameState != PlayState || ballState != 1) return false;
        hostcore::PointerMove(77, 260, 0);  // the stylus as the core last sent it
        return true;
    };
    Main();
    Driver first = run;
    hostcore::Reset();
    ASSERT_FALSE(first.saved.empty());

    // Through the loop's first poll, as a host runs it: the hook set
    // before ArmResume runs after the resume.
    static bool seen = false;
    seen = false;
    Fresh(root);
    device::SetPollHook([] {
        seen = true;
        EXPECT_TRUE(hostcore::Paused());
        EXPECT_STREQ(hostcore::CurrentOverlay().pauseTitle, "GAME RESUMED");
        int x = 0, y = 0;
        EXPECT_TRUE(hostcore::LastStylus(&x, &y));
        EXPECT_EQ(x, 77);
        EXPECT_EQ(y, 260);
        EXPECT_EQ(gameState, PlayState);
        EXPECT_EQ(ballState, 1);
        EXPECT_EQ(hostcore::UntilNextFrame(5000000), -1) << "a frame would run while paused";
        hostcore::Resume(5000000);
        EXPECT_STREQ(hostcore::CurrentOverlay().pauseTitle, "PAUSED");
        // The core's clock goes on from the saved game's time (the save
        // was at 0), not from this process's five seconds.
        EXPECT_EQ(hostcore::GameTick(5000000), 0u);
        EXPECT_EQ(hostcore::GameTick(5250000), 250u);
        device::SetPollHook(nullptr);
        device::RequestQuit(0);
    });
    std::string why;
    ASSERT_TRUE(hostcore::ArmResume(first.saved, &why)) << why;
    Main();
    hostcore::Reset();
    EXPECT_TRUE(seen);
}

// A close during a game hands the saved game to the host; at the title it does not.
TEST(Resume, CloseKeepsOnlyAGameInProgress) {
    std::vector<ScriptCommand> script = Parse(ScriptText("play_stage1_clear.sim"), "play_stage1_clear.sim");
    for (bool inGame : {false, true}) {
        Fresh(TempFolder());
        host.kept.clear();
        run = Driver{};
        run.script = &script;
        static bool wantGame;
        wantGame = inGame;
        device::SetPollHook([] {
            OnPoll();
            if (run.frame >= 1 && (wantGame ? gameState == PlayState : !hostcore::InGame()) && !run.done) {
                hostcore::CloseRequested(0);
                run.done = true;
            }
        });
        EXPECT_EQ(Main(), 0);
        hostcore::Reset();
        EXPECT_EQ(!host.kept.empty(), inGame);
    }
}

// A saved game made at a stage's play, for the damaged ones.
std::string GoodSavedGame(std::string* root) {
    static std::vector<ScriptCommand> script = Parse(ScriptText("play_stage1_clear.sim"), "play_stage1_clear.sim");
    *root = TempFolder();
    Driver first = RunThrough(script, *root, [] { return gameState == PlayState && ballState == 1; });
    return first.saved;
}

std::string Resum(std::string bytes) {
    // The header's checksum made again over a changed payload.
    hostcore::ByteWriter w;
    w.Out() = bytes.substr(0, 16);
    hostcore::ByteReader h(std::string_view(bytes).substr(16, 20));
    w.U32(h.U32());
    w.U64(h.U64());
    std::string payload = bytes.substr(36);
    w.U64(hostcore::SavedGameSum(payload));
    return w.Out() + payload;
}

TEST(Resume, DamagedSavedGamesAreRefusedInOneLine) {
    std::string root;
    const std::string good = GoodSavedGame(&root);
    ASSERT_GT(good.size(), 36u + 240 * 320 * 2);
    std::string progress = ReadFileBytes(root + "/dazED.dat");
    auto with = [&](size_t at, char c) {
        std::string b = good;
        b[at] = c;
        return b;
    };
    auto version = [&](uint32_t v) {
        std::string b = good;
        for (int i = 0; i < 4; ++i) b[16 + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
    // The state's first bytes are its layout (after its length): another build's.
    std::string otherLayout = with(36 + 8, static_cast<char>(good[36 + 8] ^ 1));
    // A queue of billions of messages behind a good checksum.
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "not a saved game"},
        {"foreign", "PK\3\4 a zip file, say, of some length at all................", "not a saved game"},
        {"progress file", progress, "not a saved game"},
        {"header cut", good.substr(0, 24), "cut short"},
        {"payload cut", good.substr(0, good.size() - 100), "cut short"},
        {"one byte flipped", with(good.size() / 2, static_cast<char>(good[good.size() / 2] ^ 0x10)), "checksum"},
        {"bytes after its end", good + "x", "after its end"},
        {"other version", version(hostcore::savedGameVersion + 1), "version 2"},
        {"version 0", version(0), "version 0"},
        {"another build", Resum(otherLayout), "another build"},
        {"payload cut, checksum made again", [&] {
             std::string b = good.substr(0, good.size() - 9);
             uint64_t n = b.size() - 36;
             for (int i = 0; i < 8; ++i) b[20 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
             return Resum(b);
         }(), "damaged"},
    };
    std::vector<ScriptCommand> script = Parse(ScriptText("flow_launch_gate.sim"), "flow_launch_gate.sim");
    Driver fresh = RunThrough(script, TempFolder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(root);
        std::string why;
        EXPECT_FALSE(hostcore::ArmResume(c.bytes, &why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
        EXPECT_NE(why.find("starts afresh"), std::string::npos) << why;
        // Nothing changed: the game starts fresh, as without the saved game.
        EXPECT_FALSE(hostcore::Paused());
        run = Driver{};
        run.script = &script;
        Main();
        EXPECT_EQ(run.trace, fresh.trace);
        hostcore::Reset();
        EXPECT_EQ(ReadFileBytes(root + "/dazED.dat"), progress);
    }
}

// The state alone, as the run-ahead and a replay's snapshot use it: taken
// and put back in one process, it gives the same bytes again.
TEST(Resume, StateRoundTripsAndChecksItsLayout) {
    FreshProcess();
    gameState = PlayState;
    ballX = 41;
    creditsY = 12.5;
    bricks[79] = 7;
    keyDown[200] = 1;
    device::PostMessage(WM_MOUSEMOVE, 0, 0x00100020);
    std::string state = hostcore::SaveState();
    FreshProcess();
    DWORD tick = 99;
    std::string why;
    ASSERT_TRUE(hostcore::RestoreState(state, &tick, &why)) << why;
    EXPECT_EQ(ballX, 41);
    EXPECT_EQ(creditsY, 12.5);
    EXPECT_EQ(bricks[79], 7);
    EXPECT_EQ(keyDown[200], 1);
    EXPECT_EQ(tick, 0u);
    EXPECT_EQ(hostcore::SaveState(), state);
    ballX = 5;
    EXPECT_FALSE(hostcore::RestoreState(state.substr(0, state.size() - 1), &tick, &why));
    EXPECT_EQ(ballX, 5) << "a state found short changed the game";
    EXPECT_FALSE(hostcore::CheckState(state + "!", &why));
}

}  // namespace
