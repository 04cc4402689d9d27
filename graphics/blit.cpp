// The blitter: destination fully clipped, source trusted to the caller.
#include "blit.h"

#include "variables.h"
#include "vectors.h"

namespace {

// A row is drawn in runs of pixels held in one vector register: a run that is
// all key is skipped, an opaque run is copied as it is, and only a run with
// both kinds reads the destination to keep it under its key pixels. A row of
// at least one run ends with a run that overlaps the one before: drawing a
// source pixel a second time gives what drawing it once gave, since source
// and destination never share memory.

// The reference: one pixel at a time, for narrow rows and for builds without
// a vector unit.
void KeyedPixels(uint16_t* to, const uint16_t* from, int n) {
    for (int c = 0; c < n; ++c)
        if (from[c] != 0) to[c] = from[c];
}

// One run of N pixels.
template <int N>
[[gnu::always_inline]] inline void KeyedRun(uint16_t* to, const uint16_t* from) {
    vec::Px<N> p = vec::Load<N>(from);
    vec::Mask<N> key = vec::IsZero<N>(p);
    if (vec::None<N>(key))
        vec::Store<N>(to, p);
    else if (!vec::All<N>(key))
        vec::Store<N>(to, vec::Select<N>(key, vec::Load<N>(to), p));
}

// Two or four runs whose keys are tested at once: opaque art costs one test
// per 2N or 4N pixels. (Named vectors, not an array: WebAssembly kept an
// array of them in memory.)
template <int N, int Runs>
[[gnu::always_inline]] inline void KeyedRuns(uint16_t* to, const uint16_t* from) {
    static_assert(Runs == 2 || Runs == 4);
    vec::Px<N> a = vec::Load<N>(from), b = vec::Load<N>(from + N);
    vec::Mask<N> keys = vec::IsZero<N>(a) | vec::IsZero<N>(b);
    if constexpr (Runs == 2) {
        if (vec::None<N>(keys)) {
            vec::Store<N>(to, a);
            vec::Store<N>(to + N, b);
            return;
        }
    } else {
        vec::Px<N> c = vec::Load<N>(from + 2 * N), d = vec::Load<N>(from + 3 * N);
        if (vec::None<N>(keys | (vec::IsZero<N>(c) | vec::IsZero<N>(d)))) {
            vec::Store<N>(to, a);
            vec::Store<N>(to + N, b);
            vec::Store<N>(to + 2 * N, c);
            vec::Store<N>(to + 3 * N, d);
            return;
        }
    }
    for (int k = 0; k < Runs; ++k) KeyedRun<N>(to + k * N, from + k * N);
}

// A row of n pixels in runs of N; a row narrower than one run goes to the
// half-width runs, and below 8 pixels to the pixel loop.
template <int N>
[[gnu::always_inline]] inline void KeyedRow(uint16_t* to, const uint16_t* from, int n) {
    if (n < N) {
        if constexpr (N > 8) return KeyedRow<N / 2>(to, from, n);
        return KeyedPixels(to, from, n);
    }
    int c = 0;
    for (; c + 4 * N <= n; c += 4 * N) KeyedRuns<N, 4>(to + c, from + c);
    if (c + 2 * N <= n) KeyedRuns<N, 2>(to + c, from + c), c += 2 * N;
    if (c + N <= n) KeyedRun<N>(to + c, from + c), c += N;
    if (c < n) KeyedRun<N>(to + n - N, from + n - N);
}

// A clipped rectangle: rows of n pixels, each pitch apart.
void KeyedRectNarrow(uint16_t* to, int toPitch, const uint16_t* from, int fromPitch, int n, int rows) {
    for (int r = 0; r < rows; ++r) {
        if constexpr (vec::hasUnit)
            KeyedRow<8>(to + r * toPitch, from + r * fromPitch, n);
        else
            KeyedPixels(to + r * toPitch, from + r * fromPitch, n);
    }
}

#if defined(BRICKPLAY_AVX2) && defined(__x86_64__)

// The same rows in runs of 16, on the x86-64 processors with 256-bit units.
__attribute__((target("avx2"))) void KeyedRectWide(uint16_t* to, int toPitch, const uint16_t* from, int fromPitch,
                                                   int n, int rows) {
    for (int r = 0; r < rows; ++r) KeyedRow<16>(to + r * toPitch, from + r * fromPitch, n);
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
