// The display in the page: a 240 x 320 RGB565 frame in memory; the last
// finished frame goes to the 240 x 320 canvas once per animation frame, as
// it is where the page has WebGL, as RGBA where it draws with the 2D canvas
// (the page scales the canvas, pixelated, by a whole number).
#include <emscripten.h>

#include <cstring>
#include <vector>

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include "device/backend.h"
#include "browser.h"
#include "device/device.h"
#include "hostcore/hostcore.h"
#include "hostcore/picture.h"

namespace {

// Aligned to the vectors that copy and convert them.
alignas(16) uint16_t frame[browser::displayWidth * browser::displayHeight];
alignas(16) uint32_t rgba[browser::displayWidth * browser::displayHeight];  // R, G, B, A in memory order
bool unshown = false;  // a frame finished since the canvas was last updated
// What the canvas shows. The title and the other still screens draw the same
// picture frame after frame; such a frame is not sent again, as putting a
// picture on the canvas costs the page far more than comparing it (an
// upload and a draw, and where the page is composited in software the
// browser reads every drawn frame back from the GPU).
uint16_t onCanvas[browser::displayWidth * browser::displayHeight];
bool canvasShows = false;  // onCanvas holds a picture

// RGB565 to RGBA as hostcore::Expand makes it, so the canvas can be read
// back to the same RGB565 value.
#ifndef __wasm_simd128__
uint32_t Expand(uint16_t p) {
    hostcore::Rgb c = hostcore::Expand(p);
    return c.r | (c.g << 8) | (c.b << 16) | 0xFF000000u;
}
#endif

}  // namespace

namespace browser {

void ShowFrameAgain() {
    unshown = true;
    ShowFrame(false);
}

void ShowFrame(bool ahead) {
    if (!unshown) return;
    // The frames run ahead put their last picture in the frame (and mark it unshown again).
    if (ahead) hostcore::RunAhead();
    unshown = false;
    if (canvasShows && std::memcmp(frame, onCanvas, sizeof frame) == 0) return;
    std::memcpy(onCanvas, frame, sizeof frame);
    canvasShows = true;
    brickplay_show(frame);
}

void ForgetCanvas() { canvasShows = false; }

}  // namespace browser

// The frame as RGBA, for a page without WebGL; a pointer to its pixels.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* brickplay_rgba() {
#ifdef __wasm_simd128__
    // Eight pixels at a time. Copying a channel's top bits into its new low
    // bits is a multiplication: r * 33 >> 2 is r << 3 | r >> 2 for 5 bits,
    // g * 65 >> 4 is g << 2 | g >> 4 for 6.
    const v128_t five = wasm_i16x8_splat(0x1F), six = wasm_i16x8_splat(0x3F);
    const v128_t opaque = wasm_i16x8_splat(static_cast<int16_t>(0xFF00));
    const v128_t m33 = wasm_i16x8_splat(33), m65 = wasm_i16x8_splat(65);
    for (int i = 0; i < browser::displayWidth * browser::displayHeight; i += 8) {
        v128_t p = wasm_v128_load(frame + i);
        v128_t r = wasm_u16x8_shr(wasm_i16x8_mul(wasm_u16x8_shr(p, 11), m33), 2);
        v128_t g = wasm_u16x8_shr(wasm_i16x8_mul(wasm_v128_and(wasm_u16x8_shr(p, 5), six), m65), 4);
        v128_t b = wasm_u16x8_shr(wasm_i16x8_mul(wasm_v128_and(p, five), m33), 2);
        v128_t rg = wasm_v128_or(r, wasm_i16x8_shl(g, 8));  // R in the low byte, G in the high
        v128_t ba = wasm_v128_or(b, opaque);                // B, then A = 0xFF
        wasm_v128_store(rgba + i, wasm_i16x8_shuffle(rg, ba, 0, 8, 1, 9, 2, 10, 3, 11));
        wasm_v128_store(rgba + i + 4, wasm_i16x8_shuffle(rg, ba, 4, 12, 5, 13, 6, 14, 7, 15));
    }
#else
    for (int i = 0; i < browser::displayWidth * browser::displayHeight; ++i) rgba[i] = Expand(frame[i]);
#endif
    return reinterpret_cast<const uint8_t*>(rgba);
}

namespace device {

DisplayFrame Frame() { return {reinterpret_cast<unsigned char*>(frame), 2, browser::displayWidth * 2, 16}; }
bool OpenDisplay(HWND) { return true; }
void CloseDisplay() { browser::ShowFrame(false); }
void FrameFinished() { unshown = true; }

}  // namespace device

// What the host core draws over the picture, for the page to draw on a
// canvas of its own above the game's (site/overlay.js): the gamepad's
// cursor, a brief notice and the launch hint, as the core's rectangles in
// display pixels, so the game's canvas keeps the frame as the display got
// it. The pause is the page's own box, dimmed, with its words. The count
// of rectangles, then x, y, width, height and white (1) or black (0) for
// each (valid until the next call).
extern "C" EMSCRIPTEN_KEEPALIVE const int32_t* brickplay_overlay() {
    static std::vector<int32_t> out;
    out.assign(1, 0);
    hostcore::Overlay o = hostcore::CurrentOverlay();
    o.paused = false;
    hostcore::DrawOverlay(
        o,
        [](void* context, int x, int y, int w, int h, hostcore::Paint paint) {
            // No dimming comes: the pause is the page's box, over this canvas.
            auto* v = static_cast<std::vector<int32_t>*>(context);
            v->insert(v->end(), {x, y, w, h, paint == hostcore::Paint::White ? 1 : 0});
            ++(*v)[0];
        },
        &out);
    return out.data();
}
