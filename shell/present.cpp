// Display output: the back buffer copied through the display's own pitches.
#include <cstddef>
#include <cstring>

#include "graphics/variables.h"
#include "shell.h"
#include "variables.h"

#if defined(BRICKPLAY_AVX2) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Eight pixels in one vector register: the compiler's own vector type, which
// becomes SSE2 on x86-64 and plain scalar code where there is no such unit.
using Px8 = uint16_t __attribute__((vector_size(16)));
using Px4x2 = uint32_t __attribute__((vector_size(16)));  // the same bytes as pixel pairs
using Px2x4 = uint64_t __attribute__((vector_size(16)));  // ... and as pixel quads

Px8 Load(const uint16_t* p) {
    Px8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void Store(uint16_t* p, Px8 v) { std::memcpy(p, &v, sizeof v); }

Px8 Low16(Px8 a, Px8 b) { return __builtin_shufflevector(a, b, 0, 8, 1, 9, 2, 10, 3, 11); }
Px8 High16(Px8 a, Px8 b) { return __builtin_shufflevector(a, b, 4, 12, 5, 13, 6, 14, 7, 15); }
Px8 Low32(Px8 a, Px8 b) {
    return reinterpret_cast<Px8>(
        __builtin_shufflevector(reinterpret_cast<Px4x2>(a), reinterpret_cast<Px4x2>(b), 0, 4, 1, 5));
}
Px8 High32(Px8 a, Px8 b) {
    return reinterpret_cast<Px8>(
        __builtin_shufflevector(reinterpret_cast<Px4x2>(a), reinterpret_cast<Px4x2>(b), 2, 6, 3, 7));
}
Px8 Low64(Px8 a, Px8 b) {
    return reinterpret_cast<Px8>(
        __builtin_shufflevector(reinterpret_cast<Px2x4>(a), reinterpret_cast<Px2x4>(b), 0, 2));
}
Px8 High64(Px8 a, Px8 b) {
    return reinterpret_cast<Px8>(
        __builtin_shufflevector(reinterpret_cast<Px2x4>(a), reinterpret_cast<Px2x4>(b), 1, 3));
}

// Memory in landscape order (y step +1 or -1, each back-buffer column one
// run of display memory): 8 x 8 tiles, each turned in registers, so every
// read and every write is a run of eight neighbours. Every pixel still goes
// to the address the pitches give it; the runs of different columns cannot
// overlap (|xStep| >= 320), so the order of the stores does not matter. With
// y step -1 the tile's rows are read bottom first, so each turned column
// comes out already in memory order.
template <int YStep>
void CopyTransposed(uint16_t* frame, long xStep) {
    constexpr int down = YStep == 1 ? 240 : -240;  // back-buffer step between a tile's rows
    // A strip of columns at a time, top to bottom: each display row is then
    // written front to back, and the back-buffer lines the strip reads are
    // still at hand for the next strip.
    for (int x0 = 0; x0 < 240; x0 += 8)
        for (int y0 = 0; y0 < 320; y0 += 8) {
            const uint16_t* p = backBuffer + (YStep == 1 ? y0 : y0 + 7) * 240 + x0;
            Px8 r0 = Load(p), r1 = Load(p + down), r2 = Load(p + 2 * down), r3 = Load(p + 3 * down);
            Px8 r4 = Load(p + 4 * down), r5 = Load(p + 5 * down), r6 = Load(p + 6 * down);
            Px8 r7 = Load(p + 7 * down);
            Px8 a0 = Low16(r0, r1), a1 = High16(r0, r1), a2 = Low16(r2, r3), a3 = High16(r2, r3);
            Px8 a4 = Low16(r4, r5), a5 = High16(r4, r5), a6 = Low16(r6, r7), a7 = High16(r6, r7);
            Px8 b0 = Low32(a0, a2), b1 = High32(a0, a2), b2 = Low32(a1, a3), b3 = High32(a1, a3);
            Px8 b4 = Low32(a4, a6), b5 = High32(a4, a6), b6 = Low32(a5, a7), b7 = High32(a5, a7);
            // Column x0 + c of the tile, its eight rows in memory order.
            uint16_t* to = frame + x0 * xStep + (YStep == 1 ? y0 : -y0 - 7);
            Store(to, Low64(b0, b4));
            Store(to + xStep, High64(b0, b4));
            Store(to + 2 * xStep, Low64(b1, b5));
            Store(to + 3 * xStep, High64(b1, b5));
            Store(to + 4 * xStep, Low64(b2, b6));
            Store(to + 5 * xStep, High64(b2, b6));
            Store(to + 6 * xStep, Low64(b3, b7));
            Store(to + 7 * xStep, High64(b3, b7));
        }
}

struct Turns {
    void (*down)(uint16_t*, long);  // y step +1
    void (*up)(uint16_t*, long);    // y step -1
};

#if defined(BRICKPLAY_AVX2) && defined(__x86_64__)

// The same turn with AVX2, on the processors that have it: its unpacks work
// on both 128-bit halves at once, so one pass turns two tiles side by side
// (columns x0 to x0 + 7 in the low halves, x0 + 8 to x0 + 15 in the high).
__attribute__((target("avx2"))) inline __m256i Load16(const uint16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
__attribute__((target("avx2"))) inline void TwoColumns(uint16_t* to, long xStep, int c, __m256i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + c * xStep), _mm256_castsi256_si128(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + (c + 8) * xStep), _mm256_extracti128_si256(v, 1));
}

template <int YStep>
__attribute__((target("avx2"))) void CopyTransposedWide(uint16_t* frame, long xStep) {
    constexpr int down = YStep == 1 ? 240 : -240;
    for (int x0 = 0; x0 < 240; x0 += 16)
        for (int y0 = 0; y0 < 320; y0 += 8) {
            const uint16_t* p = backBuffer + (YStep == 1 ? y0 : y0 + 7) * 240 + x0;
            __m256i r0 = Load16(p), r1 = Load16(p + down), r2 = Load16(p + 2 * down), r3 = Load16(p + 3 * down);
            __m256i r4 = Load16(p + 4 * down), r5 = Load16(p + 5 * down), r6 = Load16(p + 6 * down);
            __m256i r7 = Load16(p + 7 * down);
            __m256i a0 = _mm256_unpacklo_epi16(r0, r1), a1 = _mm256_unpackhi_epi16(r0, r1);
            __m256i a2 = _mm256_unpacklo_epi16(r2, r3), a3 = _mm256_unpackhi_epi16(r2, r3);
            __m256i a4 = _mm256_unpacklo_epi16(r4, r5), a5 = _mm256_unpackhi_epi16(r4, r5);
            __m256i a6 = _mm256_unpacklo_epi16(r6, r7), a7 = _mm256_unpackhi_epi16(r6, r7);
            __m256i b0 = _mm256_unpacklo_epi32(a0, a2), b1 = _mm256_unpackhi_epi32(a0, a2);
            __m256i b2 = _mm256_unpacklo_epi32(a1, a3), b3 = _mm256_unpackhi_epi32(a1, a3);
            __m256i b4 = _mm256_unpacklo_epi32(a4, a6), b5 = _mm256_unpackhi_epi32(a4, a6);
            __m256i b6 = _mm256_unpacklo_epi32(a5, a7), b7 = _mm256_unpackhi_epi32(a5, a7);
            uint16_t* to = frame + x0 * xStep + (YStep == 1 ? y0 : -y0 - 7);
            // Columns c and c + 8: the low and the high half of one result.
            TwoColumns(to, xStep, 0, _mm256_unpacklo_epi64(b0, b4));
            TwoColumns(to, xStep, 1, _mm256_unpackhi_epi64(b0, b4));
            TwoColumns(to, xStep, 2, _mm256_unpacklo_epi64(b1, b5));
            TwoColumns(to, xStep, 3, _mm256_unpackhi_epi64(b1, b5));
            TwoColumns(to, xStep, 4, _mm256_unpacklo_epi64(b2, b6));
            TwoColumns(to, xStep, 5, _mm256_unpackhi_epi64(b2, b6));
            TwoColumns(to, xStep, 6, _mm256_unpacklo_epi64(b3, b7));
            TwoColumns(to, xStep, 7, _mm256_unpackhi_epi64(b3, b7));
        }
}

// Chosen once: the wide loops where the processor has AVX2.
const Turns turns = [] {
    __builtin_cpu_init();  // this runs among the static initialisers
    if (__builtin_cpu_supports("avx2")) return Turns{CopyTransposedWide<1>, CopyTransposedWide<-1>};
    return Turns{CopyTransposed<1>, CopyTransposed<-1>};
}();

#else

const Turns turns{CopyTransposed<1>, CopyTransposed<-1>};

#endif

}  // namespace

void Present() {
    uint16_t* frame = static_cast<uint16_t*>(GXBeginDraw());
    if (!frame) return;
    // Byte pitches to pixel steps; either may be negative.
    long xStep = displayProps.cbxPitch / 2;
    long yStep = displayProps.cbyPitch / 2;
    if (displayProps.cBPP == 16) {
        if (xStep == 1 && yStep == 240) {
            // Display memory is laid out like the back buffer: one copy.
            std::memcpy(frame, backBuffer, sizeof backBuffer);
        } else if (xStep == 1) {
            // Neighbouring pixels are neighbours in memory: each row is one copy,
            // in row order, so rows that share memory end as the pixel loop leaves them.
            for (int y = 0; y < 320; ++y) std::memcpy(frame + y * yStep, backBuffer + y * 240, 240 * sizeof(uint16_t));
        } else if (yStep == 1 && (xStep >= 320 || xStep <= -320)) {
            turns.down(frame, xStep);
        } else if (yStep == -1 && (xStep >= 320 || xStep <= -320)) {
            turns.up(frame, xStep);
        } else {
            // Offsets, not moving pointers: a negative pitch would step before the row's start.
            for (int y = 0; y < 320; ++y)
                for (int x = 0; x < 240; ++x) frame[y * yStep + x * xStep] = backBuffer[y * 240 + x];
        }
    }
    GXEndDraw();
}
