// What both replay viewers take from the replay engine: one key map (the
// desktop window's SDL keys and the page's keyCodes both arrive in the host
// core's numbering), the page's copy of the controls' numbers, and the
// warm-up pass that plays every frame once before the first is shown.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "hostcore/hostcore.h"
#include "replay/controls.h"
#include "support.h"
#include "trace/trace.h"

namespace {

using replay::Control;

TEST(ReplayControls, OneKeyMapForBothViewers) {
    // The keyCodes a browser gives for these keys are the virtual-key codes.
    struct Case {
        int key;
        Control control;
    } cases[] = {
        {' ', Control::TogglePause},   {'P', Control::TogglePause}, {190, Control::Step},     {'1', Control::Speed1},
        {'2', Control::Speed2},        {'4', Control::Speed4},      {'8', Control::Speed8},   {37, Control::Back},
        {39, Control::On},             {36, Control::Start},        {'N', Control::NextStage}, {'M', Control::ToggleSound},
        {27, Control::End},            {'3', Control::None},        {13, Control::None},      {38, Control::None},
        {hostcore::keys::f11, Control::None},
    };
    for (const Case& c : cases) EXPECT_EQ(replay::ControlForKey(c.key), c.control) << c.key;
}

// The page names the controls by their numbers (site/replay.js, CONTROL).
TEST(ReplayControls, ThePageNumbersTheControlsAsTheEngineDoes) {
    std::ifstream in(std::string(BRICKPLAY_SOURCE_DIR) + "/hosts/browser/site/replay.js");
    std::stringstream text;
    text << in.rdbuf();
    std::string js = text.str();
    size_t at = js.find("const CONTROL = {");
    ASSERT_NE(at, std::string::npos);
    std::string table = js.substr(at, js.find('}', at) - at);
    struct Name {
        const char* name;
        Control control;
    } names[] = {{"None", Control::None},         {"TogglePause", Control::TogglePause}, {"Step", Control::Step},
                 {"Speed1", Control::Speed1},     {"Speed2", Control::Speed2},           {"Speed4", Control::Speed4},
                 {"Speed8", Control::Speed8},     {"Back", Control::Back},               {"On", Control::On},
                 {"Start", Control::Start},       {"NextStage", Control::NextStage},     {"ToggleSound", Control::ToggleSound},
                 {"End", Control::End}};
    int listed = 0;
    const std::regex entry("(\\w+): (\\d+)");
    for (std::sregex_iterator m(table.begin(), table.end(), entry), end; m != end; ++m) ++listed;
    EXPECT_EQ(listed, static_cast<int>(std::size(names)));
    for (const Name& n : names) {
        std::smatch m;
        ASSERT_TRUE(std::regex_search(table, m, std::regex(std::string("\\b") + n.name + ": (\\d+)"))) << n.name;
        EXPECT_EQ(std::stoi(m[1]), static_cast<int>(n.control)) << n.name;
    }
}

// The wrapped viewer sees nothing of the warm-up pass: its first frame is
// the starter's, landed, and every snapshot has been taken by then.
TEST(ReplayControls, WarmFirstPlaysTheWholeRecordingUnseen) {
    std::string text = ScriptText("play_stage1_clear.sim");
    SimRun sim = RunScriptText(text, "play_stage1_clear.sim");
    session::Recording r;
    std::string error;
    ASSERT_TRUE(session::ParseRecording(text, "r.sim", &r, &error)) << error;
    for (uint64_t start : {uint64_t{1}, uint64_t{700}}) {
        SCOPED_TRACE("start " + std::to_string(start));
        std::vector<replay::Frame> seen;
        std::vector<std::string> traces;
        uint64_t lastNumber = 0;
        size_t snapshots = 0;
        replay::Play(r, TempFolder(),
                     replay::WarmFirst(
                         [&](const replay::Frame& f) {
                             seen.push_back(f);
                             traces.push_back(TraceLine(static_cast<uint32_t>(f.number), f.tick, true));
                             return replay::Request{seen.size() < 3 ? replay::Request::Next : replay::Request::Stop};
                         },
                         [&](const replay::Frame& last) {
                             lastNumber = last.number;
                             snapshots = replay::SnapshotCount();
                             return replay::Request{replay::Request::Seek, start};
                         }));
        EXPECT_EQ(lastNumber, sim.frames.size());  // the starter was told of the very last frame
        EXPECT_GT(snapshots, 0u);
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].number, start);
        EXPECT_TRUE(seen[0].landed);
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].number, start + i);
            EXPECT_EQ(traces[i], sim.frames[start + i - 1]);
        }
    }
}

}  // namespace
