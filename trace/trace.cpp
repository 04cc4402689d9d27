// The per-frame trace: the game's variables by name, one JSON object a line.
#include "trace.h"

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "flow/variables.h"

namespace {

struct Writer {
    std::string s = "{";
    Writer() { s.reserve(2048); }  // a whole line without growing
    void Key(const char* k) {
        if (s.size() > 1) s += ',';
        s += '"';
        s += k;
        s += "\":";
    }
    void Number(long long v) {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        s.append(buf, r.ptr);
    }
    void Int(const char* k, long long v) {
        Key(k);
        Number(v);
    }
    // The shortest text that reads back to the same double.
    void Double(const char* k, double v) {
        Key(k);
        char buf[32];
#ifdef __EMSCRIPTEN__
        // That C++ library has no floating-point to_chars: the fewest digits
        // that read back to the same double, which is what to_chars gives.
        int n = 0;
        for (int digits = 1; digits <= 17; ++digits) {
            n = std::snprintf(buf, sizeof buf, "%.*g", digits, v);
            if (std::strtod(buf, nullptr) == v) break;
        }
        s.append(buf, static_cast<size_t>(n));
#else
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        s.append(buf, r.ptr);
#endif
    }
    void Str(const char* k, const std::string& v) {
        Key(k);
        s += '"';
        s += v;
        s += '"';
    }
    void Null(const char* k) {
        Key(k);
        s += "null";
    }
    void IntArray(const char* k, const int* v, int n) {
        Key(k);
        s += '[';
        for (int i = 0; i < n; ++i) {
            if (i) s += ',';
            Number(v[i]);
        }
        s += ']';
    }
    void Hash(const char* k, uint64_t h) {
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
        Str(k, buf);
    }
};

static_assert(std::endian::native == std::endian::little, "the frame hash reads pixels as they lie in memory");

uint64_t HashPixels(uint16_t (*pixel)(int, int)) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) {
            uint16_t p = pixel(x, y);
            unsigned char b[2] = {static_cast<unsigned char>(p & 0xFF), static_cast<unsigned char>(p >> 8)};
            h = Fnv1a(b, 2, h);
        }
    return h;
}

}  // namespace

uint64_t (*displayHashOf)(uint64_t frameHash) = nullptr;

uint64_t DisplayPixelHash() { return HashPixels(TraceDisplayPixel); }

uint64_t Fnv1a(const unsigned char* data, size_t size, uint64_t hash) {
    for (size_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

namespace {

// What one frame's line is made from.
struct Frame {
    uint32_t frame;
    DWORD tick;
    bool hashes;
    uint64_t frameHash = 0;  // fb's, for display
};

// A variable of the index written by its type.
void Value(Writer& w, const char* k, int v) { w.Int(k, v); }
void Value(Writer& w, const char* k, DWORD v) { w.Int(k, v); }
void Value(Writer& w, const char* k, double v) { w.Double(k, v); }
template <int N>
void Value(Writer& w, const char* k, const int (&v)[N]) {
    w.IntArray(k, v, N);
}

using Write = void (*)(Writer&, Frame&, const char* key);

template <auto& Variable>
void WriteVariable(Writer& w, Frame&, const char* key) {
    Value(w, key, Variable);
}

// The writer of a traced variable; variables at place 0 are not traced and
// need no writer for their type.
template <int Place, auto& Variable>
constexpr Write VariableWriter() {
    if constexpr (Place == 0)
        return nullptr;
    else
        return WriteVariable<Variable>;
}

// The keys that are not one variable of the index.
void WriteFrame(Writer& w, Frame& f, const char* key) { w.Int(key, f.frame); }
void WriteTick(Writer& w, Frame& f, const char* key) { w.Int(key, f.tick); }
// The grid as a string of its 80 cell digits.
void WriteBricks(Writer& w, Frame&, const char* key) {
    std::string cells;
    for (int v : bricks) cells += static_cast<char>('0' + (v >= 0 && v <= 9 ? v : 0));
    w.Str(key, cells);
}
// The five digits as the HUD shows them.
void WriteScore(Writer& w, Frame&, const char* key) {
    w.Str(key, std::to_string(scoreDigit0) + std::to_string(scoreDigit1) + std::to_string(scoreDigit2) +
                   std::to_string(scoreDigit3) + std::to_string(scoreDigit4));
}
// Pixels are two bytes little-endian, row 0 first: the buffer as it lies in memory.
void WriteFrameHash(Writer& w, Frame& f, const char* key) {
    if (!f.hashes) return w.Null(key);
    f.frameHash = Fnv1a(reinterpret_cast<const unsigned char*>(backBuffer), sizeof backBuffer);
    w.Hash(key, f.frameHash);
}
void WriteDisplayHash(Writer& w, Frame& f, const char* key) {
    if (!f.hashes || displayProps.cBPP != 16 || !TraceDisplayWritten()) return w.Null(key);
    w.Hash(key, displayHashOf ? displayHashOf(f.frameHash) : DisplayPixelHash());
}

struct Key {
    int place;  // from 1; 0: not in the trace
    const char* name;
    Write write;
};

// Every variable of the three parts of the index, then the keys of the frame itself.
constexpr Key keys[] = {
#define GAME_VAR(T, N, V, K) {K, #N, VariableWriter<K, N>()},
#define GAME_ARRAY(T, N, C, K) {K, #N, VariableWriter<K, N>()},
#define GAME_CONST(T, N, V)
#include "shell/variables.inc"
#include "graphics/variables.inc"
#include "flow/variables.inc"
#undef GAME_VAR
#undef GAME_ARRAY
#undef GAME_CONST
    {1, "frame", WriteFrame},
    {4, "tick", WriteTick},
    {43, "bricks", WriteBricks},
    {53, "score", WriteScore},
    {64, "fb", WriteFrameHash},
    {65, "display", WriteDisplayHash},
};

constexpr int KeyCount() {
    int n = 0;
    for (const Key& k : keys) n += k.place != 0;
    return n;
}

// The places are 1 to the number of traced keys, each taken once.
constexpr bool PlacesAreDistinctAndDense() {
    for (int place = 1; place <= KeyCount(); ++place) {
        int found = 0;
        for (const Key& k : keys) found += k.place == place;
        if (found != 1) return false;
    }
    return true;
}
static_assert(PlacesAreDistinctAndDense(), "every trace key needs its own place, from 1 without gaps");

// The traced keys in their places.
struct Order {
    const Key* at[KeyCount()] = {};
    constexpr Order() {
        for (const Key& k : keys)
            if (k.place != 0) at[k.place - 1] = &k;
    }
};
constexpr Order order;

}  // namespace

std::vector<std::string> TraceKeys() {
    std::vector<std::string> names;
    for (const Key* k : order.at) names.emplace_back(k->name);
    return names;
}

std::string TraceLine(uint32_t frame, DWORD tick, bool hashes) {
    Writer w;
    Frame f{frame, tick, hashes};
    for (const Key* k : order.at) k->write(w, f, k->name);
    w.s += '}';
    return w.s;
}
