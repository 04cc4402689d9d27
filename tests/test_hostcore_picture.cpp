// The picture a host scales: the frame widened to 8-bit channels, dimmed
// under the pause notice, the gamepad's cursor clipped at the display's edge.
#include <gtest/gtest.h>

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
