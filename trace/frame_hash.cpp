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
// back; 4096 pieces (8.6 MB) are those of a picture's rows, which differ a
// lot across a row (bricks, walls, the score), and those the ball and the
// paddle cross. The page has 16 MB in all, game included, so its traced
// sessions keep a quarter of the pieces (2.2 MB), and hash a little slower.
constexpr size_t rowEntries = 1024;
#ifdef __EMSCRIPTEN__
constexpr size_t pieceEntries = 1024;
#else
constexpr size_t pieceEntries = 4096;
#endif
constexpr size_t ways = 4;  // a content goes in one set of this many entries
// After this many terms of a piece made one at a time, all 256 are made at
// once, which costs about as much as that many made one at a time (the 256
// runs do not wait on each other as one run's steps do), so neither way costs
// more than twice the better one. A row makes all its terms from its pieces'
// tables (256 lookups a piece, making theirs if need be), so a row that stays
// soon costs one lookup whatever byte enters it.
constexpr int pieceMissesBeforeAll = 32;
constexpr int rowMissesBeforeAll = 8;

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

// Carries 256 runs, one per low byte, across a chunk of the given power
// whose terms are t.
void Compose(uint64_t* h, uint64_t power, const uint64_t* t) {
    for (unsigned l = 0; l < 256; ++l) {
        uint64_t low = h[l] & 0xFF;
        h[l] = (h[l] - low) * power + t[low];
    }
}

}  // namespace

FrameHasher::Table::Table(size_t chunkBytes, size_t count, int missesBeforeAllTerms)
    : chunk(chunkBytes),
      missesBeforeAll(missesBeforeAllTerms),
      entries(count),
      contents(count * chunkBytes),
      terms(count * 256) {}

bool FrameHasher::Table::Holds(int e, const unsigned char* bytes, size_t n) const {
    return entries[static_cast<size_t>(e)].length == n &&
           std::memcmp(&contents[static_cast<size_t>(e) * chunk], bytes, n) == 0;
}

int FrameHasher::Table::Find(uint64_t key, const unsigned char* bytes, size_t n) const {
    size_t set = (key % (entries.size() / ways)) * ways;
    for (size_t e = set; e < set + ways; ++e)
        if (entries[e].key == key && Holds(static_cast<int>(e), bytes, n)) return static_cast<int>(e);
    return -1;
}

int FrameHasher::Table::Insert(uint64_t key, const unsigned char* bytes, size_t n, uint32_t now) {
    size_t set = (key % (entries.size() / ways)) * ways;
    size_t e = set;
    // The entry of the set used longest ago; a place that still points at it
    // sees its generation change, or compares the bytes before using it.
    for (size_t i = set + 1; i < set + ways; ++i)
        if (entries[i].lastCall < entries[e].lastCall) e = i;
    Entry& entry = entries[e];
    uint32_t generation = entry.generation + 1;
    entry = Entry{};
    entry.key = key;
    entry.length = static_cast<uint32_t>(n);
    entry.lastCall = now;
    entry.generation = generation;
    std::memcpy(&contents[e * chunk], bytes, n);
    return static_cast<int>(e);
}

int FrameHasher::Table::Place(const unsigned char* bytes, size_t n, uint32_t now) {
    uint64_t key = Key(bytes, n);
    int e = Find(key, bytes, n);
    if (e < 0) e = Insert(key, bytes, n, now);
    Touch(e, now);
    return e;
}

void FrameHasher::Table::MakeAllTerms(int e, const unsigned char* bytes, size_t n) {
    // Eight runs at a time, each in a variable of its own, so the multiplies
    // of one byte overlap instead of waiting on each other (as an array the
    // compiler keeps them in memory, three times slower).
    uint64_t* out = TermsOf(e);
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
    entries[static_cast<size_t>(e)].full = true;
}

template <class Single, class All>
uint64_t FrameHasher::Table::Term(int e, const unsigned char* bytes, size_t n, unsigned low, Single single, All all) {
    Entry& entry = entries[static_cast<size_t>(e)];
    uint64_t* t = TermsOf(e);
    if (entry.full) return t[low];
    uint64_t bit = uint64_t{1} << (low % 64);
    if (entry.known[low / 64] & bit) return t[low];
    if (missesBeforeAll > 0 && ++entry.misses >= missesBeforeAll) {
        all(e, bytes, n);
        entry.full = true;
    } else {
        t[low] = single(bytes, n, low);
        entry.known[low / 64] |= bit;
    }
    return t[low];
}

const uint64_t* FrameHasher::Table::AllTerms(int e, const unsigned char* bytes, size_t n) {
    if (!entries[static_cast<size_t>(e)].full) MakeAllTerms(e, bytes, n);
    return TermsOf(e);
}

FrameHasher::FrameHasher(size_t bytes)
    : size(bytes),
      rows(rowSize, rowEntries, rowMissesBeforeAll),
      pieces(pieceSize, pieceEntries, pieceMissesBeforeAll),
      shadow(bytes),
      rowHeld((bytes + rowSize - 1) / rowSize),
      pieceHeld(rowHeld.size() * piecesPerRow, -1),
      lastPower(Power(bytes % rowSize ? bytes % rowSize : rowSize)),
      fullPower(Power(rowSize)),
      piecePower(Power(pieceSize)) {}

// The entry of a piece's bytes: most places hold what they held when their
// row was last made; the others look their content up by key.
int FrameHasher::PieceEntry(const unsigned char* bytes, size_t n, size_t place) {
    int e = pieceHeld[place];
    if (e >= 0 && pieces.Holds(e, bytes, n)) {
        pieces.Touch(e, call);
    } else {
        e = pieces.Place(bytes, n, call);
        pieceHeld[place] = e;
    }
    return e;
}

// A row's term from its pieces', the way Hash makes the picture's from the rows'.
uint64_t FrameHasher::RowTerm(const unsigned char* bytes, size_t n, unsigned low, size_t row) {
    uint64_t h = low;
    for (size_t j = 0, at = 0; at < n; ++j, at += pieceSize) {
        size_t m = n - at < pieceSize ? n - at : pieceSize;
        unsigned l = static_cast<unsigned>(h & 0xFF);
        int e = PieceEntry(bytes + at, m, row * piecesPerRow + j);
        uint64_t t = pieces.Term(
            e, bytes + at, m, l, [](const unsigned char* b, size_t k, unsigned s) { return Fnv1a(b, k, s); },
            [this](int entry, const unsigned char* b, size_t k) { pieces.AllTerms(entry, b, k); });
        h = (h - l) * (m == pieceSize ? piecePower : Power(m)) + t;
    }
    return h;
}

// All 256 terms of a row from its pieces' tables: each run goes through the
// pieces as RowTerm's one does, but every step is a lookup.
void FrameHasher::AllRowTerms(uint64_t* out, const unsigned char* bytes, size_t n, size_t row) {
    uint64_t h[256];
    for (unsigned l = 0; l < 256; ++l) h[l] = l;
    for (size_t j = 0, at = 0; at < n; ++j, at += pieceSize) {
        size_t m = n - at < pieceSize ? n - at : pieceSize;
        // Used before the next piece is placed, which may take its entry.
        int e = PieceEntry(bytes + at, m, row * piecesPerRow + j);
        Compose(h, m == pieceSize ? piecePower : Power(m), pieces.AllTerms(e, bytes + at, m));
    }
    std::memcpy(out, h, sizeof h);
}

uint64_t FrameHasher::Hash(const unsigned char* data) {
    ++call;
    uint64_t h = 0xcbf29ce484222325ULL;
    for (size_t k = 0, at = 0; at < size; ++k, at += rowSize) {
        size_t n = size - at < rowSize ? size - at : rowSize;
        const unsigned char* bytes = data + at;
        RowHeld& held = rowHeld[k];
        if (std::memcmp(bytes, &shadow[at], n) != 0) {
            std::memcpy(&shadow[at], bytes, n);
            held.entry = -1;
            held.low = 256;
        }
        unsigned low = static_cast<unsigned>(h & 0xFF);
        if (held.low != low) {
            // The entry still holds the row's bytes if no other content has
            // been given it since.
            if (held.entry < 0 || rows.Generation(held.entry) != held.generation) {
                held.entry = rows.Place(bytes, n, call);
                held.generation = rows.Generation(held.entry);
            } else {
                rows.Touch(held.entry, call);
            }
            held.low = low;
            held.term = rows.Term(
                held.entry, bytes, n, low,
                [this, k](const unsigned char* b, size_t m, unsigned s) { return RowTerm(b, m, s, k); },
                [this, k](int e, const unsigned char* b, size_t m) { AllRowTerms(rows.TermsOf(e), b, m, k); });
        }
        h = (h - low) * (n == rowSize ? fullPower : lastPower) + held.term;
    }
    return h;
}
