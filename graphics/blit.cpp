// The blitter: destination fully clipped, source trusted to the caller.
#include "blit.h"

#include "variables.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

// A row is drawn in runs of pixels held in one vector register: a run that is
// all key is skipped, an opaque run is copied as it is, and only a run with
// both kinds reads the destination to keep it under its key pixels. A row of
// at least one run ends with a run that overlaps the one before: drawing a
// source pixel a second time gives what drawing it once gave, since source
// and destination never share memory.

// Narrow rows, one pixel at a time.
void KeyedPixels(uint16_t* to, const uint16_t* from, int n) {
    for (int c = 0; c < n; ++c)
        if (from[c] != 0) to[c] = from[c];
}

#if defined(__SSE2__)

// Runs of 8 pixels in SSE2 registers, every x86-64 processor has them.
void Keyed8(uint16_t* to, const uint16_t* from, __m128i zero) {
    __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    __m128i key = _mm_cmpeq_epi16(p, zero);
    int bits = _mm_movemask_epi8(key);
    if (bits == 0xFFFF) return;
    if (bits != 0) p = _mm_or_si128(_mm_and_si128(key, _mm_loadu_si128(reinterpret_cast<__m128i*>(to))),
                                    _mm_andnot_si128(key, p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), p);
}

void KeyedRowNarrow(uint16_t* to, const uint16_t* from, int n) {
    if (n < 8) return KeyedPixels(to, from, n);
    const __m128i zero = _mm_setzero_si128();
    auto load = [](const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    auto store = [](uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); };
    int c = 0;
    // Four runs tested at once, then two: opaque art costs one test per 32 or 16 pixels.
    for (; c + 32 <= n; c += 32) {
        __m128i a = load(from + c), b = load(from + c + 8), d = load(from + c + 16), e = load(from + c + 24);
        __m128i keys = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(b, zero)),
                                    _mm_or_si128(_mm_cmpeq_epi16(d, zero), _mm_cmpeq_epi16(e, zero)));
        if (_mm_movemask_epi8(keys) == 0) {
            store(to + c, a);
            store(to + c + 8, b);
            store(to + c + 16, d);
            store(to + c + 24, e);
        } else {
            for (int k = 0; k < 32; k += 8) Keyed8(to + c + k, from + c + k, zero);
        }
    }
    if (c + 16 <= n) {
        __m128i a = load(from + c), b = load(from + c + 8);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(b, zero))) == 0) {
            store(to + c, a);
            store(to + c + 8, b);
        } else {
            Keyed8(to + c, from + c, zero);
            Keyed8(to + c + 8, from + c + 8, zero);
        }
        c += 16;
    }
    if (c + 8 <= n) Keyed8(to + c, from + c, zero), c += 8;
    if (c < n) Keyed8(to + n - 8, from + n - 8, zero);
}

#else

// Elsewhere a row is the plain pixel loop.
void KeyedRowNarrow(uint16_t* to, const uint16_t* from, int n) { KeyedPixels(to, from, n); }

#endif

// A clipped rectangle: rows of n pixels, each pitch apart.
void KeyedRectNarrow(uint16_t* to, int toPitch, const uint16_t* from, int fromPitch, int n, int rows) {
    for (int r = 0; r < rows; ++r) KeyedRowNarrow(to + r * toPitch, from + r * fromPitch, n);
}

#if defined(BRICKPLAY_AVX2) && defined(__x86_64__)

// Runs of 16 pixels in AVX2 registers, on the processors that have them.
__attribute__((target("avx2"))) void Keyed16(uint16_t* to, const uint16_t* from, __m256i zero) {
    __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    __m256i key = _mm256_cmpeq_epi16(p, zero);
    unsigned bits = static_cast<unsigned>(_mm256_movemask_epi8(key));
    if (bits == 0xFFFFFFFFu) return;
    if (bits != 0) p = _mm256_blendv_epi8(p, _mm256_loadu_si256(reinterpret_cast<__m256i*>(to)), key);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), p);
}

__attribute__((target("avx2"))) void KeyedRowWide(uint16_t* to, const uint16_t* from, int n) {
    if (n < 16) return KeyedRowNarrow(to, from, n);
    const __m256i zero = _mm256_setzero_si256();
    int c = 0;
    // Four runs tested at once: opaque art (the backdrop) costs one test per 64 pixels.
    for (; c + 64 <= n; c += 64) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + c));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + c + 16));
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + c + 32));
        __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + c + 48));
        __m256i keys = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi16(a, zero), _mm256_cmpeq_epi16(b, zero)),
                                       _mm256_or_si256(_mm256_cmpeq_epi16(d, zero), _mm256_cmpeq_epi16(e, zero)));
        if (_mm256_movemask_epi8(keys) == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + c), a);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + c + 16), b);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + c + 32), d);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + c + 48), e);
        } else {
            for (int k = 0; k < 64; k += 16) Keyed16(to + c + k, from + c + k, zero);
        }
    }
    for (; c + 16 <= n; c += 16) Keyed16(to + c, from + c, zero);
    if (c < n) Keyed16(to + n - 16, from + n - 16, zero);
}

__attribute__((target("avx2"))) void KeyedRectWide(uint16_t* to, int toPitch, const uint16_t* from, int fromPitch,
                                                   int n, int rows) {
    for (int r = 0; r < rows; ++r) KeyedRowWide(to + r * toPitch, from + r * fromPitch, n);
}

// Chosen once: the wide loops where the processor has AVX2.
using RectFunction = void (*)(uint16_t*, int, const uint16_t*, int, int, int);
const RectFunction KeyedRect = [] {
    __builtin_cpu_init();  // this runs among the static initialisers
    return __builtin_cpu_supports("avx2") ? KeyedRectWide : KeyedRectNarrow;
}();

#else

void KeyedRect(uint16_t* to, int toPitch, const uint16_t* from, int fromPitch, int n, int rows) {
    KeyedRectNarrow(to, toPitch, from, fromPitch, n, rows);
}

#endif

}  // namespace

void BlitTransparent(uint16_t* destination, int x, int y, int width, int height, int destinationWidth,
                     int destinationHeight, const uint16_t* source, int sourceX, int sourceY, int sourceWidth,
                     int /*sourceHeight*/) {
    if (!destination || !source) return;
    // The clip sums in 64 bits: near the ends of the int range a 32-bit sum
    // would wrap and the clip would let writes past the surface through.
    using Wide = long long;
    Wide skipLeft = x < 0 ? -Wide{x} : 0;
    Wide skipTop = y < 0 ? -Wide{y} : 0;
    Wide lastX = Wide{x} + width - 1, lastY = Wide{y} + height - 1;
    Wide skipRight = lastX >= destinationWidth ? lastX - (destinationWidth - 1) : 0;
    Wide skipBottom = lastY >= destinationHeight ? lastY - (destinationHeight - 1) : 0;
    if (skipLeft >= width - skipRight || skipTop >= height - skipBottom) return;
    // What is left lies inside the destination, so it fits in an int again.
    int first = static_cast<int>(skipLeft), last = static_cast<int>(width - skipRight);  // columns, last exclusive
    int top = static_cast<int>(skipTop), bottom = static_cast<int>(height - skipBottom);  // rows, bottom exclusive
    int sourceBase = sourceX + sourceY * sourceWidth;
    KeyedRect(destination + (y + top) * destinationWidth + (x + first), destinationWidth,
              source + top * sourceWidth + sourceBase + first, sourceWidth, last - first, bottom - top);
}

void BlitBackground(int x, int y) {
    BlitTransparent(backBuffer, x, y, 240, 320, 240, 320, BackgroundSurface, 0, 0, 240, 320);
}

void BlitSheet(int x, int y, int width, int height, int sourceX, int sourceY) {
    BlitTransparent(backBuffer, x, y, width, height, 240, 320, SpriteSheet, sourceX, sourceY, 1000, 480);
}

void BlitPanel(int x, int y, int width, int height, int sourceX, int sourceY) {
    BlitTransparent(backBuffer, x, y, width, height, 240, 320, PanelSheet, sourceX, sourceY, 240, 370);
}
