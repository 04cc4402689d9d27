// The frame hash: FNV-1a 64 by chunks, each chunk's terms kept for one content.
#include "frame_hash.h"

#include <cstring>

#include "trace.h"

namespace {

constexpr uint64_t prime = 0x100000001b3ULL;
constexpr size_t chunkSize = 480;  // one row of the back buffer
// A content met in this many calls in a row becomes the one a chunk keeps
// terms for: the ball passing through a row does not, the row it leaves does.
constexpr int repeatsToKeep = 4;
// After this many terms made one at a time, all 256 are made at once, which
// costs about as much as that many made one at a time (the 256 runs do not
// wait on each other as one run's steps do), so neither way costs more than
// twice the better one.
constexpr int missesBeforeAll = 32;

uint64_t Power(size_t n) {
    uint64_t v = 1;
    for (size_t i = 0; i < n; ++i) v *= prime;
    return v;
}

}  // namespace

FrameHasher::FrameHasher(size_t bytes)
    : size(bytes),
      chunks((bytes + chunkSize - 1) / chunkSize),
      kept(bytes, 0),
      recent(bytes, 0),
      terms(chunks.size() * 256),
      lastPower(Power(bytes % chunkSize ? bytes % chunkSize : chunkSize)),
      fullPower(Power(chunkSize)) {}

void FrameHasher::Keep(size_t k, const unsigned char* bytes, size_t n) {
    std::memcpy(&kept[k * chunkSize], bytes, n);
    chunks[k] = Chunk{};
}

void FrameHasher::MakeAllTerms(size_t k, const unsigned char* bytes, size_t n) {
    // Eight runs at a time, each in a variable of its own, so the multiplies
    // of one byte overlap instead of waiting on each other (as an array the
    // compiler keeps them in memory, three times slower).
    uint64_t* out = &terms[k * 256];
    for (uint64_t l = 0; l < 256; l += 8) {
        uint64_t h0 = l, h1 = l + 1, h2 = l + 2, h3 = l + 3, h4 = l + 4, h5 = l + 5, h6 = l + 6, h7 = l + 7;
        for (size_t i = 0; i < n; ++i) {
            uint64_t b = bytes[i];
            h0 = (h0 ^ b) * prime;
            h1 = (h1 ^ b) * prime;
            h2 = (h2 ^ b) * prime;
            h3 = (h3 ^ b) * prime;
            h4 = (h4 ^ b) * prime;
            h5 = (h5 ^ b) * prime;
            h6 = (h6 ^ b) * prime;
            h7 = (h7 ^ b) * prime;
        }
        uint64_t h[8] = {h0, h1, h2, h3, h4, h5, h6, h7};
        std::memcpy(out + l, h, sizeof h);
    }
    for (uint64_t& w : chunks[k].known) w = ~uint64_t{0};
}

uint64_t FrameHasher::Hash(const unsigned char* data) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (size_t k = 0, at = 0; at < size; ++k, at += chunkSize) {
        size_t n = size - at < chunkSize ? size - at : chunkSize;
        const unsigned char* bytes = data + at;
        Chunk& c = chunks[k];
        unsigned low = static_cast<unsigned>(h & 0xFF);
        uint64_t bit = uint64_t{1} << (low % 64);
        uint64_t term;
        // The kept content starts as zeros with no terms made, so nothing is
        // reused before it was made from the same bytes.
        if (std::memcmp(bytes, &kept[at], n) == 0) {
            c.repeats = 0;
            if (!(c.known[low / 64] & bit)) {
                if (++c.misses >= missesBeforeAll) {
                    MakeAllTerms(k, bytes, n);
                } else {
                    terms[k * 256 + low] = Fnv1a(bytes, n, low);
                    c.known[low / 64] |= bit;
                }
            }
            term = terms[k * 256 + low];
        } else {
            term = Fnv1a(bytes, n, low);
            if (std::memcmp(bytes, &recent[at], n) == 0) {
                ++c.repeats;
            } else {
                std::memcpy(&recent[at], bytes, n);
                c.repeats = 1;
            }
            if (c.repeats >= repeatsToKeep) {
                Keep(k, bytes, n);
                terms[k * 256 + low] = term;
                c.known[low / 64] |= bit;
            }
        }
        h = (h - low) * (n == chunkSize ? fullPower : lastPower) + term;
    }
    return h;
}
