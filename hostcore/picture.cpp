#include "picture.h"

#include <cstring>

#include "screen.h"

namespace hostcore {
namespace {

constexpr int glyphRows = 7;
struct Glyph {
    char letter;
    uint8_t rows[glyphRows];  // five columns, the highest bit on the left
};
// The letters of the core's words (notices.cpp), the host's drawing (not
// the game's art).
constexpr Glyph glyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}}, {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {',', {0x00, 0x00, 0x00, 0x00, 0x06, 0x02, 0x04}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    // The replay viewer's bar: frame, time and speed.
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}}, {'x', {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
};

// A line of text centred on display row top, each font pixel unit display pixels square.
void Text(const char* text, int top, int unit, OverlayFill fill, void* context) {
    int n = static_cast<int>(std::strlen(text));
    DrawText(text, (hostcore::width - (n * 6 - 1) * unit) / 2, top, unit, fill, context);
}


// Fills a rectangle of the picture, clipped to it.
void FillPicture(void* context, int x, int y, int w, int h, Paint paint) {
    uint32_t* out = static_cast<uint32_t*>(context);
    uint32_t colour = paint == Paint::White ? 0xFFFFFF : 0;
    for (int row = y < 0 ? 0 : y; row < y + h && row < hostcore::height; ++row)
        for (int col = x < 0 ? 0 : x; col < x + w && col < hostcore::width; ++col) {
            uint32_t& p = out[row * hostcore::width + col];
            if (paint != Paint::Dim) {
                p = colour;
                continue;
            }
            uint32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
            p = (r * 95 / 255) << 16 | (g * 95 / 255) << 8 | b * 95 / 255;
        }
}

}  // namespace

void DrawText(const char* text, int left, int top, int unit, OverlayFill fill, void* context) {
    for (int i = 0; text[i]; ++i)
        for (const Glyph& g : glyphs) {
            if (g.letter != text[i]) continue;
            for (int row = 0; row < glyphRows; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g.rows[row] & (0x10 >> col))
                        fill(context, left + (i * 6 + col) * unit, top + row * unit, unit, unit, Paint::White);
        }
}

void DrawOverlay(const Overlay& overlay, OverlayFill fill, void* context) {
    // A notice and the launch hint: a line of words on a black band across
    // the picture; the hint between the bricks and the ball held on the paddle.
    auto banner = [&](const char* text, int top, int unit) {
        // A longer line (a final score) in smaller letters, so it fits.
        int n = static_cast<int>(std::strlen(text));
        while (unit > 1 && (n * 6 - 1) * unit > hostcore::width - 8) --unit;
        fill(context, 0, top - 2 * unit, hostcore::width, 11 * unit, Paint::Black);
        Text(text, top, unit, fill, context);
    };
    if (overlay.launchHint) banner(overlay.launchHint, 206, 1);
    if (overlay.notice) banner(overlay.notice, 40, 3);
    if (overlay.focus) {
        // Two white lines around the button, edged in black, outside its artwork.
        int l = overlay.focusLeft - 3, t = overlay.focusTop - 3, r = overlay.focusRight + 3, b = overlay.focusBottom + 3;
        int w = r - l + 1, h = b - t + 1;
        fill(context, l - 1, t - 1, w + 2, 4, Paint::Black);
        fill(context, l - 1, b - 2, w + 2, 4, Paint::Black);
        fill(context, l - 1, t - 1, 4, h + 2, Paint::Black);
        fill(context, r - 2, t - 1, 4, h + 2, Paint::Black);
        fill(context, l, t, w, 2, Paint::White);
        fill(context, l, b - 1, w, 2, Paint::White);
        fill(context, l, t, 2, h, Paint::White);
        fill(context, r - 1, t, 2, h, Paint::White);
    }
    if (overlay.cursor) {
        // A small white cross edged in black.
        int x = overlay.cursorX, y = overlay.cursorY;
        fill(context, x - 5, y - 1, 11, 3, Paint::Black);
        fill(context, x - 1, y - 5, 3, 11, Paint::Black);
        fill(context, x - 4, y, 9, 1, Paint::White);
        fill(context, x, y - 4, 1, 9, Paint::White);
    }
    if (overlay.paused) {
        fill(context, 0, 0, hostcore::width, hostcore::height, Paint::Dim);
        Text(overlay.pauseTitle, 132, 5, fill, context);
        Text(overlay.pauseHint, 180, 2, fill, context);
    }
}

void ComposePicture(const uint16_t* frame, const Overlay& overlay, uint32_t* out) {
    for (int i = 0; i < hostcore::width * hostcore::height; ++i) {
        Rgb c = Expand(frame[i]);
        out[i] = c.r << 16 | c.g << 8 | c.b;
    }
    DrawOverlay(overlay, FillPicture, out);
}

}  // namespace hostcore
