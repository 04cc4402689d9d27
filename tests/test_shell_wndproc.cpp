// The window procedure: input levels and positions, focus, activation, destruction.
#include <gtest/gtest.h>

#include "game/flow/game.h"
#include "shell/shell.h"
#include "support.h"

namespace {

class WndProcTest : public ::testing::Test {
protected:
    // WinMain does not run in these tests, so the key list that it would fetch is loaded here.
    // Button A's code in it is 0xC1, the value the key tests send.
    void SetUp() override {
        FreshProcess();
        gxKeys = GXGetDefaultKeys(GX_NORMALKEYS);
    }
    // Calls the procedure directly rather than through the queue, so its effects can be checked as
    // soon as it returns.
    static LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam = 0) {
        return WndProc(nullptr, message, wParam, lParam);
    }
    // Packs as mouse messages do, x in the low word and y in the high word. Negative values wrap
    // to 16 bits: -5 becomes 0xFFFB in the low word, and the shift drops the upper half of y.
    static LPARAM Pack(uint32_t x, uint32_t y) { return static_cast<LPARAM>((x & 0xFFFF) | (y << 16)); }
};

}  // namespace

TEST_F(WndProcTest, KeysAreLevelsAndButtonAFollowsItsOwnCode) {
    Send(WM_KEYDOWN, VK_UP);
    Send(WM_KEYDOWN, VK_UP);  // auto-repeat writes 1 again
    EXPECT_EQ(keyDown[VK_UP], 1);
    EXPECT_EQ(buttonA, 0);
    Send(WM_KEYDOWN, 0xC1);
    EXPECT_EQ(buttonA, 1);
    EXPECT_EQ(keyDown[0xC1], 1) << "button A also writes its keyDown entry";
    Send(WM_KEYUP, VK_UP);
    EXPECT_EQ(keyDown[VK_UP], 0);
    EXPECT_EQ(buttonA, 1);
    Send(WM_KEYUP, 0xC1);
    EXPECT_EQ(buttonA, 0);
    EXPECT_EQ(keyDown[0xC1], 0);
}

TEST_F(WndProcTest, CodesFrom256AreNotStoredButStillTestedForButtonA) {
    struct Case {
        WPARAM code;
        int16_t vkA;
        int buttonA;
    };
    // Two separate rules meet here. The table takes a code only below 256, judged on the full
    // value, while button A is compared on the low 16 bits: 0x100C1 is too large to store, yet its
    // low word 0x00C1 is a match.
    const Case cases[] = {
        {256, 0xC1, 0},           // the entry just past the table would be written without the guard
        {0x100C1, 0xC1, 1},       // low 16 bits are button A's code
        {0xFFFFFFFF, 0xC1, 0},
        {0xFFFF, -1, 1},          // both codes read as signed 16-bit
        {0xFFFFFFFF, -1, 1},
    };
    for (const Case& c : cases) {
        ResetGameVariables();
        gxKeys.vkA = c.vkA;
        Send(WM_KEYDOWN, c.code);
        EXPECT_EQ(buttonA, c.buttonA) << c.code;
        // ASSERT ends the test at the first wrong entry instead of reporting up to 256 of them.
        for (int k = 0; k < 256; ++k) ASSERT_EQ(keyDown[k], 0) << c.code << " wrote entry " << k;
        Send(WM_KEYUP, c.code);
        EXPECT_EQ(buttonA, 0);
    }
}

TEST_F(WndProcTest, WithoutAKeyListNoRealKeyIsButtonA) {
    gxKeys = GXKeyList{};
    // Starts at 1 because the empty list leaves button A's code at 0, which a message with code 0
    // would match.
    for (WPARAM k = 1; k < 256; ++k) Send(WM_KEYDOWN, k);
    EXPECT_EQ(buttonA, 0);
}

TEST_F(WndProcTest, PositionsAreUnpackedUnsignedAndTapsAreKept) {
    Send(WM_LBUTTONDOWN, 0, Pack(120, 215));
    EXPECT_EQ(tapX, 120);
    EXPECT_EQ(tapY, 215);
    Send(WM_MOUSEMOVE, 0, Pack(10, 20));
    Send(WM_MOUSEMOVE, 0, Pack(30, 40));
    EXPECT_EQ(stylusMoveX, 30);
    EXPECT_EQ(stylusMoveY, 40);
    EXPECT_EQ(tapX, 120) << "dragging leaves the tap alone";
    EXPECT_EQ(tapY, 215);
    // A position left of or above the client area arrives as a large number.
    Send(WM_LBUTTONDOWN, 0, Pack(static_cast<uint32_t>(-5), static_cast<uint32_t>(-1)));
    EXPECT_EQ(tapX, 65531);
    EXPECT_EQ(tapY, 65535);
    EXPECT_EQ(stylusMoveX, 30) << "a tap alone does not move the paddle";
    Send(WM_MOUSEMOVE, 0, Pack(65535, 0));
    EXPECT_EQ(stylusMoveX, 65535);
}

TEST_F(WndProcTest, ActivationReadsOnlyTheLowWord) {
    struct Case {
        WPARAM wParam;
        int active;
    };
    for (Case c : {Case{1, 1}, Case{0, 0}, Case{2, 1}, Case{0x10000, 0}, Case{0x10001, 1}, Case{0xFFFF0000, 0}}) {
        // Starts from the opposite value, so a handler that wrote nothing would fail. In 0x10000
        // only the high word is set, which counts as inactive.
        game.active = 1 - c.active;
        EXPECT_EQ(Send(WM_ACTIVATE, c.wParam), 0);
        EXPECT_EQ(game.active, c.active) << c.wParam;
    }
}

TEST_F(WndProcTest, FocusSuspendsAndResumesTheDisplay) {
    Send(WM_KILLFOCUS, 0);
    EXPECT_EQ(device::GxCallCounts().suspend, 1);
    Send(WM_SETFOCUS, 0);
    EXPECT_EQ(device::GxCallCounts().resume, 1);
}

TEST_F(WndProcTest, DestroyPostsQuitWithZero) {
    EXPECT_EQ(Send(WM_DESTROY, 0), 0);
    MSG m{};
    // PostQuitMessage only marks the queue, so the quit message has to be fetched. PeekMessageW
    // returns true for WM_QUIT, unlike GetMessageW, which returns 0 for it.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 0u);
}
