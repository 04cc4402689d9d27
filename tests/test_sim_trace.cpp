// The simulator in-process: script parsing, trace formatting, hashes and shots.
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <vector>

#include "game/flow/game.h"
#include "sim/sim.h"
#include "support.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

// A script that fails to parse is reported through EXPECT, which does not stop the test, so the
// list may come back short. A caller has to assert its size before indexing into it.
std::vector<session::ScriptCommand> Parse(const std::string& text) {
    std::vector<session::ScriptCommand> cmds;
    std::string err;
    EXPECT_TRUE(session::ParseScript(text, "t.sim", &cmds, &err)) << err;
    return cmds;
}

// Gives the trace lines of the run, one for each frame the script steps. The exit code is checked
// here, so callers compare only lines and the game variables the run leaves behind.
std::vector<std::string> RunScript(const std::string& script, SimOptions options = {}) {
    SimRun run = RunScriptText(script, "t.sim", options);
    EXPECT_EQ(run.exitCode, 0);
    return run.frames;
}

// Sixteen digits and the terminating zero fill the buffer exactly. The zero padding matters
// because the result is compared as text with the trace, where a hash with leading zeros must keep
// its width.
std::string Hex(uint64_t h) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// RGB bytes of a PNG, or empty when it cannot be read.
std::vector<uint8_t> ReadPng(const std::string& path, png_uint_32* width, png_uint_32* height) {
    // The simplified libpng API wants the structure zeroed and its version set before the first
    // read call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // On failure width and height are left untouched, so callers set them to 0 beforehand and
    // check them, or the size of the result, before reading pixels.
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    *width = image.width;
    *height = image.height;
    return rgb;
}

}  // namespace

// A position packs x into the low 16 bits and y into the high 16, each cut to its word. So "tap -1
// 2" gives 0xFFFF and 0x0002, that is 0x0002FFFF, and x = 65535 packs just as -1 does. The largest
// key code must survive as 0xFFFFFFFF, without sign extension.
TEST(SimScript, PacksPositionsAndCodesAsWndProcReceivesThem) {
    std::vector<session::ScriptCommand> c =
        Parse("tap -1 2 # comment\n  move 65535 -32768\nkeydown 4294967295\nkeyup 38\nbuttona down\n"
              "focus lost\nfocus gained\nactivate 1\nclose\nframes 10000000\n");
    ASSERT_EQ(c.size(), 10u);
    EXPECT_EQ(c[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(static_cast<uint32_t>(c[0].lParam), 0x0002FFFFu);
    EXPECT_EQ(c[1].message, WM_MOUSEMOVE);
    EXPECT_EQ(static_cast<uint32_t>(c[1].lParam), 0x8000FFFFu);
    EXPECT_EQ(c[2].message, WM_KEYDOWN);
    EXPECT_EQ(c[2].wParam, 0xFFFFFFFFu);
    EXPECT_EQ(c[3].message, WM_KEYUP);
    EXPECT_TRUE(c[4].buttonA);
    EXPECT_EQ(c[5].message, WM_KILLFOCUS);
    EXPECT_EQ(c[6].message, WM_SETFOCUS);
    EXPECT_EQ(c[7].message, WM_ACTIVATE);
    EXPECT_EQ(c[7].wParam, 1u);
    EXPECT_EQ(c[8].message, WM_CLOSE);
    EXPECT_EQ(c[9].kind, session::ScriptCommand::Frames);
    EXPECT_EQ(c[9].frames, 10000000u);
    // Lines count from 1, and the comment after the tap takes no line of its own.
    EXPECT_EQ(c[9].line, 10);
}

// The picture hash is XXH3-64 with seed 0: its published values, as xxhsum -H3 gives them.
TEST(SimTrace, PictureHashIsXxh3) {
    auto h = [](const char* s) { return PictureHash(s, std::strlen(s)); };
    EXPECT_EQ(h(""), 0x2d06800538d394c2ULL);
    EXPECT_EQ(h("a"), 0xe6c632b61e964e1fULL);
    EXPECT_EQ(h("foobar"), 0xd78fda63144c5c84ULL);
    // An all-black picture: 240 * 320 pixels of 2 bytes are 153600 bytes.
    std::vector<unsigned char> black(153600, 0);
    EXPECT_EQ(PictureHash(black.data(), black.size()), 0xf50ca8c7b6d33a65ULL);
}

// The expected bytes are laid out by hand, low byte first: 0x0102 becomes 02 01, and pixel n
// starts at byte 2 * n. A swapped byte order or a flipped picture would change the hash.
TEST(SimTrace, FrameHashIsOverLittleEndianPixelsRowZeroFirst) {
    FreshProcess();
    std::fill(std::begin(backBuffer), std::end(backBuffer), uint16_t{0});
    backBuffer[0] = 0x0102;         // row 0, column 0
    backBuffer[239] = 0x0300;       // row 0, last column
    backBuffer[240 * 319] = 0x00FF; // last row
    std::vector<unsigned char> bytes(153600, 0);
    bytes[0] = 0x02;
    bytes[1] = 0x01;
    bytes[2 * 239 + 1] = 0x03;
    bytes[2 * 240 * 319] = 0xFF;
    std::string line = TraceLine(1, 1, true);
    EXPECT_EQ(TraceValue(line, "fb"), Hex(XXH3_64bits(bytes.data(), bytes.size())));
    EXPECT_EQ(TraceValue(line, "display"), "null") << "nothing copied yet";
    // The last argument turns the hashes on; without it the field stays in the line as null.
    EXPECT_EQ(TraceValue(TraceLine(1, 1, false), "fb"), "null");
}

TEST(SimTrace, ValuesAreWrittenInTheirTraceForms) {
    FreshProcess();
    playTime = 0.1 + 0.2;
    wallOffset = -0.0;
    deathTimer = 1e-7;
    paddleReach = 123456789.125;
    ballStepX = -3.0;
    bricks[0] = 7;
    bricks[9] = 1;
    bricks[79] = 3;
    scoreDigit0 = 1;
    scoreDigit1 = 2;
    scoreDigit2 = 3;
    scoreDigit3 = 4;
    setupWait[9] = 31;
    itemX[0] = 300;
    itemY[4] = -5;
    frameInterval = 0xFFFFFFFFu;
    std::string line = TraceLine(42, 0xFFFFFFFFu, false);
    struct Case {
        const char* key;
        const char* value;
    };
    // Doubles take the shortest text that reads back exactly and keep the sign of zero. The 80
    // brick cells run together as one digit each, while other arrays are bracketed lists. The
    // score is its four digits followed by a fixed 0. The last two rows are not set above: they
    // show the values a fresh process starts with.
    const Case cases[] = {
        {"frame", "42"},
        {"tick", "4294967295"},
        {"frameInterval", "4294967295"},
        {"playTime", "0.30000000000000004"},
        {"wallOffset", "-0"},
        {"deathTimer", "1e-07"},
        {"paddleReach", "123456789.125"},
        {"ballStepX", "-3"},
        {"bricks", "70000000010000000000000000000000000000000000000000000000000000000000000000000003"},
        {"score", "12340"},
        {"setupWait", "[0,0,0,0,0,0,0,0,0,31]"},
        {"itemX", "[300,0,0,0,0]"},
        {"itemY", "[0,0,0,0,-5]"},
        {"ballDirX", "1"},
        {"itemFallSpeed", "2"},
    };
    for (const Case& c : cases) EXPECT_EQ(TraceValue(line, c.key), c.value) << c.key;
    // Every double reads back to exactly the value traced.
    EXPECT_EQ(std::stod(TraceValue(line, "playTime")), 0.1 + 0.2);
}

TEST(SimRun, EveryRunStartsFromAFreshProcess) {
    const std::string script = "tap 3 4\nmove 5 6\nbuttona down\nframes 4\nkeydown 38\nframes 2\n";
    std::vector<std::string> a = RunScript(script);
    std::vector<std::string> b = RunScript(script);
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a, b);
    // Variables are reset when a run starts, not when it ends, so this must be read before the
    // next RunScript.
    EXPECT_EQ(keyDown[VK_UP], 1) << "the last run's input is still in the variables";
    EXPECT_EQ(TraceValue(a[0], "buttonA"), "1") << "buttona uses the key list's vkA";
    EXPECT_EQ(RunScript("activate 1\nframes 1\n").size(), 1u);
    EXPECT_EQ(game.active, 1);
    // Activating first makes the final 0 the work of the second message rather than a leftover
    // starting value.
    RunScript("activate 1\nframes 1\nactivate 0\nframes 1\n");
    EXPECT_EQ(game.active, 0);
}

TEST(SimRun, ButtonASendsTheDevicesOwnCodeEvenWhereTheGameHasNoKeyList) {
    // The excluded device never copies the key list, so the button's code
    // (0xC1) is not recognised there; the game's all-zero copy must not turn
    // the button into key code 0, which it would take for button A.
    SimOptions excluded;
    excluded.oem = u"HP,Jornada 540";
    std::vector<std::string> l = RunScript("buttona down\nframes 1\n", excluded);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(TraceValue(l[0], "buttonA"), "0");
    EXPECT_EQ(keyDown[0xC1], 1);
    EXPECT_EQ(keyDown[0], 0);
}

// Five bits v widen to v << 3 | v >> 2, six bits to v << 2 | v >> 4. For 0x8410 red and blue are
// 16, giving 128 + 4 = 132, and green is 32, giving 128 + 2 = 130.
TEST(SimShot, WidensEachChannelByRepeatingItsHighBits) {
    std::vector<uint16_t> pixels(240 * 320, 0);
    struct Case {
        uint16_t pixel;
        uint8_t r, g, b;
    };
    const Case cases[] = {
        {0xFFFF, 255, 255, 255}, {0x0000, 0, 0, 0},     {0xF800, 255, 0, 0},    {0x07E0, 0, 255, 0},
        {0x001F, 0, 0, 255},     {0x0821, 8, 4, 8},     {0x8410, 132, 130, 132}, {0x7BEF, 123, 125, 123},
    };
    // A step of 241 is one row of 240 and one column more, so case i sits at row i, column i, and
    // a wrong row width or swapped axes would misplace it.
    for (size_t i = 0; i < std::size(cases); ++i) pixels[i * 241] = cases[i].pixel;  // along the diagonal
    std::string path = TempFolder() + "/shot.png";
    std::string error;
    ASSERT_TRUE(WritePng(path, pixels.data(), &error)) << error;
    png_uint_32 w = 0, h = 0;
    std::vector<uint8_t> rgb = ReadPng(path, &w, &h);
    // A PNG that cannot be read leaves w at 0 and rgb empty, so the test must stop here before
    // indexing.
    ASSERT_EQ(w, 240u);
    ASSERT_EQ(h, 320u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const uint8_t* p = &rgb[3 * i * 241];
        EXPECT_EQ(p[0], cases[i].r) << i;
        EXPECT_EQ(p[1], cases[i].g) << i;
        EXPECT_EQ(p[2], cases[i].b) << i;
    }
    EXPECT_FALSE(WritePng("/nonexistent-folder/x.png", pixels.data(), &error));
}

TEST(SimShot, WritesTheBackBufferAfterTheGivenFrame) {
    std::string dir = TempFolder();
    SimOptions options;
    // Frame 9 lies past the end of a two-frame script, so its file must never appear. The shots
    // are also listed out of frame order.
    options.shots = {{2, dir + "/two.png"}, {9, dir + "/never.png"}, {1, "/nonexistent-folder/x.png"}};
    RunScript("frames 2\n", options);  // a shot that cannot be written does not stop the run
    png_uint_32 w = 0, h = 0;
    std::vector<uint8_t> rgb = ReadPng(dir + "/two.png", &w, &h);
    ASSERT_EQ(rgb.size(), 240u * 320u * 3u);
    // The back buffer still holds frame 2; every pixel's high bits match.
    for (int i = 0; i < 240 * 320; ++i) {
        // Widening keeps a channel's own bits at the top, so shifting the byte down by 3, or by 2
        // for green, recovers the RGB565 value.
        uint16_t p = backBuffer[i];
        ASSERT_EQ(rgb[3 * i] >> 3, p >> 11) << i;
        ASSERT_EQ(rgb[3 * i + 1] >> 2, (p >> 5) & 63) << i;
        ASSERT_EQ(rgb[3 * i + 2] >> 3, p & 31) << i;
    }
    EXPECT_EQ(ReadFileBytes(dir + "/never.png"), "");
}
