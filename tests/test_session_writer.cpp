// The session writer (the hosts' --record text): a session run on the headless backend,
// written down as the desktop writes it while it dispatches, then replayed
// by the simulator, must give the same trace except the clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/writer.h"
#include "sim/sim.h"
#include "support.h"

namespace {

// Input as the desktop queues it: a group of messages once a number of
// frames has finished. Groups at the same frame arrive in separate polls.
struct Input {
    uint32_t afterFrame;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

LPARAM At(int x, int y) { return static_cast<LPARAM>((x & 0xFFFF) | ((y & 0xFFFF) << 16)); }

struct Session {
    const std::vector<Input>* input = nullptr;
    size_t next = 0;
    uint32_t frames = 0;
    session::SessionScript* script = nullptr;
    std::string text;
    std::vector<std::string> trace;
} session;

void OnPoll() {
    // One message per poll, so a group is spread over several polls as
    // events trickle in on the desktop.
    const auto& in = *session.input;
    if (session.next < in.size() && in[session.next].afterFrame <= session.frames) {
        const Input& i = in[session.next++];
        device::PostMessage(i.message, i.wParam, i.lParam);
    }
}

void OnDispatch(const MSG& m) { session.text += session.script->Message(m); }

void OnFrame(DWORD tick) {
    ++session.frames;
    session.script->Frame();
    session.trace.push_back(TraceLine(session.frames, tick, true));
}

std::string WithoutTick(const std::string& line) {
    size_t at = line.find("\"tick\":");
    size_t end = line.find(',', at);
    return line.substr(0, at) + line.substr(end + 1);
}

// Runs WinMain headless with the input and returns the recorded text.
std::string Record(const std::vector<Input>& input, const std::string& progress, std::vector<std::string>* trace) {
    std::string root = FreshProcess();
    if (!progress.empty()) WriteFileBytes(root + "/dazED.dat", progress);
    ResetGameVariables();
    session::SessionScript script(0xC1);
    session = Session{};
    session.input = &input;
    session.script = &script;
    session.text = session::SessionScript::Header(!progress.empty(), progress);
    device::SetPollHook(OnPoll);
    device::SetDispatchHook(OnDispatch);
    device::SetFrameHook(OnFrame);
    EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, SW_SHOW), 0);
    device::SetPollHook(nullptr);
    device::SetDispatchHook(nullptr);
    device::SetFrameHook(nullptr);
    session.text += script.Finish();
    *trace = session.trace;
    return session.text;
}

std::vector<std::string> Replay(const std::string& text, const std::string& progress) {
    SimOptions options;
    options.root = TempFolder();
    if (!progress.empty()) WriteFileBytes(options.root + "/dazED.dat", progress);
    SimRun run = RunScriptText(text, "recording", options);
    EXPECT_EQ(run.exitCode, 0);
    return run.frames;
}

TEST(SessionWriter, SessionReplaysFrameForFrame) {
    const int vkA = 0xC1;
    // Start stage 1, hold button A through the banner, steer, open and
    // answer the quit dialog, lose and regain the focus, then close.
    std::vector<Input> input = {
        {0, WM_ACTIVATE, 1, 0},          {0, WM_SETFOCUS, 0, 0},
        {0, WM_MOUSEMOVE, 0, At(120, 140)},
        {3, WM_LBUTTONDOWN, 0, At(120, 214)},
        {3, WM_MOUSEMOVE, 0, At(121, 214)},
        {40, WM_KEYDOWN, static_cast<WPARAM>(vkA), 0},
        {44, WM_KEYDOWN, static_cast<WPARAM>(vkA), 0},  // auto-repeat
        {52, WM_KEYUP, static_cast<WPARAM>(vkA), 0},
        {53, WM_KEYDOWN, VK_UP, 0},      {53, WM_MOUSEMOVE, 0, At(60, 230)},
        {54, WM_MOUSEMOVE, 0, At(200, 230)}, {55, WM_KEYUP, VK_UP, 0},
        {60, WM_ACTIVATE, WA_INACTIVE, 0}, {60, WM_KILLFOCUS, 0, 0},
        {70, WM_ACTIVATE, 1, 0},         {70, WM_SETFOCUS, 0, 0},
        {80, WM_LBUTTONDOWN, 0, At(25, 255)},   // the quit button
        {95, WM_MOUSEMOVE, 0, At(5, -3)},       // above the client area
        {110, WM_CLOSE, 0, 0},
    };
    const std::string progress("5\0003\000 \0007\000", 8);
    std::vector<std::string> live;
    std::string text = Record(input, progress, &live);

    EXPECT_NE(text.find("# progress file at start: 35 00 33 00 20 00 37 00\n"), std::string::npos) << text;
    EXPECT_NE(text.find("frames 3\ntap 120 214\nmove 121 214\n"), std::string::npos) << text;
    EXPECT_NE(text.find("buttona down\nframes 4\nbuttona down\n"), std::string::npos) << text;
    EXPECT_NE(text.find("keydown 38\nmove 60 230\n"), std::string::npos) << text;
    EXPECT_NE(text.find("activate 0\nfocus lost\n"), std::string::npos) << text;
    EXPECT_NE(text.find("move 5 -3\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 6), "close\n") << text;

    std::vector<std::string> replay = Replay(text, progress);
    ASSERT_EQ(replay.size(), live.size()) << text;
    ASSERT_GT(live.size(), 100u);
    bool launched = false;
    for (size_t i = 0; i < live.size(); ++i) {
        EXPECT_EQ(WithoutTick(replay[i]), WithoutTick(live[i])) << "frame " << i + 1;
        launched = launched || TraceValue(live[i], "ballState") == "1";
    }
    EXPECT_TRUE(launched) << "the session never launched the ball";
}

TEST(SessionWriter, ScriptWords) {
    session::SessionScript s(0xC1);
    auto line = [&](UINT message, WPARAM w, LPARAM l) {
        MSG m{};
        m.message = message;
        m.wParam = w;
        m.lParam = l;
        return s.Message(m);
    };
    EXPECT_EQ(line(WM_KEYDOWN, 0xC1, 0), "buttona down\n");
    EXPECT_EQ(line(WM_KEYUP, 0xC1, 0), "buttona up\n");
    EXPECT_EQ(line(WM_KEYDOWN, 40, 0), "keydown 40\n");
    EXPECT_EQ(line(WM_LBUTTONDOWN, 0, At(239, -20)), "tap 239 -20\n");
    EXPECT_EQ(line(WM_ACTIVATE, 1, 0), "activate 1\n");
    EXPECT_EQ(line(WM_CLOSE, 0, 0), "close\n");
    // Messages the window procedure ignores have no word and break no run of frames.
    s.Frame();
    EXPECT_EQ(line(WM_CHAR, 'a', 0), "");
    s.Frame();
    EXPECT_EQ(line(WM_SETFOCUS, 0, 0), "frames 2\nfocus gained\n");
    EXPECT_EQ(s.Finish(), "");
    s.Frame();
    EXPECT_EQ(s.Finish(), "frames 1\n");
    EXPECT_EQ(session::SessionScript::Header(false, ""),
              "# brickplay session; replay: put the bytes below in DIR/dazED.dat, then brickplay-sim --root DIR FILE\n"
              "# a recording ends with the line '# end of session'; without it, it was cut short\n"
              "# progress file at start: none\n");
    // Without a button A in the key list every key is written by its code.
    session::SessionScript none(0);
    MSG m{};
    m.message = WM_KEYDOWN;
    EXPECT_EQ(none.Message(m), "keydown 0\n");
}

}  // namespace
