// Display output: the back buffer copied through the display's own pitches.
#include <cstddef>
#include <cstring>

#include "graphics/variables.h"
#include "graphics/vectors.h"
#include "shell.h"
#include "variables.h"

namespace {

using namespace vec;

// Column c of a tile, N / 8 tiles side by side: one run of display memory
// each. A template, so a build that never turns N-pixel tiles (no vector
// unit, or no 256-bit one) has no unused copy of it.
template <int N>
[[gnu::always_inline]] inline void StoreColumn(uint16_t* to, long xStep, int c, Px<N> v) {
    if constexpr (N == 8) {
        Store<8>(to + c * xStep, v);
    } else {
        Store<8>(to + c * xStep, LowHalf(v));
        Store<8>(to + (c + 8) * xStep, HighHalf(v));
    }
}

// Memory in landscape order (y step +1 or -1, each back-buffer column one
// run of display memory): 8 x 8 tiles, each turned in registers, so every
// read and every write is a run of eight neighbours. Every pixel still goes
// to the address the pitches give it; the runs of different columns cannot
// overlap (|xStep| >= 320), so the order of the stores does not matter. With
// y step -1 the tile's rows are read bottom first, so each turned column
// comes out already in memory order. The interleaves work within 128-bit
// blocks, so a 256-bit unit turns two tiles side by side (columns x0 to
// x0 + 7 in its low half, x0 + 8 to x0 + 15 in its high).
template <int N, int YStep>
[[gnu::always_inline]] inline void Turn(uint16_t* frame, long xStep) {
    constexpr int down = YStep == 1 ? 240 : -240;  // back-buffer step between a tile's rows
    // A strip of columns at a time, top to bottom: each display row is then
    // written front to back, and the back-buffer lines the strip reads are
    // still at hand for the next strip.
    for (int x0 = 0; x0 < 240; x0 += N)
        for (int y0 = 0; y0 < 320; y0 += 8) {
            const uint16_t* p = backBuffer + (YStep == 1 ? y0 : y0 + 7) * 240 + x0;
            Px<N> r0 = Load<N>(p), r1 = Load<N>(p + down), r2 = Load<N>(p + 2 * down), r3 = Load<N>(p + 3 * down);
            Px<N> r4 = Load<N>(p + 4 * down), r5 = Load<N>(p + 5 * down), r6 = Load<N>(p + 6 * down);
            Px<N> r7 = Load<N>(p + 7 * down);
            Px<N> a0 = Low16(r0, r1), a1 = High16(r0, r1), a2 = Low16(r2, r3), a3 = High16(r2, r3);
            Px<N> a4 = Low16(r4, r5), a5 = High16(r4, r5), a6 = Low16(r6, r7), a7 = High16(r6, r7);
            Px<N> b0 = Low32(a0, a2), b1 = High32(a0, a2), b2 = Low32(a1, a3), b3 = High32(a1, a3);
            Px<N> b4 = Low32(a4, a6), b5 = High32(a4, a6), b6 = Low32(a5, a7), b7 = High32(a5, a7);
            // Column x0 + c of the tile, its eight rows in memory order.
            uint16_t* to = frame + x0 * xStep + (YStep == 1 ? y0 : -y0 - 7);
            StoreColumn<N>(to, xStep, 0, Low64(b0, b4));
            StoreColumn<N>(to, xStep, 1, High64(b0, b4));
            StoreColumn<N>(to, xStep, 2, Low64(b1, b5));
            StoreColumn<N>(to, xStep, 3, High64(b1, b5));
            StoreColumn<N>(to, xStep, 4, Low64(b2, b6));
            StoreColumn<N>(to, xStep, 5, High64(b2, b6));
            StoreColumn<N>(to, xStep, 6, Low64(b3, b7));
            StoreColumn<N>(to, xStep, 7, High64(b3, b7));
        }
}

// Without a vector unit the turn is the pixel loop of Present, column by column.
template <int YStep>
void TurnPixels(uint16_t* frame, long xStep) {
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) frame[y * YStep + x * xStep] = backBuffer[y * 240 + x];
}

template <int YStep>
void TurnNarrow(uint16_t* frame, long xStep) {
    if constexpr (hasUnit)
        Turn<8, YStep>(frame, xStep);
    else
        TurnPixels<YStep>(frame, xStep);
}

struct Turns {
    void (*down)(uint16_t*, long);  // y step +1
    void (*up)(uint16_t*, long);    // y step -1
};

#if defined(BRICKPLAY_AVX2) && defined(__x86_64__)

template <int YStep>
__attribute__((target("avx2"))) void TurnWide(uint16_t* frame, long xStep) {
    Turn<16, YStep>(frame, xStep);
}

// Chosen once: the wide loops where the processor has AVX2.
const Turns turns = [] {
    __builtin_cpu_init();  // this runs among the static initialisers
    if (__builtin_cpu_supports("avx2")) return Turns{TurnWide<1>, TurnWide<-1>};
    return Turns{TurnNarrow<1>, TurnNarrow<-1>};
}();

#else

const Turns turns{TurnNarrow<1>, TurnNarrow<-1>};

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
