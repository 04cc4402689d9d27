// The frame hash: FNV-1a 64 by rows and pieces of rows, the terms of each
// content kept in fixed tables looked up by content.
#include "frame_hash.h"

#include <cstring>

#include "trace.h"

namespace {

constexpr uint64_t prime = 0x100000001b3ULL;
constexpr size_t rowSize = 480;  // one row of the back buffer
constexpr size_t pieceSize = 60;
constexpr size_t piecesPerRow = rowSize / pieceSize;
// Entries hold a content and its 256 terms (about 2.1 KB each): 1024 rows
// (2.6 MB) are a picture's 320 and the contents that scroll away and come
// back; 1024 pieces (2.2 MB) are those of the background that the ball and
// the paddle cross.
constexpr size_t rowEntries = 1024;
constexpr size_t pieceEntries = 1024;
constexpr size_t ways = 4;  // a content goes in one set of this many entries
// After this many terms of a piece made one at a time, all 256 are made at
// once, which costs about as much as that many made one at a time (the 256
// runs do not wait on each other as one run's steps do), so neither way costs
// more than twice the better one. A row's term made from its pieces costs
// little more than looking them up, so rows make theirs one at a time only.
constexpr int pieceMissesBeforeAll = 32;
constexpr int rowMissesBeforeAll = 0;

uint64_t Power(size_t n) {
    uint64_t v = 1;
    for (size_t i = 0; i < n; ++i) v *= prime;
    return v;
}

// A quick key of a chunk's bytes, only to find its entry (which is then
// compared byte for byte): four independent lanes of 8 bytes, so the
// multiplies overlap.
uint64_t Key(const unsigned char* bytes, size_t n) {
    constexpr uint64_t m = 0x9E3779B97F4A7C15ULL;
    uint64_t a = n, b = 1, c = 2, d = 3;
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        uint64_t w[4];
        std::memcpy(w, bytes + i, sizeof w);
        a = (a ^ w[0]) * m;
        b = (b ^ w[1]) * m;
        c = (c ^ w[2]) * m;
        d = (d ^ w[3]) * m;
    }
    for (; i < n; ++i) a = (a ^ bytes[i]) * m;
    uint64_t k = a ^ (b >> 17) ^ (b << 47) ^ (c >> 31) ^ (c << 33) ^ (d >> 43) ^ (d << 21);
    k ^= k >> 29;
    k *= m;
    return k ^ (k >> 32);
}

}  // namespace

FrameHasher::Table::Table(size_t chunkBytes, size_t count, int missesBeforeAllTerms)
    : chunk(chunkBytes),
      missesBeforeAll(missesBeforeAllTerms),
      entries(count),
      contents(count * chunkBytes),
      terms(count * 256) {}

int FrameHasher::Table::Find(uint64_t key, const unsigned char* bytes, size_t n) const {
    size_t set = (key % (entries.size() / ways)) * ways;
    for (size_t e = set; e < set + ways; ++e) {
        const Entry& entry = entries[e];
        if (entry.key == key && entry.length == n && std::memcmp(&contents[e * chunk], bytes, n) == 0)
            return static_cast<int>(e);
    }
    return -1;
}

int FrameHasher::Table::Insert(uint64_t key, const unsigned char* bytes, size_t n, uint32_t call) {
    size_t set = (key % (entries.size() / ways)) * ways;
    size_t e = set;
    // The entry of the set used longest ago; a place that still points at it
    // finds it changed, as it compares the bytes before using it.
    for (size_t i = set + 1; i < set + ways; ++i)
        if (entries[i].lastCall < entries[e].lastCall) e = i;
    Entry& entry = entries[e];
    entry = Entry{};
    entry.key = key;
    entry.length = static_cast<uint32_t>(n);
    entry.lastCall = call;
    std::memcpy(&contents[e * chunk], bytes, n);
    return static_cast<int>(e);
}

void FrameHasher::Table::MakeAllTerms(int e, const unsigned char* bytes, size_t n) {
    // Eight runs at a time, each in a variable of its own, so the multiplies
    // of one byte overlap instead of waiting on each other (as an array the
    // compiler keeps them in memory, three times slower).
    uint64_t* out = &terms[static_cast<size_t>(e) * 256];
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
    for (uint64_t& w : entries[e].known) w = ~uint64_t{0};
}

template <class Single>
uint64_t FrameHasher::Table::Term(const unsigned char* bytes, size_t n, unsigned low, int& hint, uint32_t call,
                                  Single single) {
    // Most places hold what they held in the last call; the others look their
    // content up by key.
    int e = hint;
    if (e < 0 || entries[e].length != n || std::memcmp(&contents[static_cast<size_t>(e) * chunk], bytes, n) != 0) {
        uint64_t key = Key(bytes, n);
        e = Find(key, bytes, n);
        if (e < 0) e = Insert(key, bytes, n, call);
    }
    hint = e;
    Entry& entry = entries[e];
    entry.lastCall = call;
    uint64_t* t = &terms[static_cast<size_t>(e) * 256];
    uint64_t bit = uint64_t{1} << (low % 64);
    if (!(entry.known[low / 64] & bit)) {
        if (missesBeforeAll > 0 && ++entry.misses >= missesBeforeAll) {
            MakeAllTerms(e, bytes, n);
        } else {
            t[low] = single(bytes, n, low);
            entry.known[low / 64] |= bit;
        }
    }
    return t[low];
}

FrameHasher::FrameHasher(size_t bytes)
    : size(bytes),
      rows(rowSize, rowEntries, rowMissesBeforeAll),
      pieces(pieceSize, pieceEntries, pieceMissesBeforeAll),
      rowHeld((bytes + rowSize - 1) / rowSize, -1),
      pieceHeld(rowHeld.size() * piecesPerRow, -1),
      lastPower(Power(bytes % rowSize ? bytes % rowSize : rowSize)),
      fullPower(Power(rowSize)),
      piecePower(Power(pieceSize)) {}

// A row's term from its pieces', the way Hash makes the picture's from the rows'.
uint64_t FrameHasher::RowTerm(const unsigned char* bytes, size_t n, unsigned low, size_t row) {
    uint64_t h = low;
    for (size_t j = 0, at = 0; at < n; ++j, at += pieceSize) {
        size_t m = n - at < pieceSize ? n - at : pieceSize;
        unsigned l = static_cast<unsigned>(h & 0xFF);
        uint64_t t = pieces.Term(bytes + at, m, l, pieceHeld[row * piecesPerRow + j], call,
                                 [](const unsigned char* b, size_t k, unsigned s) { return Fnv1a(b, k, s); });
        h = (h - l) * (m == pieceSize ? piecePower : Power(m)) + t;
    }
    return h;
}

uint64_t FrameHasher::Hash(const unsigned char* data) {
    ++call;
    uint64_t h = 0xcbf29ce484222325ULL;
    for (size_t k = 0, at = 0; at < size; ++k, at += rowSize) {
        size_t n = size - at < rowSize ? size - at : rowSize;
        unsigned low = static_cast<unsigned>(h & 0xFF);
        uint64_t t = rows.Term(data + at, n, low, rowHeld[k], call,
                               [this, k](const unsigned char* b, size_t m, unsigned s) { return RowTerm(b, m, s, k); });
        h = (h - low) * (n == rowSize ? fullPower : lastPower) + t;
    }
    return h;
}
