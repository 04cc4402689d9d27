// The headless backend's rules: clock, queue, window registry, display
// memory, OEM string, text folding, rand and the root-folder mapping.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support.h"

namespace {

// Shared between the window procedure and the tests. All tests run in one process, so SetUp puts
// it back to 0 before each Headless test; without that, a count of 1 in one test would carry into
// the next.
int destroyed = 0;
// On WM_DESTROY the quit request is made from inside the procedure, so a destroyed window leads to
// a WM_QUIT with code 0 at a later poll. WM_CLOSE is not handled here: it goes to DefWindowProcW,
// which destroys the window and so brings WM_DESTROY back to this function.
LRESULT CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        ++destroyed;
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The result of RegisterClassW is not looked at, so the returned handle is the one sign of
// success. It is null when creation fails, which a test can force with SetWindowCreationFails.
HWND MakeWindow(const WCHAR* className, const WCHAR* title) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = className;
    RegisterClassW(&wc);
    return CreateWindowExW(0, className, title, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
}

class Headless : public ::testing::Test {
protected:
    // The tests count on a known start, such as a clock at 0 and a rand state of 1, so the reset
    // has to run before any device call a test makes.
    void SetUp() override {
        FreshProcess();
        destroyed = 0;
    }
};

}  // namespace

// The expected clock runs 0, then 1 after one empty poll, still 1 after a poll that returns a key,
// then 6 after five more empty polls.
TEST_F(Headless, ClockMovesOneMillisecondPerEmptyPollOnly) {
    MSG m{};
    EXPECT_EQ(GetTickCount(), 0u);
    EXPECT_EQ(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE), 0);
    EXPECT_EQ(GetTickCount(), 1u);
    device::PostMessage(WM_KEYDOWN, 38, 0);
    EXPECT_EQ(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE), 1);
    EXPECT_EQ(m.message, WM_KEYDOWN);
    EXPECT_EQ(GetTickCount(), 1u) << "a poll that finds a message leaves the clock alone";
    EXPECT_EQ(GetTickCount(), 1u) << "reading the clock does not move it";
    // The key message was removed by the poll above, so all five of these find nothing and add 1
    // each: 1 + 5 = 6.
    for (int i = 0; i < 5; ++i) PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE);
    EXPECT_EQ(GetTickCount(), 6u);
}

TEST_F(Headless, QuitComesOnlyOnceTheQueueIsEmptyAndOnlyOnce) {
    MSG m{};
    device::PostMessage(WM_MOUSEMOVE, 0, 1);
    // The request is placed between two messages on purpose. If quit were stored as an ordinary
    // queue entry it would come out second; held apart from the queue, it comes third.
    PostQuitMessage(7);
    device::PostMessage(WM_MOUSEMOVE, 0, 2);
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.lParam, 1);
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.lParam, 2) << "a message queued after the quit request still comes first";
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) << "WM_QUIT is reported once";
}

TEST_F(Headless, CloseDestroysTheWindowThroughTheDefaultProcedure) {
    HWND w = MakeWindow(u"cls", u"title");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(FindWindowW(u"cls", u"title"), w);
    // The message is posted without naming a window, yet the poll below filters on w and must
    // still receive it.
    device::PostMessage(WM_CLOSE, 0, 0);
    MSG m{};
    ASSERT_TRUE(PeekMessageW(&m, w, 0, 0, PM_REMOVE));
    // One dispatch runs the whole chain before it returns: CountingProc passes WM_CLOSE to the
    // default procedure, that destroys the window, and CountingProc is entered again with
    // WM_DESTROY. Hence the count is already 1 on the next line.
    DispatchMessageW(&m);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(FindWindowW(u"cls", u"title"), nullptr) << "the destroyed window is gone from the registry";
    // WM_QUIT belongs to no window, and by now w is destroyed, but a poll filtered on w must still
    // report it.
    ASSERT_TRUE(PeekMessageW(&m, w, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 0u);
}

TEST_F(Headless, WindowsAreFoundByClassAndTitleTogether) {
    // The spaces around the name are part of it. Lookup compares the strings exactly, so the
    // trimmed form below finds nothing.
    HWND w = MakeWindow(u" BrickPlay ", u" BrickPlay ");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(FindWindowW(u" BrickPlay ", u" BrickPlay "), w);
    EXPECT_EQ(FindWindowW(u"BrickPlay", u"BrickPlay"), nullptr);
    EXPECT_EQ(FindWindowW(u" BrickPlay ", u"other"), nullptr);
    // The low bit the game sets is tolerated and the request recorded as given.
    HWND raised = reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(w) | 1);
    EXPECT_TRUE(SetForegroundWindow(raised));
    // The comparison is with raised, not w: the recorded handle keeps its low bit.
    EXPECT_EQ(headless::LastForegroundRequest(), raised);
    device::SetWindowCreationFails(true);
    EXPECT_EQ(MakeWindow(u"x", u"y"), nullptr);
}

// Display memory: every pixel the pitches address lies inside the block,
// and GXBeginDraw gives pixel (0, 0).
struct Layout {
    // Both pitches are in bytes: xPitch leads to the next pixel on the right, yPitch to the next
    // one down. A negative pitch runs backwards through memory, so pixel (0, 0) then lies further
    // into the block.
    int xPitch, yPitch;
    size_t originByte;  // where pixel (0, 0) lies in a tight block
};
class DisplayLayout : public ::testing::TestWithParam<Layout> {};

// The expected size is 240 * 320 pixels of 2 bytes, 153,600 in all, whichever way the pitches run.
TEST_P(DisplayLayout, MemoryHoldsEveryPixelAndBeginDrawGivesPixelZero) {
    FreshProcess();
    const Layout l = GetParam();
    headless::SetDisplayLayout(l.xPitch, l.yPitch, 16);
    // The handle 4 belongs to no window made here; opening the display must work with it all the
    // same.
    ASSERT_TRUE(GXOpenDisplay(reinterpret_cast<HWND>(4), GX_FULLSCREEN));
    unsigned char* origin = static_cast<unsigned char*>(GXBeginDraw());
    ASSERT_NE(origin, nullptr);
    size_t size = 0;
    const unsigned char* base = headless::DisplayMemory(&size);
    EXPECT_EQ(size, 153600u) << "76,800 pixels for the usual layouts";
    EXPECT_EQ(static_cast<size_t>(origin - base), l.originByte);
    // The offset is linear in x and y, so its smallest and largest values fall on corners, and
    // four checks bound all the pixels. With pitches -640 and 2 the origin is 152,960: (239, 0)
    // lands on 0 and (0, 319) on 153,598, the last two bytes.
    for (int y : {0, 319})
        for (int x : {0, 239}) {
            long off = static_cast<long>(origin - base) + static_cast<long>(x) * l.xPitch + static_cast<long>(y) * l.yPitch;
            EXPECT_GE(off, 0);
            // A pixel takes two bytes, and the last one may end exactly at the end of the block,
            // so equality is allowed.
            EXPECT_LE(off + 2, static_cast<long>(size));
        }
    // A pixel written through the pitches reads back at its portrait place.
    uint16_t v = 0xBEEF;
    // The far corner uses both pitches at full length. With -2 and -480 from origin 153,598, it
    // subtracts 478 and 153,120 and reaches byte 0. DisplayPixel takes portrait coordinates, so
    // the same call must find the value under each layout.
    std::memcpy(origin + 239 * l.xPitch + 319 * l.yPitch, &v, 2);
    EXPECT_EQ(device::DisplayPixel(239, 319), 0xBEEF);
    GXEndDraw();
}

// The origin is the distance the negative pitches reach back: 239 steps for x, 319 for y. So -2 in
// y alone gives 2 * 319 = 638, and both reversed gives 2 * 239 + 480 * 319 = 153,598.
INSTANTIATE_TEST_SUITE_P(Pitches, DisplayLayout,
                         ::testing::Values(Layout{2, 480, 0},          // row for row
                                           Layout{-640, 2, 239 * 640},  // landscape: start of the last 320-pixel row
                                           Layout{-2, -480, 153598},    // both reversed: the very last pixel
                                           Layout{640, -2, 638}));

TEST_F(Headless, BeginDrawIsNullWhileSuspendedOrClosed) {
    EXPECT_EQ(GXBeginDraw(), nullptr) << "display not open";
    ASSERT_TRUE(GXOpenDisplay(reinterpret_cast<HWND>(4), GX_FULLSCREEN));
    EXPECT_NE(GXBeginDraw(), nullptr);
    GXSuspend();
    EXPECT_EQ(GXBeginDraw(), nullptr);
    GXResume();
    EXPECT_NE(GXBeginDraw(), nullptr);
    // The display is still open from above; a new open request must nevertheless be refused with 0
    // once the display is marked unavailable.
    headless::SetDisplayAvailable(false);
    EXPECT_EQ(GXOpenDisplay(reinterpret_cast<HWND>(4), GX_FULLSCREEN), 0);
}

TEST_F(Headless, OddLayoutsStayInsideTheirMemory) {
    // Odd pitches and other depths: reading every pixel back stays in bounds
    // (the sanitizer run would report otherwise) and pixel (0, 0) is aligned.
    for (Layout l : {Layout{3, 721, 0}, Layout{-3, 2, 0}, Layout{2, 480, 0}}) {
        // Three layouts at three depths make nine opens with no close between them, so opening
        // again has to succeed and take up the layout just set.
        for (int bpp : {8, 16, 24}) {
            headless::SetDisplayLayout(l.xPitch, l.yPitch, bpp);
            ASSERT_TRUE(GXOpenDisplay(reinterpret_cast<HWND>(4), GX_FULLSCREEN));
            EXPECT_EQ(reinterpret_cast<uintptr_t>(GXBeginDraw()) % 2, 0u);
            GXEndDraw();
            // Nothing is drawn in this test, so the total over all 76,800 pixels stays 0.
            unsigned sum = 0;
            for (int y = 0; y < 320; ++y)
                for (int x = 0; x < 240; ++x) sum += device::DisplayPixel(x, y);
            EXPECT_EQ(sum, 0u);
        }
    }
}

// The rule is (length + 1) * 2 <= bytes, as a WCHAR takes two bytes. 127 characters need exactly
// 256 and fit, 128 need 258 and do not; an empty string still needs 2, so 1 byte is too few.
TEST_F(Headless, OemStringMustFitWithItsTerminator) {
    // Larger than the 256 bytes the calls announce: even 199 characters and a terminator would
    // fit, so a copy that ignored the limit would fail the check without running past the array.
    WCHAR buffer[200];
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETOEMINFO, 256, buffer, 0));
    EXPECT_EQ(std::u16string(buffer), u"Generic host");
    struct Case {
        size_t length;
        UINT bytes;
        bool fits;
    };
    for (Case c : {Case{127, 256, true}, Case{128, 256, false}, Case{199, 256, false}, Case{0, 2, true},
                   Case{0, 1, false}, Case{4, 10, true}, Case{5, 10, false}}) {
        device::SetOemInfo(std::u16string(c.length, u'x'));
        // Wipes what the previous case left. Otherwise an old terminator could make wcslen give
        // the right length although this call wrote none.
        std::fill(std::begin(buffer), std::end(buffer), u'?');
        EXPECT_EQ(SystemParametersInfoW(SPI_GETOEMINFO, c.bytes, buffer, 0) != 0, c.fits)
            << c.length << " characters in " << c.bytes << " bytes";
        if (c.fits) {
            EXPECT_EQ(wcslen(buffer), c.length);
        }
    }
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETOEMINFO + 1, 256, buffer, 0));
}

// Needs no device state, hence no fixture. Only zero or not zero is compared in the table; the two
// checks after it cover the sign.
TEST(WideText, CaseFoldingCoversOnlyAToZ) {
    struct Case {
        const WCHAR* a;
        const WCHAR* b;
        bool equal;
    };
    const Case cases[] = {
        {u"HP,Jornada 540", u"hp,jornada 540", true},
        {u"HP,JORNADA 540", u"HP,Jornada 540", true},
        {u"HP,Jornada 540 ", u"HP,Jornada 540", false},
        {u"HP,Jornada 54", u"HP,Jornada 540", false},
        {u"\u00C4", u"\u00E4", false},  // Ä and ä: outside A to Z
        {u"[", u"{", false},            // neighbours of the letter ranges
        {u"@", u"`", false},
        {u"", u"", true},
    };
    for (const Case& c : cases) EXPECT_EQ(_wcsicmp(c.a, c.b) == 0, c.equal);
    // Unfolded, 'a' (97) would sort after 'B' (66); the negative result shows that ordering folds
    // case too.
    EXPECT_LT(_wcsicmp(u"a", u"B"), 0);
    EXPECT_GT(_wcsicmp(u"ab", u"A"), 0);
}

// The ten values are those the Microsoft C library's rand gives for seed 1. They hold only if
// nothing has drawn a number since SetUp.
TEST_F(Headless, RandIsTheDeviceSequenceFromStateOne) {
    const int first[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int v : first) EXPECT_EQ(ce::rand(), v);
    // ASSERT stops at the first value out of range, where EXPECT could report thousands.
    for (int i = 0; i < 100000; ++i) {
        int v = ce::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 0x7FFF);
    }
    headless::Reset();
    EXPECT_EQ(ce::rand(), 41) << "a fresh process starts the sequence again";
}

TEST_F(Headless, DefaultKeysGiveButtonA) {
    EXPECT_EQ(GXGetDefaultKeys(GX_NORMALKEYS).vkA, 0xC1);
}

TEST_F(Headless, RootFolderMappingNeverLeavesTheFolder) {
    std::string root = TempFolder();
    device::SetRootFolder(root);
    // OPEN_ALWAYS creates the file when it is absent. The leading backslash stands for the root
    // folder, and the rest becomes the host file name with its case kept.
    HANDLE f = CreateFileW(u"\\dazED.dat", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(f, "ab", 2, &written, nullptr));
    EXPECT_EQ(written, 2u);
    CloseHandle(f);
    EXPECT_EQ(ReadFileBytes(root + "/dazED.dat"), "ab");

    // OPEN_ALWAYS does not truncate; OPEN_EXISTING reads it back.
    f = CreateFileW(u"\\dazED.dat", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    // Writing starts at offset 0 and replaces one byte, so "ab" becomes "Xb"; a truncated file
    // would read back as "X".
    WriteFile(f, "X", 1, &written, nullptr);
    CloseHandle(f);
    f = CreateFileW(u"\\dazED.dat", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char buf[8] = {};
    DWORD read = 0;
    // Eight bytes are asked for and two exist. The short read still succeeds, and read, not the
    // buffer size, gives the length.
    EXPECT_TRUE(ReadFile(f, buf, sizeof buf, &read, nullptr));
    EXPECT_EQ(std::string(buf, read), "Xb");
    CloseHandle(f);

    EXPECT_EQ(CreateFileW(u"\\missing.dat", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    // An accepted name is one backslash and one plain file name. The list breaks that with parent
    // and current folder steps, a second separator, forward slashes, a colon, an empty name and a
    // lacking backslash.
    for (const WCHAR* bad : {u"\\..\\x", u"\\a\\b", u"\\", u"/x", u"\\a/b", u"\\..", u"\\.", u"x", u"", u"\\c:x"}) {
        // OPEN_ALWAYS would create an absent file, so a refusal here comes from the name itself
        // and not from the file being absent.
        HANDLE h = CreateFileW(bad, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
        EXPECT_EQ(h, INVALID_HANDLE_VALUE) << std::string(bad, bad + wcslen(bad));
        // EXPECT lets the loop go on after a failure, so a handle opened by mistake has to be
        // closed here.
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    EXPECT_EQ(CreateFileW(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
}
