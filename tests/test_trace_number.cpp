// The trace's numbers as text: doubles with {fmt}'s shortest digits laid out as
// std::to_chars lays them out, the same on every host.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "trace/number.h"

namespace {

std::string Text(double v) {
    char buf[doubleTextSize];
    return std::string(buf, WriteDouble(buf, v));
}

// What the C++ library of this build writes, where it has the shortest
// floating-point to_chars.
std::string LibraryText(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Reads back as exactly v (the bits, so -0 is not 0).
void ExpectReadsBack(double v, const std::string& text) {
    double back = std::strtod(text.c_str(), nullptr);
    EXPECT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(v)) << text;
}

// Whether a decimal with fewer significant digits than text reads back as v.
bool ShorterReadsBack(double v, const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c == 'e') break;
        if (c >= '0' && c <= '9' && (c != '0' || !digits.empty())) digits += c;
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    for (size_t n = 1; n < digits.size(); ++n) {
        char e[32];
        std::snprintf(e, sizeof e, "%.*e", static_cast<int>(n) - 1, v);  // the nearest n-digit decimal
        if (std::strtod(e, nullptr) == v) return true;
    }
    return false;
}

}  // namespace

// Values the game holds and the awkward corners of the format.
TEST(TraceNumber, TableOfValues) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {-3.0, "-3"},
        {340.0, "340"},
        {100.0, "100"},
        {12300.0, "12300"},
        {123456.0, "123456"},
        {1e6, "1e+06"},          // scientific is shorter
        {1.23e8, "1.23e+08"},
        {1e15, "1e+15"},
        {9007199254740992.0, "9007199254740992"},  // 2^53
        {9007199254740994.0, "9007199254740994"},
        {1152921504606846976.0, "1152921504606846976"},      // 2^60: plain, and exact
        {123456789012345683968.0, "123456789012345683968"},  // exact, not ...680000
        {1180591620717411303424.0, "1180591620717411303424"},  // 2^70: a tie in length goes to plain
        {1e21, "1e+21"},
        {1e22, "1e+22"},
        {1e23, "1e+23"},  // not exact: the shortest reading, not 99999999999999991611392
        {0.1, "0.1"},
        {0.2, "0.2"},
        {0.3, "0.3"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.02, "0.02"},
        {0.02 * 6, "0.12"},
        {0.5, "0.5"},
        {-0.5, "-0.5"},
        {3.5, "3.5"},
        {7.5, "7.5"},
        {-0.3, "-0.3"},
        {0.001, "0.001"},
        {0.0001, "1e-04"},  // scientific is shorter
        {0.00012, "0.00012"},
        {2.5e-5, "2.5e-05"},
        {1.23e-5, "1.23e-05"},
        {1e-7, "1e-07"},
        {1e100, "1e+100"},
        {1.5e300, "1.5e+300"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {-std::numeric_limits<double>::denorm_min(), "-5e-324"},
        {5e-324 * 3, "1.5e-323"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text(c.v), c.text);
        if (!std::isfinite(c.v)) continue;
        ExpectReadsBack(c.v, c.text);
        // An integer in plain notation is exact; everything else is shortest.
        std::string t = c.text;
        bool exactInteger = t.find_first_of(".e") == std::string::npos;
        EXPECT_TRUE(exactInteger || !ShorterReadsBack(c.v, c.text));
    }
}

// The play time's 0.02 steps, and exact halves and tenths over the ranges the
// game's speeds and positions take, read back and are written as the
// library's shortest conversion writes them.
TEST(TraceNumber, StepsMatchTheShortestConversion) {
    double t = 0;
    for (int i = 0; i < 20000; ++i, t += 0.02) {
        std::string s = Text(t);
        ASSERT_EQ(s, LibraryText(t)) << i;
        ExpectReadsBack(t, s);
    }
    for (int i = -4000; i <= 4000; ++i) {
        for (double v : {i / 2.0, i / 10.0, i / 100.0, i * 0.1, i * 1e-3}) ASSERT_EQ(Text(v), LibraryText(v)) << v;
    }
}

// Random bit patterns over every exponent: the same text as the library's
// shortest conversion, which the standard defines as this rule.
TEST(TraceNumber, RandomDoublesMatchTheShortestConversion) {
    std::mt19937_64 random(25);
    for (int i = 0; i < 100000; ++i) {
        double v = std::bit_cast<double>(random());
        if (!std::isfinite(v)) continue;
        std::string s = Text(v);
        ASSERT_EQ(s, LibraryText(v)) << std::bit_cast<uint64_t>(v);
        ASSERT_LT(s.size(), static_cast<size_t>(doubleTextSize));
    }
    // Integers and powers of two, where plain and scientific lengths meet.
    for (int p = -1074; p <= 1023; ++p) {
        double v = std::ldexp(1.0, p);
        for (double w : {v, std::nextafter(v, 0.0), std::nextafter(v, INFINITY)}) {
            if (!std::isfinite(w)) continue;
            ASSERT_EQ(Text(w), LibraryText(w)) << p;
        }
    }
    for (int p = 0; p <= 22; ++p) {
        double v = std::pow(10.0, p);
        for (double w : {v, v - 1, v + 1, std::nextafter(v, 0.0), std::nextafter(v, INFINITY)})
            ASSERT_EQ(Text(w), LibraryText(w)) << p;
    }
}

// Where the decimals that read back as v end: half way to each neighbour,
// and a decimal exactly half way reads back as the even mantissa. So an even
// mantissa's boundaries belong to it (its shortest form may lie on one), an
// odd one's do not, and below a power of two the neighbour is half as far.
// Each row is a double a generator that gets one of these wrong writes
// differently; a short decimal exactly on a boundary lies only among large
// values, where 10^k has enough factors of 2.
TEST(TraceNumber, TheEdgesOfWhatReadsBack) {
    struct Case {
        uint64_t bits;
        const char* text;
        int boundary;  // the text is v's lower (-1) or upper (1) boundary itself; 0: neither
    } cases[] = {
        // Even mantissas whose shortest form is their lower boundary.
        {0x447017f7df96be18, "4.75e+21", -1},
        {0x44703aa9a857e092, "4.79e+21", -1},
        {0x44705d5b7119030c, "4.83e+21", -1},
        // ... and one whose shortest form is its upper boundary.
        {0x4470069efb362cda, "4.73e+21", 1},
        // Their odd neighbours: 4.75e+21 reads back as the even one.
        {0x447017f7df96be17, "4.749999999999999e+21", 0},
        {0x4470069efb362cdb, "4.730000000000001e+21", 0},
        // Powers of two: with the lower gap taken as the upper one, these
        // would lose their last digit and read back as the double below.
        {0x0040000000000000, "1.7800590868057611e-307", 0},
        {0x0050000000000000, "3.5601181736115222e-307", 0},
        {0x0060000000000000, "7.120236347223045e-307", 0},
        {0x0100000000000000, "7.291122019556398e-304", 0},
    };
    for (const Case& c : cases) {
        double v = std::bit_cast<double>(c.bits);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text(v), c.text);
        EXPECT_EQ(Text(v), LibraryText(v));
        ExpectReadsBack(v, c.text);
        EXPECT_FALSE(ShorterReadsBack(v, c.text));
        // The fixture is what it says: the text is exactly half way to the neighbour.
        if (c.boundary != 0 && std::numeric_limits<long double>::digits >= 54) {
            double neighbour = std::nextafter(v, c.boundary < 0 ? 0.0 : INFINITY);
            long double half = (static_cast<long double>(v) + static_cast<long double>(neighbour)) / 2;
            EXPECT_EQ(std::strtold(c.text, nullptr), half);
        }
    }
}

TEST(TraceNumber, Hex64) {
    char buf[16];
    EXPECT_EQ(std::string(buf, WriteHex64(buf, 0)), "0000000000000000");
    EXPECT_EQ(std::string(buf, WriteHex64(buf, 0xcbf29ce484222325ULL)), "cbf29ce484222325");
    EXPECT_EQ(std::string(buf, WriteHex64(buf, ~0ULL)), "ffffffffffffffff");
}
