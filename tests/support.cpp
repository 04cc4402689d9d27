/*
 * Runs the simulator for tests in two ways and takes its output apart. As a process, the script
 * and both output streams pass through files in a new temporary folder. In-process, the text is
 * parsed into commands, simulated against a trace held in memory, and split into lines. The trace
 * readers look only for quotes, commas, braces and square brackets, so they suit flat lines
 * without nested objects.
 */
#include "support.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>


std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

int RunSimProcess(const std::string& arguments, const std::string& script, std::string* out, std::string* err) {
    std::string dir = TempFolder();
    WriteFileBytes(dir + "/script.txt", script);
    // The shell splits the arguments into words, so one string can carry several options; the
    // script's path comes last.
    std::string command = std::string(BRICKPLAY_SIM) + " " + arguments + " " + dir + "/script.txt >" + dir +
                          "/out.txt 2>" + dir + "/err.txt";
    int status = std::system(command.c_str());
    if (out) *out = ReadFileBytes(dir + "/out.txt");
    if (err) *err = ReadFileBytes(dir + "/err.txt");
    // The call gives a wait status, not the exit code itself; -1 stands for a command that did not
    // exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ExpectBallOnPaddle() {
    EXPECT_EQ(ballState, 0);
    EXPECT_EQ(paddleX, 120);
    EXPECT_EQ(paddleY, 250);
    EXPECT_EQ(ballX, 120);
    EXPECT_EQ(ballY, 230);
    EXPECT_EQ(ballDirX, 1.0);
    EXPECT_EQ(ballDirY, 1.0);
    EXPECT_EQ(speedBoostX, 0.0);
    EXPECT_EQ(speedBoostY, 0.0);
}

void ExpectItemsAt(int x, int y) {
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(itemX[k], x) << "slot " << k;
        EXPECT_EQ(itemY[k], y) << "slot " << k;
    }
}

std::string Utf16(const std::string& text) {
    std::string bytes;
    for (char c : text) {
        bytes += c;
        // The high byte is zero for ASCII alone: "51" becomes the bytes 35 00 31 00.
        bytes += '\0';
    }
    return bytes;
}

std::string TraceValue(const std::string& line, const std::string& key) {
    // With both quotes and the colon in the search, a key that is merely the tail of a longer one
    // does not match.
    size_t at = line.find("\"" + key + "\":");
    if (at == std::string::npos) return "";
    size_t begin = at + key.size() + 3, end = begin;
    if (begin < line.size() && line[begin] == '"') return line.substr(begin + 1, line.find('"', begin + 1) - begin - 1);
    int depth = 0;
    for (; end < line.size(); ++end) {
        char c = line[end];
        if (c == '[') ++depth;
        if (c == ']') --depth;
        // Commas inside brackets are passed over: from [1,2],"b" the value is [1,2], as the
        // closing bracket brings the depth back to 0 first.
        if (depth == 0 && (c == ',' || c == '}')) break;
    }
    return line.substr(begin, end - begin);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no empty line: "a\nb\n" gives two.
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::string ScriptText(const std::string& name) {
    std::string path = std::string(BRICKPLAY_SOURCE_DIR) + "/tests/scripts/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // This failure does not end the test, so the caller goes on with the empty text.
        ADD_FAILURE() << path << " cannot be read";
        return "";
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

SimRun RunScriptText(const std::string& text, const std::string& name, SimOptions options) {
    SimRun run;
    std::vector<session::ScriptCommand> commands;
    std::string error;
    if (!session::ParseScript(text, name, &commands, &error)) {
        ADD_FAILURE() << error;
        return run;
    }
    // The options are a copy, so the caller's root stays empty and its next run gets another
    // folder.
    if (options.root.empty()) options.root = TempFolder();
    std::ostringstream trace;
    run.exitCode = RunSimulation(options, commands, &trace);
    run.frames = Lines(trace.str());
    return run;
}

SimRun RunScriptFile(const std::string& name, SimOptions options) {
    return RunScriptText(ScriptText(name), name, std::move(options));
}

std::vector<std::pair<std::string, std::string>> TraceFields(const std::string& line) {
    std::vector<std::pair<std::string, std::string>> fields;
    size_t i = 1;  // after the opening brace
    while (i < line.size() && line[i] == '"') {
        size_t keyEnd = line.find('"', i + 1);
        if (keyEnd == std::string::npos || keyEnd + 1 >= line.size() || line[keyEnd + 1] != ':') break;
        std::string key = line.substr(i + 1, keyEnd - i - 1);
        size_t begin = keyEnd + 2, end = begin;
        int depth = 0;
        // Commas, braces and brackets within a string are part of its value: {"a":"x,y","b":[1,2]}
        // gives "x,y" with its quotes, then [1,2].
        bool inString = false;
        for (; end < line.size(); ++end) {
            char c = line[end];
            if (inString) {
                if (c == '"') inString = false;
                continue;
            }
            if (c == '"') inString = true;
            if (c == '[') ++depth;
            if (c == ']') --depth;
            if (depth == 0 && (c == ',' || c == '}')) break;
        }
        fields.emplace_back(std::move(key), line.substr(begin, end - begin));
        // Steps over the comma to the next key's quote, or past the closing brace, which ends the
        // loop.
        i = end + 1;
    }
    return fields;
}
