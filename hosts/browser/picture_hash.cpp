// The trace's picture hash (fb, display) for the page: the browser tests read
// the canvas back as RGB565 into these bytes and hash them with the module's
// own function, the simulator's, rather than a copy of it. The game's module
// and the replay view's both link it.
#include <emscripten/emscripten.h>

#include <cstdint>

#include "trace/number.h"
#include "trace/trace.h"

extern "C" {

// A picture's 240 x 320 pixels, two bytes little-endian, row 0 first.
EMSCRIPTEN_KEEPALIVE uint8_t* brickplay_picture_bytes() {
    static uint8_t bytes[240 * 320 * 2];
    return bytes;
}

// Their hash as the trace writes it (16 hexadecimal digits; valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* brickplay_picture_hash() {
    static char text[17];
    *WriteHex64(text, PictureHash(brickplay_picture_bytes(), 240 * 320 * 2)) = '\0';
    return text;
}

}
