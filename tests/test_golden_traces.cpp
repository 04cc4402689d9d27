// Golden traces: the suite's record of every frame. Each script of
// tests/scripts has its expected trace in tests/golden/<script>.trace, and
// replaying the script must give it back frame for frame, hashes of the back
// buffer and of the display included. A difference names the first frame that
// differs and every key that differs in it.
//
// After an intended change of what the game computes or draws, make them
// again with `sh scripts/golden.sh` and read the diff before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"

namespace {

namespace fs = std::filesystem;

const fs::path scriptFolder = fs::path(BRICKPLAY_SOURCE_DIR) / "tests" / "scripts";
const fs::path goldenFolder = fs::path(BRICKPLAY_SOURCE_DIR) / "tests" / "golden";

// Script names without ".sim", sorted.
std::vector<std::string> ScriptNames() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(scriptFolder, error))
        if (entry.path().extension() == ".sim") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

fs::path GoldenPath(const std::string& name) { return goldenFolder / (name + ".trace"); }

std::string Unquoted(const std::string& value) {
    return value.size() >= 2 && value.front() == '"' ? value.substr(1, value.size() - 2) : value;
}

// The stored form: one line a frame, "frame fb display key=value...". The
// display is "=" when it equals fb; the pairs are the trace's values, as the
// trace writes them, that changed since the frame before (all on frame 1).
std::vector<std::string> StoredForm(const std::vector<std::string>& trace) {
    std::vector<std::string> stored;
    std::vector<std::pair<std::string, std::string>> before;
    for (const std::string& line : trace) {
        std::vector<std::pair<std::string, std::string>> fields = TraceFields(line);
        std::string frame, fb, display, changes;
        for (size_t i = 0; i < fields.size(); ++i) {
            const auto& [key, value] = fields[i];
            if (key == "frame") {
                frame = value;
            } else if (key == "fb") {
                fb = Unquoted(value);
            } else if (key == "display") {
                display = Unquoted(value);
            } else if (i >= before.size() || before[i] != fields[i]) {
                changes += ' ' + key + '=' + value;
            }
        }
        if (display == fb) display = "=";
        stored.push_back(frame + ' ' + fb + ' ' + display + changes);
        before = std::move(fields);
    }
    return stored;
}

std::string Header(const std::string& name) {
    return "# The expected trace of tests/scripts/" + name +
           ".sim, compared by tests/test_golden_traces.cpp.\n"
           "# One line a frame: frame, fb, display (= when it equals fb), then the trace values\n"
           "# that changed since the frame before. Made by sh scripts/golden.sh.\n";
}

// The stored lines of a golden file, comments left out.
std::vector<std::string> ReadGolden(const fs::path& path) {
    std::vector<std::string> lines;
    for (const std::string& line : Lines(ReadFileBytes(path.string())))
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

// Every value in force after each stored line, by key.
using State = std::map<std::string, std::string>;
void Apply(const std::string& stored, State* state) {
    std::istringstream in(stored);
    std::string word;
    in >> (*state)["frame"] >> (*state)["fb"] >> word;
    (*state)["display"] = word == "=" ? (*state)["fb"] : word;
    while (in >> word) {
        size_t eq = word.find('=');
        (*state)[word.substr(0, eq)] = eq == std::string::npos ? "" : word.substr(eq + 1);
    }
}

// "" when they agree; otherwise the first frame that differs and its keys.
std::string Compare(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
    State want, got;
    size_t common = std::min(expected.size(), actual.size());
    for (size_t i = 0; i < common; ++i) {
        Apply(expected[i], &want);
        Apply(actual[i], &got);
        if (expected[i] == actual[i]) continue;
        std::ostringstream report;
        report << "frame " << i + 1 << " differs:";
        std::map<std::string, bool> keys;
        for (const auto& kv : want) keys[kv.first] = true;
        for (const auto& kv : got) keys[kv.first] = true;
        for (const auto& kv : keys) {
            auto w = want.find(kv.first), g = got.find(kv.first);
            std::string wv = w == want.end() ? "(none)" : w->second, gv = g == got.end() ? "(none)" : g->second;
            if (wv != gv) report << "\n  " << kv.first << ": expected " << wv << ", got " << gv;
        }
        return report.str();
    }
    if (expected.size() != actual.size())
        return "the stored trace has " + std::to_string(expected.size()) + " frames, the replay " +
               std::to_string(actual.size());
    return "";
}

std::vector<std::string> Replay(const std::string& name) {
    SimRun run = RunScriptFile(name + ".sim");
    EXPECT_EQ(run.exitCode, 0) << name;
    return StoredForm(run.frames);
}

class GoldenTrace : public testing::TestWithParam<std::string> {};

TEST_P(GoldenTrace, ReplayGivesTheStoredTrace) {
    const std::string& name = GetParam();
    fs::path path = GoldenPath(name);
    ASSERT_TRUE(fs::exists(path)) << path << " is missing; make it with sh scripts/golden.sh";
    std::string difference = Compare(ReadGolden(path), Replay(name));
    EXPECT_EQ(difference, "") << name << ".sim against " << path
                              << "\nAfter an intended change, make the stored traces again with sh scripts/golden.sh.";
}

std::string ScriptName(const testing::TestParamInfo<std::string>& script) { return script.param; }

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenTrace, testing::ValuesIn(ScriptNames()), ScriptName);

TEST(GoldenTraces, EveryStoredTraceHasItsScript) {
    std::vector<std::string> names = ScriptNames();
    ASSERT_FALSE(names.empty()) << scriptFolder;
    for (const auto& entry : fs::directory_iterator(goldenFolder))
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), entry.path().stem().string()))
            << entry.path() << " has no script in " << scriptFolder;
}

TEST(GoldenTraces, AChangedValueIsNamedWithItsFrame) {
    const std::vector<std::string> trace = {
        R"({"frame":1,"gameState":-1,"ballX":0,"bricks":"0012","fb":"00000000000000aa","display":null})",
        R"({"frame":2,"gameState":-1,"ballX":3,"bricks":"0012","fb":"00000000000000bb","display":"00000000000000bb"})",
        R"({"frame":3,"gameState":50,"ballX":3,"bricks":"0002","fb":"00000000000000cc","display":"00000000000000cc"})",
    };
    std::vector<std::string> stored = StoredForm(trace);
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0], R"(1 00000000000000aa null gameState=-1 ballX=0 bricks="0012")");
    EXPECT_EQ(stored[1], "2 00000000000000bb = ballX=3");
    EXPECT_EQ(stored[2], R"(3 00000000000000cc = gameState=50 bricks="0002")");
    EXPECT_EQ(Compare(stored, stored), "");

    std::vector<std::string> changed = trace;
    changed[1] = R"({"frame":2,"gameState":-1,"ballX":4,"bricks":"0012","fb":"00000000000000dd","display":"00000000000000dd"})";
    std::string report = Compare(stored, StoredForm(changed));
    EXPECT_NE(report.find("frame 2 differs"), std::string::npos) << report;
    EXPECT_NE(report.find("ballX: expected 3, got 4"), std::string::npos) << report;
    EXPECT_NE(report.find("fb: expected 00000000000000bb, got 00000000000000dd"), std::string::npos) << report;
    EXPECT_NE(report.find("display: expected"), std::string::npos) << report;
    EXPECT_EQ(report.find("gameState"), std::string::npos) << "unchanged keys are not named: " << report;

    EXPECT_EQ(Compare(stored, std::vector<std::string>(stored.begin(), stored.end() - 1)),
              "the stored trace has 3 frames, the replay 2");
}

// Writes every stored trace anew: sh scripts/golden.sh runs it.
TEST(GoldenTraces, DISABLED_Regenerate) {
    fs::create_directories(goldenFolder);
    std::vector<std::string> names = ScriptNames();
    for (const auto& entry : fs::directory_iterator(goldenFolder))
        if (!std::binary_search(names.begin(), names.end(), entry.path().stem().string())) fs::remove(entry.path());
    for (const std::string& name : names) {
        std::ofstream out(GoldenPath(name), std::ios::binary | std::ios::trunc);
        out << Header(name);
        for (const std::string& line : Replay(name)) out << line << '\n';
        ASSERT_TRUE(out.good()) << GoldenPath(name);
    }
}

}  // namespace
