// The picture a host scales: the frame widened to 8-bit channels, dimmed
// under the pause notice, the gamepad's cursor clipped at the display's edge.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hostcore/picture.h"

namespace {

uint32_t Widen(uint16_t p) {
    uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

TEST(HostPicture, EveryColourWidensAndThePauseDimsAndLettersIt) {
    std::vector<uint16_t> frame(240 * 320);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(i * 40503u);
    std::vector<uint32_t> out(frame.size());
    hostcore::ComposePicture(frame.data(), hostcore::Overlay{}, out.data());
    for (size_t i = 0; i < frame.size(); ++i) ASSERT_EQ(out[i], Widen(frame[i])) << i;
    EXPECT_EQ(Widen(0xFFFF), 0xFFFFFFu);

    hostcore::Overlay paused;
    paused.paused = true;
    hostcore::ComposePicture(frame.data(), paused, out.data());
    size_t corner = 5 * 240 + 5;  // far from the notice's two lines
    uint32_t w = Widen(frame[corner]);
    EXPECT_EQ(out[corner], ((w >> 16) * 95 / 255) << 16 | ((w >> 8 & 255) * 95 / 255) << 8 | (w & 255) * 95 / 255);
    // PAUSED in 5-pixel letters from row 132: the P's upright is white, its bowl's hole is not.
    int left = (240 - (6 * 6 - 1) * 5) / 2;
    EXPECT_EQ(out[140 * 240 + left + 2], 0xFFFFFFu);
    EXPECT_NE(out[142 * 240 + left + 7], 0xFFFFFFu);
}

TEST(HostPicture, TheNoticeAndTheLaunchHintAreWordsOnABlackBand) {
    std::vector<uint16_t> frame(240 * 320, 0xFFFF);
    std::vector<uint32_t> out(frame.size());
    hostcore::Overlay o;
    o.notice = "SOUND OFF";
    o.launchHint = "UP, SPACE OR RIGHT CLICK TO LAUNCH";
    hostcore::ComposePicture(frame.data(), o, out.data());
    const uint32_t band = 0, white = 0xFFFFFFu;
    // The notice: 3-pixel letters from row 40 on a band from row 34 to 66.
    EXPECT_EQ(out[33 * 240 + 1], white);
    EXPECT_EQ(out[34 * 240 + 1], band);
    EXPECT_EQ(out[66 * 240 + 1], band);
    EXPECT_EQ(out[67 * 240 + 1], white);
    int left = (240 - (9 * 6 - 1) * 3) / 2;
    EXPECT_EQ(out[40 * 240 + left + 3], white);  // the S's top bar
    // The hint: 1-pixel letters from row 206, every one of them drawn.
    EXPECT_EQ(out[203 * 240 + 1], white);
    EXPECT_EQ(out[204 * 240 + 1], band);
    EXPECT_EQ(out[214 * 240 + 1], band);
    int lit = 0;
    for (int y = 206; y < 213; ++y)
        for (int x = 0; x < 240; ++x) lit += out[static_cast<size_t>(y) * 240 + x] == white;
    EXPECT_GT(lit, 34 * 8);  // more than a few pixels for each of its letters: none is missing from the font
    // Every letter of every word in the table has a glyph.
    for (const char* words : {"P OR CLICK TO PLAY", "TAP TO PLAY", "START OR A TO PLAY", "TAP THE LAUNCH BUTTON TO LAUNCH",
                              "PRESS B TO LAUNCH", "SOUND ON", "NO SOUND", "PAUSED", "GAME RESUMED", "FINAL SCORE 01234",
                              "FINAL SCORE 56789"}) {
        hostcore::Overlay one;
        one.notice = words;
        std::vector<uint16_t> black(240 * 320, 0);
        hostcore::ComposePicture(black.data(), one, out.data());
        // A line too long for 3-pixel letters is drawn in smaller ones, inside the picture.
        int length = static_cast<int>(std::strlen(words)), unit = 3;
        while (unit > 1 && (length * 6 - 1) * unit > 232) --unit;
        for (int i = 0; words[i]; ++i) {
            if (words[i] == ' ') continue;
            int x0 = (240 - (length * 6 - 1) * unit) / 2 + i * 6 * unit, n = 0;
            ASSERT_GE(x0, 4) << words;
            ASSERT_LE(x0 + 5 * unit, 236) << words;
            for (int y = 40; y < 40 + 7 * unit; ++y)
                for (int x = x0; x < x0 + 5 * unit; ++x) n += out[static_cast<size_t>(y) * 240 + x] == white;
            EXPECT_GT(n, 0) << "no glyph for '" << words[i] << "' of " << words;
        }
    }
}

// Under the pause everything the host draws is dimmed as the picture is,
// as the page's pause box dims its overlay canvas: only the pause's words
// stay bright.
TEST(HostPicture, ThePauseDimsTheHintTheNoticeAndTheCursorToo) {
    std::vector<uint16_t> frame(240 * 320, 0x0000);
    std::vector<uint32_t> bright(frame.size()), paused(frame.size());
    hostcore::Overlay o;
    o.notice = "NO SOUND";
    o.launchHint = "UP, SPACE OR RIGHT CLICK TO LAUNCH";
    o.cursor = true;
    o.cursorX = 20;
    o.cursorY = 300;
    hostcore::ComposePicture(frame.data(), o, bright.data());
    o.paused = true;
    hostcore::ComposePicture(frame.data(), o, paused.data());
    int lit = 0, dimmed = 0;
    for (int y : {206, 207, 208, 209, 210, 211, 212, 40, 41, 42, 43, 300})  // the hint's, the notice's and the cursor's rows
        for (int x = 0; x < 240; ++x) {
            size_t i = static_cast<size_t>(y) * 240 + x;
            if (bright[i] != 0xFFFFFFu) continue;
            ++lit;
            dimmed += paused[i] == 0x5F5F5Fu;
        }
    EXPECT_GT(lit, 100);
    EXPECT_EQ(dimmed, lit);
    int left = (240 - (6 * 6 - 1) * 5) / 2;
    EXPECT_EQ(paused[140 * 240 + left + 2], 0xFFFFFFu);  // PAUSED over the dimming
}

TEST(HostPicture, TheCursorIsClippedAtTheEdges) {
    std::vector<uint16_t> frame(240 * 320, 0x1234);
    std::vector<uint32_t> out(frame.size());
    for (auto [x, y] : {std::pair{0, 0}, {239, 319}, {-3, 400}}) {
        hostcore::Overlay o;
        o.cursor = true;
        o.cursorX = x;
        o.cursorY = y;
        hostcore::ComposePicture(frame.data(), o, out.data());
        if (x >= 0 && x < 240 && y >= 0 && y < 320) {
            EXPECT_EQ(out[static_cast<size_t>(y) * 240 + x], 0xFFFFFFu);
        }
    }
}

}  // namespace
