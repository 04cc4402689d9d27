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
// The buffer is cut into rows. A row that holds what it held in the last call
// and meets the same low byte has the same term. Otherwise its terms are kept
// by content, not by place: when the picture scrolls, a row's content is one
// that another row held before, and its terms serve wherever it lands. A row
// whose term is not kept is made from its pieces' terms, kept the same way,
// so a row the ball crosses costs its changed pieces only.
class FrameHasher {
public:
    explicit FrameHasher(size_t size);
    // Fnv1a(data, size): data holds the size given at construction.
    uint64_t Hash(const unsigned char* data);

private:
    // Contents of chunks of one size, each with the terms made for it, in a
    // fixed number of entries.
    class Table {
    public:
        // missesBeforeAll: after this many terms made one at a time, all 256
        // are made at once (0: never).
        Table(size_t chunk, size_t entries, int missesBeforeAll);
        // The entry holding the n <= chunk bytes, found by their key or made
        // (taking the entry of its set used longest ago).
        int Place(const unsigned char* bytes, size_t n, uint32_t now);
        bool Holds(int e, const unsigned char* bytes, size_t n) const;
        // Changes each time the entry is given another content.
        uint32_t Generation(int e) const { return entries[static_cast<size_t>(e)].generation; }
        void Touch(int e, uint32_t now) { entries[static_cast<size_t>(e)].lastCall = now; }
        // T(low) of entry e, which holds the n bytes: single(bytes, n, low)
        // makes one term, all(e, bytes, n) fills TermsOf(e) with all 256.
        template <class Single, class All>
        uint64_t Term(int e, const unsigned char* bytes, size_t n, unsigned low, Single single, All all);
        // All 256 terms of entry e, made if they are not yet.
        const uint64_t* AllTerms(int e, const unsigned char* bytes, size_t n);
        uint64_t* TermsOf(int e) { return &terms[static_cast<size_t>(e) * 256]; }

    private:
        struct Entry {
            uint64_t key = 0;        // the content's quick key, to find it
            uint64_t known[4] = {};  // bit l: T(l) is made
            uint32_t length = 0;     // 0: empty
            uint32_t lastCall = 0;   // for choosing which entry of a set to reuse
            uint32_t generation = 0;
            int misses = 0;     // terms made one at a time
            bool full = false;  // all 256 terms are made
        };
        int Find(uint64_t key, const unsigned char* bytes, size_t n) const;
        int Insert(uint64_t key, const unsigned char* bytes, size_t n, uint32_t now);
        void MakeAllTerms(int e, const unsigned char* bytes, size_t n);

        size_t chunk;
        int missesBeforeAll;
        std::vector<Entry> entries;
        std::vector<unsigned char> contents;  // entry e's content at [e * chunk]
        std::vector<uint64_t> terms;          // entry e's T(l) at [e * 256 + l]
    };
    // What a row's place held in the last call: the entry of its content
    // (valid while the entry keeps that generation), the low byte it met
    // and the term it gave.
    struct RowHeld {
        int entry = -1;
        uint32_t generation = 0;
        unsigned low = 256;  // none yet
        uint64_t term = 0;
    };
    int PieceEntry(const unsigned char* bytes, size_t n, size_t place);
    uint64_t RowTerm(const unsigned char* bytes, size_t n, unsigned low, size_t row);
    void AllRowTerms(uint64_t* out, const unsigned char* bytes, size_t n, size_t row);

    size_t size;
    uint32_t call = 0;
    Table rows, pieces;
    std::vector<unsigned char> shadow;  // the buffer as the last call saw it
    std::vector<RowHeld> rowHeld;
    std::vector<int> pieceHeld;     // the entry each piece's place held when its row was last made, or -1
    uint64_t lastPower, fullPower;  // p^n for the last row and for every other
    uint64_t piecePower;            // p^n for a whole piece
};
