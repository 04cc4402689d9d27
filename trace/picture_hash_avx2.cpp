// XXH3 over AVX2 for the picture hash, where the processor has it (trace.cpp
// picks it at run time): this file alone is compiled for AVX2, and xxHash
// takes its widest loops from that. XXH3's value does not depend on them.
#ifndef __AVX2__
#error "picture_hash_avx2.cpp is compiled with -mavx2"
#endif

#include <cstddef>
#include <cstdint>

#define XXH_INLINE_ALL
#include <xxhash.h>

uint64_t PictureHashAvx2(const void* data, size_t size) { return XXH3_64bits(data, size); }
