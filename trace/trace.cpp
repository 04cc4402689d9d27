// The per-frame trace: the game's variables by name, one JSON object a line.
#include "trace.h"

#include <bit>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "game/flow/variables.h"
#include "frame_hash.h"
#include "device/device.h"
#include "number.h"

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

// The display hash costs as much as the frame hash, so it is made only when
// the display changed: a frame that was not copied leaves the last hash in
// force, and a copy onto the plain layout (pitches 2 and 480) in this very
// frame puts the back buffer's own bytes in the same order. (With hashes on
// some frames only, the last copy can be of a frame that was not hashed,
// while this frame's back buffer never reached the display.)
namespace {

struct DisplayHashCache {
    bool valid = false;
    bool lineFb = false;  // hash is the number of the hashed line whose fb it is, not yet made
    uint64_t hash = 0;
    uint64_t copy = 0;  // the copy it was made after
} displayCache;

// The display's copies when the last line was written, and that line's frame.
struct LastLine {
    bool written = false;
    uint32_t frame = 0;
    uint64_t copies = 0;
} lastLine;

uint64_t hashedLines = 0;

void DisplayOf(TraceLineStart& line, uint32_t frame) {
    if (displayProps.cBPP != 16 || !device::DisplayWritten()) return;
    uint64_t copy = device::DisplayCopies();
    if (!displayCache.valid || copy != displayCache.copy) {
        bool thisFrame = lastLine.written && lastLine.frame + 1 == frame && copy == lastLine.copies + 1;
        bool plain = displayProps.cbxPitch == 2 && displayProps.cbyPitch == 480 && thisFrame;
        displayCache = plain ? DisplayHashCache{true, true, line.hashedLine, copy}
                             : DisplayHashCache{true, false, DisplayPixelHash(), copy};
    }
    line.display = displayCache.lineFb ? TraceLineStart::LineFb : TraceLineStart::Hash;
    line.displayValue = displayCache.hash;
}

}  // namespace

uint64_t DisplayPixelHash() { return HashPixels(device::DisplayPixel); }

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
    // Written last, by FinishTraceLine: fb may be made after the frame.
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

TraceLineStart StartTraceLine(uint32_t frame, DWORD tick, bool hashes) {
    Writer w;
    Frame f{frame, tick};
    for (size_t k = 0; k + 2 < keyCount; ++k) order[k].write(w, f, order[k].name);
    TraceLineStart line;
    line.text = std::move(w.s);
    if (hashes) {
        line.hashedLine = ++hashedLines;
        DisplayOf(line, frame);
    }
    lastLine = {true, frame, device::DisplayCopies()};
    return line;
}

std::string FinishTraceLine(TraceLineStart&& line, uint64_t fb, uint64_t displayFb) {
    // A display that waited for this line's fb now has it.
    if (line.hashedLine && displayCache.lineFb && displayCache.hash == line.hashedLine)
        displayCache = {true, false, fb, displayCache.copy};
    Writer w;
    w.s = std::move(line.text);
    if (!line.hashedLine) {
        w.Null("fb");
        w.Null("display");
    } else {
        w.Hash("fb", fb);
        if (line.display == TraceLineStart::Null)
            w.Null("display");
        else
            w.Hash("display", line.display == TraceLineStart::Hash ? line.displayValue : displayFb);
    }
    w.s += '}';
    return std::move(w.s);
}

// Pixels are two bytes little-endian, row 0 first: the buffer as it lies in memory.
std::string TraceLine(uint32_t frame, DWORD tick, bool hashes) {
    TraceLineStart line = StartTraceLine(frame, tick, hashes);
    uint64_t fb = 0;
    if (line.hashedLine) {
        // Made on the first hashed frame: about 11 MB of kept contents and their terms (5 MB in the page).
        static FrameHasher hasher(sizeof backBuffer);
        fb = hasher.Hash(reinterpret_cast<const unsigned char*>(backBuffer));
    }
    // A display of a line's fb is this line's: earlier ones were made.
    return FinishTraceLine(std::move(line), fb, fb);
}
