// WinMain and InitInstance on the headless backend: start-up paths, the
// message loop's exits and the pacing of frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/flow/game.h"
#include "shell/shell.h"
#include "support.h"

namespace {

// Filled by RecordFrame while WinMain runs and read by the tests once Run() has returned: one
// entry per frame, in order, holding the tick passed to the hook.
std::vector<DWORD> frameTicks;
size_t stopAfter = 0;     // RequestQuit(0) once this many frames have run
int quitCode = 0;
void (*afterFrame)(size_t frame) = nullptr;

// The tick is stored first, so afterFrame gets a frame number that counts from 1. The stop test
// comes last, so afterFrame also runs for the final frame. The size is at least 1 here, so
// stopAfter = 0 means no stop by count, and such a test must end the loop in another way.
void RecordFrame(DWORD tick) {
    frameTicks.push_back(tick);
    if (afterFrame) afterFrame(frameTicks.size());
    if (frameTicks.size() == stopAfter) device::RequestQuit(quitCode);
}

// A fresh process that has not loaded its images yet, as WinMain finds it.
class WinMainTest : public ::testing::Test {
protected:
    // Tests that loop over cases call this again by hand, so that each case starts from the same
    // state. Whatever a case changes has to be set after the call, because it resets the backend,
    // the game's variables and the recording variables.
    void SetUp() override {
        headless::Reset();
        ResetGameVariables();
        device::SetRootFolder(TempFolder());
        frameTicks.clear();
        stopAfter = 0;
        quitCode = 0;
        afterFrame = nullptr;
        device::SetFrameHook(RecordFrame);
    }
    static int Run() { return WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, SW_SHOW); }
    // One nonzero pixel is enough for true, so false means that the whole sheet is still zero.
    static bool SpritesLoaded() {
        return std::any_of(std::begin(SpriteSheet), std::end(SpriteSheet), [](uint16_t p) { return p != 0; });
    }
};

// Gives the stand-alone window of the second-instance test a procedure of its own, so that no
// message to it runs the game's WndProc.
LRESULT OtherProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

}  // namespace

TEST_F(WinMainTest, FirstIdlePassRunsAFrameAndInterval25Spaces26) {
    stopAfter = 5;
    EXPECT_EQ(Run(), 0);
    // The first frame runs at tick 1. From then on the interval is 25 and the gap must be greater
    // than that, so frames are 26 ticks apart: 1 + 26 = 27, 27 + 26 = 53.
    EXPECT_EQ(frameTicks, (std::vector<DWORD>{1, 27, 53, 79, 105}));
    EXPECT_EQ(frameInterval, 25u) << "set by the boot frame";
    EXPECT_TRUE(SpritesLoaded());
    device::GxCounts n = device::GxCallCounts();
    EXPECT_EQ(n.openDisplay, 1);
    EXPECT_EQ(n.openInput, 1);
    EXPECT_EQ(n.closeDisplay, 1);
    EXPECT_EQ(n.closeInput, 1);
    EXPECT_EQ(n.beginDraw, 5) << "one Present per frame";
    EXPECT_EQ(displayProps.cBPP, 16);
    EXPECT_EQ(gxKeys.vkA, 0xC1);
}

TEST_F(WinMainTest, IntervalZeroRunsOneFramePerTick) {
    stopAfter = 8;
    // The boot frame sets the interval to 25, so the test's value has to be written after it. The
    // hook does so after every frame, and the second frame already comes one tick later, since a
    // gap of 1 is more than 0.
    afterFrame = [](size_t) { frameInterval = 0; };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(frameTicks, (std::vector<DWORD>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(WinMainTest, IntervalTenSpacesEleven) {
    stopAfter = 4;
    afterFrame = [](size_t) { frameInterval = 10; };
    Run();
    // With an interval of 10 the gap must reach 11: 1 + 11 = 12, 12 + 11 = 23.
    EXPECT_EQ(frameTicks, (std::vector<DWORD>{1, 12, 23, 34}));
}

TEST_F(WinMainTest, WrappingTickCounterKeepsThePace) {
    headless::SetTick(0xFFFFFFF0u);
    stopAfter = 4;
    Run();
    // The gap is an unsigned difference, so it survives the wrap: 0xFFFFFFF1 is 15 ticks before
    // zero, and 26 ticks later the counter reads 11, which is 0x0B. The next frames follow at 0x0B
    // + 0x1A = 0x25 and 0x3F.
    EXPECT_EQ(frameTicks, (std::vector<DWORD>{0xFFFFFFF1u, 0x0Bu, 0x25u, 0x3Fu}));
}

TEST_F(WinMainTest, WaitingMessagesHoldBackTheFrame) {
    // 40 messages are dispatched before the next idle pass, and dispatching
    // does not move the clock: frame 2 still starts at 27.
    stopAfter = 3;
    // Posts only after frame 1. Each lParam is the loop index, so its low word, the x position,
    // runs from 0 to 39; a final stylusMoveX of 39 shows that the last message was handled.
    afterFrame = [](size_t f) {
        if (f == 1)
            for (int i = 0; i < 40; ++i) device::PostMessage(WM_MOUSEMOVE, 0, i);
    };
    Run();
    EXPECT_EQ(frameTicks, (std::vector<DWORD>{1, 27, 53}));
    EXPECT_EQ(stylusMoveX, 39);
}

TEST_F(WinMainTest, SecondInstanceRaisesTheFirstAndEndsWithoutTheDisplay) {
    // Plays the instance that is already running. Its class name and title must equal the game's
    // down to the spaces at both ends, or WinMain would not find it and would start up normally.
    WNDCLASSW wc{};
    wc.lpfnWndProc = OtherProc;
    wc.lpszClassName = u" BrickPlay ";
    RegisterClassW(&wc);
    HWND first = CreateWindowExW(0, u" BrickPlay ", u" BrickPlay ", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Run(), 0);
    // The window is raised through its handle with the lowest bit set, so the expected value is
    // first | 1 and not first itself.
    EXPECT_EQ(headless::LastForegroundRequest(), reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(first) | 1));
    device::GxCounts n = device::GxCallCounts();
    EXPECT_EQ(n.openDisplay, 0);
    EXPECT_EQ(n.closeDisplay + n.closeInput + n.openInput, 0);
    EXPECT_TRUE(frameTicks.empty());
    EXPECT_FALSE(SpritesLoaded()) << "images are not loaded";
}

TEST_F(WinMainTest, ExcludedDeviceRunsWithoutInputOrDisplayProperties) {
    for (const char16_t* oem : {u"HP,Jornada 540", u"hp,jornada 540", u"Hp,JoRnAdA 540"}) {
        // The fixture has already run SetUp once; this call separates the three spellings, which
        // differ only in letter case and must all be recognised.
        SetUp();
        device::SetOemInfo(oem);
        stopAfter = 3;
        EXPECT_EQ(Run(), 0);
        device::GxCounts n = device::GxCallCounts();
        EXPECT_EQ(n.openInput, 0);
        EXPECT_EQ(n.closeInput, 1) << "closed even though it was never opened";
        EXPECT_EQ(n.closeDisplay, 1);
        EXPECT_EQ(frameTicks.size(), 3u) << "the game runs on";
        // Scanning the raw bytes covers every field at once: neither structure may have been
        // filled in on this device.
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&displayProps);
        EXPECT_TRUE(std::all_of(p, p + sizeof displayProps, [](unsigned char b) { return b == 0; }));
        p = reinterpret_cast<const unsigned char*>(&gxKeys);
        EXPECT_TRUE(std::all_of(p, p + sizeof gxKeys, [](unsigned char b) { return b == 0; }));
        size_t size = 0;
        p = headless::DisplayMemory(&size);
        EXPECT_TRUE(std::all_of(p, p + size, [](unsigned char b) { return b == 0; })) << "nothing reaches the display";
    }
}

TEST_F(WinMainTest, OtherOemStringsAndAFailedQueryAreNotTheExcludedDevice) {
    // The device name has 14 units, and 14 + 114 = 128. It begins with the excluded name, as does
    // the one with a single trailing space, so a comparison of the prefix alone would wrongly
    // match.
    const std::u16string longName = u"HP,Jornada 540" + std::u16string(114, u' ');  // 128 units: does not fit
    for (const std::u16string& oem : {std::u16string(u"HP,Jornada 540 "), std::u16string(u"HP Jornada 540"),
                                      std::u16string(u""), longName}) {
        SetUp();
        device::SetOemInfo(oem);
        stopAfter = 1;
        Run();
        EXPECT_EQ(device::GxCallCounts().openInput, 1) << oem.size();
        EXPECT_EQ(gxKeys.vkA, 0xC1);
    }
}

TEST_F(WinMainTest, StartUpFailuresEndWithZero) {
    struct Case {
        const char* what;
        void (*spoil)();
        // The number of GXOpenDisplay calls expected. It is 0 when the window cannot be created,
        // since the display is opened after the window, and 1 when the opening itself fails, since
        // a failed call is counted too.
        int openDisplay;
    };
    const Case cases[] = {
        {"CreateWindowExW fails", [] { device::SetWindowCreationFails(true); }, 0},
        {"GXOpenDisplay fails", [] { headless::SetDisplayAvailable(false); }, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        // Must follow SetUp, which would otherwise undo the failure just arranged.
        c.spoil();
        stopAfter = 1;
        EXPECT_EQ(Run(), 0) << c.what;
        device::GxCounts n = device::GxCallCounts();
        EXPECT_EQ(n.openDisplay, c.openDisplay) << c.what;
        EXPECT_EQ(n.closeDisplay + n.closeInput + n.openInput, 0) << c.what << ": nothing is undone";
        EXPECT_TRUE(frameTicks.empty()) << c.what;
        EXPECT_FALSE(SpritesLoaded()) << c.what;
    }
}

TEST_F(WinMainTest, CloseDestroysTheWindowAndEndsWithZero) {
    // stopAfter stays 0, so only WM_CLOSE can end this run. It is posted after frame 2 and handled
    // before a third frame is due: the window is destroyed, WM_DESTROY posts the quit message and
    // the loop ends with its code 0.
    afterFrame = [](size_t f) {
        if (f == 2) device::PostMessage(WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(frameTicks.size(), 2u);
    EXPECT_EQ(FindWindowW(u" BrickPlay ", u" BrickPlay "), nullptr);
    device::GxCounts n = device::GxCallCounts();
    EXPECT_EQ(n.closeDisplay, 1);
    EXPECT_EQ(n.closeInput, 1);
}

TEST_F(WinMainTest, QuitMessageCodeIsTheExitCode) {
    stopAfter = 2;
    quitCode = 7;
    EXPECT_EQ(Run(), 7);
}

TEST_F(WinMainTest, QuitFlagEndsTheLoopAtOnceWithZero) {
    // The flag is set while a key message with a nonzero wParam is handled:
    // the loop ends before the next poll, and the exit code is still 0.
    static int pollsAfterQuit;
    // Assigned separately because a static's initialiser runs only once, while the test may be
    // repeated in one process. It is static so that the captureless lambda below can reach it.
    pollsAfterQuit = 0;
    afterFrame = [](size_t f) {
        if (f == 2) device::PostMessage(WM_KEYDOWN, VK_UP, 0);
    };
    device::SetDispatchHook([](const MSG& m) {
        if (m.message == WM_KEYDOWN) game.quit = 1;
    });
    // Counts only the polls made while the flag is set, so a single extra turn of the loop makes
    // the count nonzero.
    device::SetPollHook([] {
        if (game.quit) ++pollsAfterQuit;
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(pollsAfterQuit, 0);
    EXPECT_EQ(frameTicks.size(), 2u);
    EXPECT_EQ(device::GxCallCounts().closeInput, 1);
}

TEST(FrameTick, RunsAFrameOnlyWhenStrictlyMoreThanTheIntervalHasPassed) {
    struct Case {
        DWORD last, now, interval;
        bool frame;
    };
    // The gap is now - last in 32 bits. From 0xFFFFFFF0 to 9 it is 25, which does not exceed 25;
    // to 10 it is 26, which does. With an interval of 0xFFFFFFFF no gap can be larger, so no frame
    // ever runs.
    const Case cases[] = {
        {0, 1, 0, true},       {5, 5, 0, false},       {0, 25, 25, false},     {0, 26, 25, true},
        {100, 110, 10, false}, {100, 111, 10, true},   {0xFFFFFFF0u, 9, 25, false},
        {0xFFFFFFF0u, 10, 25, true},                   {10, 5, 25, true},  // clock behind: a huge unsigned gap
        {0, 0xFFFFFFFFu, 0xFFFFFFFEu, true},           {0, 0xFFFFFFFFu, 0xFFFFFFFFu, false},
    };
    for (const Case& c : cases) {
        FreshProcess();
        gameState = 999;  // a frame that draws only the cleared buffer
        lastTick = c.last;
        frameInterval = c.interval;
        headless::SetTick(c.now);
        FrameTick();
        // After a frame lastTick becomes the current tick, not last + interval, so lost time is
        // not made up. Without a frame it must stay as it was, or the gap would never grow.
        EXPECT_EQ(lastTick, c.frame ? c.now : c.last) << c.last << " -> " << c.now << " / " << c.interval;
        EXPECT_EQ(device::GxCallCounts().beginDraw, c.frame ? 1 : 0);
    }
}
