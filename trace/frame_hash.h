// The frame hash at the speed of the game: FNV-1a 64 over a buffer that
// changes a little from one call to the next, with the same value as the
// plain loop (Fnv1a in trace.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One FNV-1a step is h' = (h ^ b) * p. The low byte of h' depends only on the
// low byte of h and on b, so a run of n bytes takes h to (h - l) * p^n + T(l),
// where l is h's low byte and T(l) is the run's hash started from l alone.
// The buffer is cut into chunks, and each keeps the terms T(l) of one content
// of its own: a chunk that holds that content again costs one multiply,
// whatever came before it.
class FrameHasher {
public:
    explicit FrameHasher(size_t size);
    // Fnv1a(data, size): data holds the size given at construction.
    uint64_t Hash(const unsigned char* data);

private:
    struct Chunk {
        uint64_t known[4] = {};  // bit l: T(l) of the kept content is made
        int misses = 0;          // terms made one at a time for the kept content
        int repeats = 0;         // calls in a row with the same other content
    };
    void Keep(size_t k, const unsigned char* bytes, size_t n);
    void MakeAllTerms(size_t k, const unsigned char* bytes, size_t n);

    size_t size;
    std::vector<Chunk> chunks;
    std::vector<unsigned char> kept;    // each chunk's content that its terms are for
    std::vector<unsigned char> recent;  // its other content in the last call
    std::vector<uint64_t> terms;        // T(l) of chunk k's kept content at [k * 256 + l]
    uint64_t lastPower, fullPower;      // p^n for the last chunk and for every other
};
