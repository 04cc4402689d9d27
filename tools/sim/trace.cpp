// The per-frame trace: the game's variables by name, one JSON object a line.
#include <bit>
#include <charconv>
#include <cstdio>
#include <string>

#include "flow/variables.h"
#include "host.h"
#include "sim.h"

namespace {

// Turns the game's global variables into one line of JSON text. TraceLine makes a Writer, appends
// one member per call and closes the brace at the end, so call order is the order of the keys.
// Picture hashes come last: the back buffer is hashed straight from memory, the display pixel by
// pixel or through the displayHashOf hook. Both run through Fnv1a, whose result can be passed back
// in to continue a hash.
struct Writer {
    std::string s = "{";
    void Key(const char* k) {
        // The text starts as "{", so a length above 1 means a member is already there and needs a
        // comma after it.
        if (s.size() > 1) s += ',';
        s += '"';
        s += k;
        s += "\":";
    }
    void Int(const char* k, long long v) {
        Key(k);
        s += std::to_string(v);
    }
    // The shortest text that reads back to the same double.
    void Double(const char* k, double v) {
        Key(k);
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        // to_chars writes no terminating zero, so the end of the number comes from r.ptr.
        s.append(buf, r.ptr);
    }
    // The value goes in unescaped, so it must hold no quote, backslash or control character; the
    // callers here pass only digits and hex text.
    void Str(const char* k, const std::string& v) {
        Key(k);
        s += '"' + v + '"';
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
            s += std::to_string(v[i]);
        }
        s += ']';
    }
    // Written as a string of 16 hex digits, zero-padded, because many JSON readers keep numbers as
    // doubles and would round a 64-bit value above 2^53.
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
            // Low byte first, so 0x1234 is hashed as 34 then 12, the order the same pixel has in
            // little-endian memory.
            unsigned char b[2] = {static_cast<unsigned char>(p & 0xFF), static_cast<unsigned char>(p >> 8)};
            // Passing h back in makes the 76800 two-byte calls equal one hash over 153600 bytes.
            h = Fnv1a(b, 2, h);
        }
    return h;
}

}  // namespace

// Optional replacement for DisplayPixelHash, given the back buffer's hash already made for this
// line; while null, the display is read pixel by pixel.
uint64_t (*displayHashOf)(uint64_t frameHash) = nullptr;

uint64_t DisplayPixelHash() { return HashPixels(host::DisplayPixel); }

// The hash argument is the running state, so a buffer fed in consecutive parts gives the same
// value as in one call, and size 0 returns it unchanged.
uint64_t Fnv1a(const unsigned char* data, size_t size, uint64_t hash) {
    for (size_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string TraceLine(uint32_t frame, DWORD tick, bool hashes) {
    Writer w;
    w.Int("frame", frame);
    w.Int("gameState", gameState);
    w.Int("frameInterval", frameInterval);
    w.Int("tick", tick);
    w.Int("stageCode", stageCode);
    w.Int("tapX", tapX);
    w.Int("tapY", tapY);
    w.Int("stylusMoveX", stylusMoveX);
    w.Int("stylusMoveY", stylusMoveY);
    w.Int("buttonA", buttonA);
    w.Int("ballX", ballX);
    w.Int("ballY", ballY);
    w.Int("ballState", ballState);
    w.Double("ballDirX", ballDirX);
    w.Double("ballDirY", ballDirY);
    w.Double("ballSpeedX", ballSpeedX);
    w.Double("ballSpeedY", ballSpeedY);
    w.Double("speedBoostX", speedBoostX);
    w.Double("speedBoostY", speedBoostY);
    w.Double("ballStepX", ballStepX);
    w.Double("ballStepY", ballStepY);
    w.Int("rampTick", rampTick);
    w.Int("ballResetFlag", ballResetFlag);
    w.Int("ballSkin", ballSkin);
    w.Int("ballSkinChange", ballSkinChange);
    w.Int("paddleCrushed", paddleCrushed);
    w.Double("playTime", playTime);
    w.Int("paddleX", paddleX);
    w.Int("paddleY", paddleY);
    w.Int("paddleSize", paddleSize);
    w.Int("paddleAnim", paddleAnim);
    w.Double("paddleReach", paddleReach);
    w.Int("lives", lives);
    w.Double("deathTimer", deathTimer);
    w.Int("quitDialog", quitDialog);
    w.Int("dialogTick", dialogTick);
    w.Int("dialogCountdown", dialogCountdown);
    w.Int("dialogDigitRow", dialogDigitRow);
    w.Int("stageBannerTick", stageBannerTick);
    w.IntArray("setupWait", setupWait, 10);
    w.Double("creditsY", creditsY);
    w.Int("creditsHold", creditsHold);
    std::string cells;
    // One character per cell keeps character i matched to cell i: 7 becomes '7', while 12 or -1
    // becomes '0'.
    for (int v : bricks) cells += static_cast<char>('0' + (v >= 0 && v <= 9 ? v : 0));
    w.Str("bricks", cells);
    w.Int("hardHitCount", hardHitCount);
    w.Int("bricksBroken", bricksBroken);
    w.Int("ballMode", ballMode);
    w.Double("wallOffset", wallOffset);
    w.Double("wallSpeed", wallSpeed);
    w.Int("wallFrozen", wallFrozen);
    w.Int("freezeTicks", freezeTicks);
    w.IntArray("itemX", itemX, 5);
    w.IntArray("itemY", itemY, 5);
    // Joined as text, so leading zeros stay: digits 0, 0, 1, 2, 5 give "00125".
    w.Str("score", std::to_string(scoreDigit0) + std::to_string(scoreDigit1) + std::to_string(scoreDigit2) +
                       std::to_string(scoreDigit3) + std::to_string(scoreDigit4));
    w.Int("bonusCounter", bonusCounter);
    w.Int("livesIconOffset", livesIconOffset);
    w.Int("savedStageCode", savedStageCode);
    w.Int("savedValue2", savedValue2);
    w.Int("playerValue", playerValue);
    w.Double("itemFallSpeed", itemFallSpeed);
    w.Double("wallSpeedBase", wallSpeedBase);
    w.Int("speedRampFrames", speedRampFrames);
    w.Int("ballMaxSpeed", ballMaxSpeed);
    w.Int("hardBrickHits", hardBrickHits);
    if (hashes) {
        // Pixels are two bytes little-endian, row 0 first: the buffer as it lies in memory.
        uint64_t frameHash = Fnv1a(reinterpret_cast<const unsigned char*>(backBuffer), sizeof backBuffer);
        w.Hash("fb", frameHash);
        // Other depths, or a display not yet written, give null rather than a hash.
        if (displayProps.cBPP == 16 && host::DisplayWritten())
            w.Hash("display", displayHashOf ? displayHashOf(frameHash) : DisplayPixelHash());
        else
            w.Null("display");
    } else {
        // The keys are written even without hashes, so each line has the same set of keys.
        w.Null("fb");
        w.Null("display");
    }
    w.s += '}';
    return w.s;
}
