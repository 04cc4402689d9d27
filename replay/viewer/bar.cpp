/*
 * Paints the bar in layers, background, then text, then progress line, so each covers what lies
 * beneath it.
 */
#include "bar.h"

#include "hostcore/picture.h"

namespace viewer {
namespace {

constexpr uint16_t line = 0x07E0, ground = 0x2104;

// The host core's letters, white on the bar.
void Fill(void* context, int x, int y, int width, int height, hostcore::Paint paint) {
    bool white = paint == hostcore::Paint::White;
    uint16_t* bar = static_cast<uint16_t*>(context);
    // Clips to the bar, so text too long for 240 columns is cut off instead of written into the
    // next row or past the buffer.
    for (int row = y < 0 ? 0 : y; row < y + height && row < barHeight; ++row)
        for (int col = x < 0 ? 0 : x; col < x + width && col < 240; ++col) bar[row * 240 + col] = white ? 0xFFFF : 0;
}

}  // namespace

void DrawBar(uint16_t* bar, const std::string& text, double progress) {
    for (int i = 0; i < 240 * barHeight; ++i) bar[i] = ground;
    hostcore::DrawText(text.c_str(), 2, 2, 1, Fill, bar);
    // The clamp keeps the line in its row: 0.5 fills 120 pixels, 1 all 240.
    if (progress < 0) progress = 0;
    if (progress > 1) progress = 1;
    int end = static_cast<int>(progress * 240);
    for (int i = 0; i < end; ++i) bar[(barHeight - 2) * 240 + i] = line;
}

}  // namespace viewer
