// The session writer at its limits: idle stretches longer than one
// script line takes, and progress files the game itself would not read whole
// or at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "session/writer.h"
#include "game/score/score.h"
#include "session/recording.h"
#include "session/script.h"
#include "support.h"

TEST(SessionWriterLimits, LongIdleStretchesAreWrittenAsSeveralFramesLines) {
    // Over 10,000,000 frames (under three hours on Hard) in one stretch.
    struct Case {
        uint64_t frames;
        const char* text;
    };
    const Case cases[] = {
        {1000000, "frames 1000000\n"},
        {1000001, "frames 1000000\nframes 1\n"},
        {10000001, "frames 1000000\nframes 1000000\nframes 1000000\nframes 1000000\nframes 1000000\n"
                   "frames 1000000\nframes 1000000\nframes 1000000\nframes 1000000\nframes 1000000\nframes 1\n"},
    };
    for (const Case& c : cases) {
        session::SessionScript s(0xC1);
        for (uint64_t i = 0; i < c.frames; ++i) s.Frame();
        MSG close{};
        close.message = WM_CLOSE;
        std::string text = s.Message(close);
        EXPECT_EQ(text, std::string(c.text) + "close\n") << c.frames;
        std::vector<session::ScriptCommand> commands;
        std::string error;
        ASSERT_TRUE(session::ParseScript(text, "recording", &commands, &error)) << error;
        uint64_t total = 0;
        for (const session::ScriptCommand& k : commands) total += k.frames;
        EXPECT_EQ(total, c.frames);
    }
}

TEST(SessionWriterLimits, TheProgressBytesAreThoseTheGameReads) {
    alarm(20);  // a FIFO that blocked the read would end the test program
    const std::string plain = Utf16("57 0");
    std::string big(10 * 1024 * 1024, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('0' + i % 10);
    struct Case {
        const char* name;
        int kind;  // 0 none, 1 a file, 2 a link to a file, 3 a FIFO, 4 a folder
        std::string bytes;
        bool exists;
        std::string noted;
    };
    const Case cases[] = {
        {"no file", 0, "", false, ""},
        {"a plain file", 1, plain, true, plain},
        {"an empty file", 1, "", true, ""},
        {"a 10 MB file", 1, big, true, big.substr(0, 200)},
        {"a link to a file", 2, plain, false, ""},
        {"a FIFO", 3, "", false, ""},
        {"a folder", 4, "", false, ""},
    };
    for (const Case& c : cases) {
        std::string root = FreshProcess();
        std::string path = root + "/dazED.dat";
        if (c.kind == 1) WriteFileBytes(path, c.bytes);
        if (c.kind == 2) {
            WriteFileBytes(root + "/real.dat", c.bytes);
            ASSERT_EQ(symlink("real.dat", path.c_str()), 0);
        }
        int made = c.kind == 3 ? mkfifo(path.c_str(), 0644) : c.kind == 4 ? mkdir(path.c_str(), 0755) : 0;
        ASSERT_EQ(made, 0) << c.name;
        std::string bytes = "left over";
        EXPECT_EQ(session::SessionScript::ReadProgress(&bytes), c.exists) << c.name;
        EXPECT_TRUE(bytes == c.noted) << c.name << ": " << bytes.size() << " bytes";
        std::string header = session::SessionScript::Header(c.exists, bytes);
        EXPECT_LT(header.size(), 900u) << c.name;  // three comment lines and 200 bytes as hex
        // A replay puts back what the header says: the bytes, an empty file or none.
        session::Recording r;
        std::string error;
        ASSERT_TRUE(session::ParseRecording(header + "frames 1\n", "r.sim", &r, &error)) << c.name << ": " << error;
        EXPECT_EQ(r.progressExists, c.exists) << c.name << "\n" << header;
        EXPECT_TRUE(r.progressBytes == c.noted) << c.name;
        // The game's own load agrees: it reads the same bytes or none.
        savedStageCode = 11;
        LoadProgress(progressPath);
        EXPECT_EQ(savedStageCode, c.kind == 1 && c.bytes == plain ? 57 : 11) << c.name;
    }
    alarm(0);
}
