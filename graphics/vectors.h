// Pixel vectors in the compiler's own portable vector types: the blitter and
// the present write each fast loop once over these, and the compiler turns
// them into SSE2 or AVX2 on x86-64, NEON on arm64 and WebAssembly SIMD in
// the browser. No intrinsic of any instruction set is used; the build only
// asks whether there is a vector unit at all.
#pragma once

#include <cstdint>
#include <cstring>

// The helpers here and the loops written over them are inlined into the
// functions that pick a unit, so no 256-bit vector crosses a call: the note
// of GCC and clang that such calls differ between AVX and older code does not
// apply, and is off for the rest of every file that includes this header.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace vec {

// The units the build can count on: where there is none, the callers keep
// their plain pixel loops (a vector type would be split into scalars there).
#if defined(__SSE2__) || defined(__ARM_NEON) || defined(__wasm_simd128__)
constexpr bool hasUnit = true;
#else
constexpr bool hasUnit = false;
#endif

// N pixels in one register (8 in 128 bits, 16 in 256); the same bytes as
// pixel pairs and as pixel quads; a lane-wise comparison, every bit of a lane
// set where it holds. (A class, as the vector size of an alias template is
// not kept by every compiler.)
template <int N>
struct Types {
    typedef uint16_t Px __attribute__((vector_size(2 * N)));
    typedef uint32_t Px2 __attribute__((vector_size(2 * N)));
    typedef uint64_t Px4 __attribute__((vector_size(2 * N)));
    typedef int16_t Mask __attribute__((vector_size(2 * N)));
};
template <int N>
using Px = typename Types<N>::Px;
template <int N>
using Px2 = typename Types<N>::Px2;
template <int N>
using Px4 = typename Types<N>::Px4;
template <int N>
using Mask = typename Types<N>::Mask;

// Loads and stores at any alignment, as the rows of a clipped sprite fall.
template <int N>
[[gnu::always_inline]] inline Px<N> Load(const uint16_t* p) {
    Px<N> v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <int N>
[[gnu::always_inline]] inline void Store(uint16_t* p, Px<N> v) {
    std::memcpy(p, &v, sizeof v);
}

template <int N>
[[gnu::always_inline]] inline Mask<N> IsZero(Px<N> v) {
    return v == 0;
}

// A mask folded to 64 bits: its lanes OR-ed (nonzero when any lane holds)
// or AND-ed (all ones when every lane holds). A 256-bit mask is folded onto
// its low half first, in the vector unit.
[[gnu::always_inline]] inline Px4<8> Quads(Mask<8> m) { return reinterpret_cast<Px4<8>>(m); }
[[gnu::always_inline]] inline Px4<8> LowQuads(Mask<16> m) {
    Px4<16> q = reinterpret_cast<Px4<16>>(m);
    return __builtin_shufflevector(q, q, 0, 1);
}
[[gnu::always_inline]] inline Px4<8> HighQuads(Mask<16> m) {
    Px4<16> q = reinterpret_cast<Px4<16>>(m);
    return __builtin_shufflevector(q, q, 2, 3);
}

[[gnu::always_inline]] inline uint64_t AnyBits(Mask<8> m) { return Quads(m)[0] | Quads(m)[1]; }
[[gnu::always_inline]] inline uint64_t AllBits(Mask<8> m) { return Quads(m)[0] & Quads(m)[1]; }
[[gnu::always_inline]] inline uint64_t AnyBits(Mask<16> m) {
    Px4<8> q = LowQuads(m) | HighQuads(m);
    return q[0] | q[1];
}
[[gnu::always_inline]] inline uint64_t AllBits(Mask<16> m) {
    Px4<8> q = LowQuads(m) & HighQuads(m);
    return q[0] & q[1];
}

template <int N>
[[gnu::always_inline]] inline bool None(Mask<N> m) {
    return AnyBits(m) == 0;
}

template <int N>
[[gnu::always_inline]] inline bool All(Mask<N> m) {
    return AllBits(m) == ~uint64_t{0};
}

// a where the mask holds, b elsewhere.
template <int N>
[[gnu::always_inline]] inline Px<N> Select(Mask<N> m, Px<N> a, Px<N> b) {
    Px<N> k = reinterpret_cast<Px<N>>(m);
    return (k & a) | (~k & b);
}

// Interleaves within each 128-bit block, as every unit's unpack does (256-bit
// ones work on their two halves apart): the low or high halves of a and b,
// lane by lane, in steps of one pixel, a pair or a quad.
[[gnu::always_inline]] inline Px<8> Low16(Px<8> a, Px<8> b) {
    return __builtin_shufflevector(a, b, 0, 8, 1, 9, 2, 10, 3, 11);
}
[[gnu::always_inline]] inline Px<8> High16(Px<8> a, Px<8> b) {
    return __builtin_shufflevector(a, b, 4, 12, 5, 13, 6, 14, 7, 15);
}
[[gnu::always_inline]] inline Px<16> Low16(Px<16> a, Px<16> b) {
    return __builtin_shufflevector(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 8, 24, 9, 25, 10, 26, 11, 27);
}
[[gnu::always_inline]] inline Px<16> High16(Px<16> a, Px<16> b) {
    return __builtin_shufflevector(a, b, 4, 20, 5, 21, 6, 22, 7, 23, 12, 28, 13, 29, 14, 30, 15, 31);
}

[[gnu::always_inline]] inline Px<8> Low32(Px<8> a, Px<8> b) {
    return reinterpret_cast<Px<8>>(
        __builtin_shufflevector(reinterpret_cast<Px2<8>>(a), reinterpret_cast<Px2<8>>(b), 0, 4, 1, 5));
}
[[gnu::always_inline]] inline Px<8> High32(Px<8> a, Px<8> b) {
    return reinterpret_cast<Px<8>>(
        __builtin_shufflevector(reinterpret_cast<Px2<8>>(a), reinterpret_cast<Px2<8>>(b), 2, 6, 3, 7));
}
[[gnu::always_inline]] inline Px<16> Low32(Px<16> a, Px<16> b) {
    return reinterpret_cast<Px<16>>(
        __builtin_shufflevector(reinterpret_cast<Px2<16>>(a), reinterpret_cast<Px2<16>>(b), 0, 8, 1, 9, 4, 12, 5, 13));
}
[[gnu::always_inline]] inline Px<16> High32(Px<16> a, Px<16> b) {
    return reinterpret_cast<Px<16>>(__builtin_shufflevector(reinterpret_cast<Px2<16>>(a), reinterpret_cast<Px2<16>>(b),
                                                            2, 10, 3, 11, 6, 14, 7, 15));
}

[[gnu::always_inline]] inline Px<8> Low64(Px<8> a, Px<8> b) {
    return reinterpret_cast<Px<8>>(
        __builtin_shufflevector(reinterpret_cast<Px4<8>>(a), reinterpret_cast<Px4<8>>(b), 0, 2));
}
[[gnu::always_inline]] inline Px<8> High64(Px<8> a, Px<8> b) {
    return reinterpret_cast<Px<8>>(
        __builtin_shufflevector(reinterpret_cast<Px4<8>>(a), reinterpret_cast<Px4<8>>(b), 1, 3));
}
[[gnu::always_inline]] inline Px<16> Low64(Px<16> a, Px<16> b) {
    return reinterpret_cast<Px<16>>(
        __builtin_shufflevector(reinterpret_cast<Px4<16>>(a), reinterpret_cast<Px4<16>>(b), 0, 4, 2, 6));
}
[[gnu::always_inline]] inline Px<16> High64(Px<16> a, Px<16> b) {
    return reinterpret_cast<Px<16>>(
        __builtin_shufflevector(reinterpret_cast<Px4<16>>(a), reinterpret_cast<Px4<16>>(b), 1, 5, 3, 7));
}

// The two 128-bit halves of a wide vector.
[[gnu::always_inline]] inline Px<8> LowHalf(Px<16> v) { return __builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7); }
[[gnu::always_inline]] inline Px<8> HighHalf(Px<16> v) {
    return __builtin_shufflevector(v, v, 8, 9, 10, 11, 12, 13, 14, 15);
}

}  // namespace vec
