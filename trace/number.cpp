// The trace's numbers as text. {fmt} makes the shortest digits (the libc++ of
// Debian's emscripten deletes std::to_chars for double, so the C++ library's
// cannot serve every host); they are only laid out here as std::to_chars lays
// them out, which picks plain or scientific notation by length where {fmt}
// picks by exponent.
#include "number.h"

#include <algorithm>
#include <cmath>

#define FMT_HEADER_ONLY
#include <fmt/format.h>

namespace {

// Shortest digits d1 d2 ... dn (no leading or trailing zero) with the value
// d1.d2...dn x 10^exponent.
struct Shortest {
    char digits[24];
    int count = 0;
    int exponent = 0;
};

// From {fmt}'s shortest text of a finite, nonzero |v|: "0.00012", "340", "1.5e+300".
Shortest Parse(const char* p, const char* end) {
    Shortest s;
    int before = 0;  // the value is 0.digits x 10^before
    bool point = false;
    for (; p != end && *p != 'e'; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        if (!point) ++before;
        if (*p == '0' && s.count == 0) {
            --before;  // 0.0ddd x 10^k is 0.ddd x 10^(k-1)
            continue;
        }
        if (s.count < static_cast<int>(sizeof s.digits)) s.digits[s.count++] = *p;
    }
    while (s.count > 0 && s.digits[s.count - 1] == '0') --s.count;
    int e = 0, sign = 1;  // "e+300", "e-05"
    for (; p != end; ++p) {
        if (*p == '-') sign = -1;
        if (*p >= '0' && *p <= '9') e = e * 10 + (*p - '0');
    }
    s.exponent = before - 1 + sign * e;
    return s;
}

char* Exponent(char* out, int e) {
    *out++ = 'e';
    *out++ = e < 0 ? '-' : '+';
    if (e < 0) e = -e;
    if (e >= 100) *out++ = static_cast<char>('0' + e / 100);
    *out++ = static_cast<char>('0' + e / 10 % 10);
    *out++ = static_cast<char>('0' + e % 10);
    return out;
}

}  // namespace

char* WriteDouble(char* out, double v) {
    char text[40];
    char* end = fmt::format_to_n(text, sizeof text, "{}", v).out;
    if (!std::isfinite(v) || v == 0) return std::copy(text, end, out);  // "inf", "nan", "0", "-0"
    const char* p = text;
    if (*p == '-') *out++ = *p++;
    Shortest s = Parse(p, end);
    const int n = s.count, x = s.exponent;
    const int scientific = n + (n > 1) + 2 + (x >= 100 || x <= -100 ? 3 : 2);
    const int plain = x >= n - 1 ? x + 1 : x >= 0 ? n + 1 : n + 1 - x;
    if (plain > scientific) {
        *out++ = s.digits[0];
        if (n > 1) {
            *out++ = '.';
            out = std::copy(s.digits + 1, s.digits + n, out);
        }
        return Exponent(out, x);
    }
    if (x >= n - 1) {
        // An integer below 10^15 is the digits and zeros; above, the digits
        // may stop short of its exact value, which plain notation writes.
        if (x >= 15) return fmt::format_to(out, "{:.0f}", std::fabs(v));
        out = std::copy(s.digits, s.digits + n, out);
        return std::fill_n(out, x + 1 - n, '0');
    }
    if (x >= 0) {
        out = std::copy(s.digits, s.digits + x + 1, out);
        *out++ = '.';
        return std::copy(s.digits + x + 1, s.digits + n, out);
    }
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -x - 1, '0');
    return std::copy(s.digits, s.digits + n, out);
}

char* WriteHex64(char* out, uint64_t v) { return fmt::format_to(out, "{:016x}", v); }
