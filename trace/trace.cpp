// The per-frame trace: the game's variables by name, one JSON object a line.
#include "trace.h"

#include <bit>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "game/flow/variables.h"
#include "device/device.h"
#include "number.h"

#define XXH_INLINE_ALL  // the header alone, so every toolchain builds it
#include <xxhash.h>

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
    // The same text on every host: see number.h.
    void Double(const char* k, double v) {
        Key(k);
        char buf[doubleTextSize];
        s.append(buf, WriteDouble(buf, v));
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
        Key(k);
        char buf[18] = {'"'};
        char* end = WriteHex64(buf + 1, h);
        *end++ = '"';
        s.append(buf, end);
    }
};

static_assert(std::endian::native == std::endian::little, "picture hashes read pixels as they lie in memory");

// The display's pixels, portrait row by row, laid out as the back buffer is.
uint64_t HashPixels(uint16_t (*pixel)(int, int)) {
    static uint16_t pixels[320 * 240];
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) pixels[y * 240 + x] = pixel(x, y);
    return PictureHash(pixels, sizeof pixels);
}

// The display hash reads its pixels one by one, dearer than the frame hash,
// so it is made only when the display changed: a frame that was not copied leaves the last hash in
// force, and a copy onto the plain layout (pitches 2 and 480) in this very
// frame puts the back buffer's own bytes in the same order, so its hash is
// fb. (With hashes on some frames only, the last copy can be of a frame that
// was not hashed, while this frame's back buffer never reached the display.)
struct DisplayHash {
    bool valid = false;
    uint64_t hash = 0;
    uint64_t copy = 0;  // the copy it was made after
} displayHash;

// The display's copies when the last line was written, and that line's frame.
struct LastLine {
    bool written = false;
    uint32_t frame = 0;
    uint64_t copies = 0;
} lastLine;

void WriteDisplay(Writer& w, uint32_t frame, uint64_t fb) {
    if (displayProps.cBPP != 16 || !device::DisplayWritten()) {
        w.Null("display");
        return;
    }
    uint64_t copy = device::DisplayCopies();
    if (!displayHash.valid || copy != displayHash.copy) {
        bool thisFrame = lastLine.written && lastLine.frame + 1 == frame && copy == lastLine.copies + 1;
        bool plain = displayProps.cbxPitch == 2 && displayProps.cbyPitch == 480 && thisFrame;
        displayHash = {true, plain ? fb : DisplayPixelHash(), copy};
    }
    w.Hash("display", displayHash.hash);
}

}  // namespace

#if defined(BRICKPLAY_AVX2) && defined(__x86_64__)
uint64_t PictureHashAvx2(const void* data, size_t size);  // picture_hash_avx2.cpp

uint64_t PictureHash(const void* data, size_t size) {
    // Chosen once: AVX2 halves the hash's time, a third of a frame's without it.
    static uint64_t (*const hash)(const void*, size_t) = __builtin_cpu_supports("avx2") ? PictureHashAvx2 : XXH3_64bits;
    return hash(data, size);
}
#else
uint64_t PictureHash(const void* data, size_t size) { return XXH3_64bits(data, size); }
#endif

uint64_t DisplayPixelHash() { return HashPixels(device::DisplayPixel); }

namespace {

// What one frame's line is made from.
struct Frame {
    uint32_t frame;
    DWORD tick;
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
struct Key {
    const char* name;
    Write write;
};

// The trace line's keys in their order, the one list of them: variables of
// the game's index by name, and the frame's own keys with their writers.
#define TRACE_VARIABLE(N) {#N, WriteVariable<N>}
constexpr Key order[] = {
    {"frame", WriteFrame},
    TRACE_VARIABLE(gameState),
    TRACE_VARIABLE(frameInterval),
    {"tick", WriteTick},
    TRACE_VARIABLE(stageCode),
    TRACE_VARIABLE(tapX),
    TRACE_VARIABLE(tapY),
    TRACE_VARIABLE(stylusMoveX),
    TRACE_VARIABLE(stylusMoveY),
    TRACE_VARIABLE(buttonA),
    TRACE_VARIABLE(ballX),
    TRACE_VARIABLE(ballY),
    TRACE_VARIABLE(ballState),
    TRACE_VARIABLE(ballDirX),
    TRACE_VARIABLE(ballDirY),
    TRACE_VARIABLE(ballSpeedX),
    TRACE_VARIABLE(ballSpeedY),
    TRACE_VARIABLE(speedBoostX),
    TRACE_VARIABLE(speedBoostY),
    TRACE_VARIABLE(ballStepX),
    TRACE_VARIABLE(ballStepY),
    TRACE_VARIABLE(rampTick),
    TRACE_VARIABLE(ballResetFlag),
    TRACE_VARIABLE(ballSkin),
    TRACE_VARIABLE(ballSkinChange),
    TRACE_VARIABLE(paddleCrushed),
    TRACE_VARIABLE(playTime),
    TRACE_VARIABLE(paddleX),
    TRACE_VARIABLE(paddleY),
    TRACE_VARIABLE(paddleSize),
    TRACE_VARIABLE(paddleAnim),
    TRACE_VARIABLE(paddleReach),
    TRACE_VARIABLE(lives),
    TRACE_VARIABLE(deathTimer),
    TRACE_VARIABLE(quitDialog),
    TRACE_VARIABLE(dialogTick),
    TRACE_VARIABLE(dialogCountdown),
    TRACE_VARIABLE(dialogDigitRow),
    TRACE_VARIABLE(stageBannerTick),
    TRACE_VARIABLE(setupWait),
    TRACE_VARIABLE(creditsY),
    TRACE_VARIABLE(creditsHold),
    {"bricks", WriteBricks},
    TRACE_VARIABLE(hardHitCount),
    TRACE_VARIABLE(bricksBroken),
    TRACE_VARIABLE(ballMode),
    TRACE_VARIABLE(wallOffset),
    TRACE_VARIABLE(wallSpeed),
    TRACE_VARIABLE(wallFrozen),
    TRACE_VARIABLE(freezeTicks),
    TRACE_VARIABLE(itemX),
    TRACE_VARIABLE(itemY),
    {"score", WriteScore},
    TRACE_VARIABLE(bonusCounter),
    TRACE_VARIABLE(livesIconOffset),
    TRACE_VARIABLE(savedStageCode),
    TRACE_VARIABLE(savedValue2),
    TRACE_VARIABLE(playerValue),
    TRACE_VARIABLE(itemFallSpeed),
    TRACE_VARIABLE(wallSpeedBase),
    TRACE_VARIABLE(speedRampFrames),
    TRACE_VARIABLE(ballMaxSpeed),
    TRACE_VARIABLE(hardBrickHits),
    // Written last, by TraceLine itself.
    {"fb", nullptr},
    {"display", nullptr},
};
#undef TRACE_VARIABLE

constexpr bool NamesAreDistinct() {
    for (const Key& a : order)
        for (const Key& b : order)
            if (&a != &b && std::string_view(a.name) == b.name) return false;
    return true;
}
static_assert(NamesAreDistinct(), "every key appears once in the trace line");
constexpr size_t keyCount = sizeof order / sizeof order[0];
static_assert(std::string_view(order[keyCount - 2].name) == "fb" && std::string_view(order[keyCount - 1].name) == "display",
              "fb and display end the line");

}  // namespace

std::vector<std::string> TraceKeys() {
    std::vector<std::string> names;
    for (const Key& k : order) names.emplace_back(k.name);
    return names;
}

// Pixels are two bytes little-endian, row 0 first: the buffer as it lies in memory.
std::string TraceLine(uint32_t frame, DWORD tick, bool hashes) {
    Writer w;
    Frame f{frame, tick};
    for (size_t k = 0; k + 2 < keyCount; ++k) order[k].write(w, f, order[k].name);
    if (hashes) {
        uint64_t fb = PictureHash(backBuffer, sizeof backBuffer);
        w.Hash("fb", fb);
        WriteDisplay(w, frame, fb);
    } else {
        w.Null("fb");
        w.Null("display");
    }
    lastLine = {true, frame, device::DisplayCopies()};
    w.s += '}';
    return std::move(w.s);
}
