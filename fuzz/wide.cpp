// The wide-character routines against the C library's narrow ones on the
// same text (each byte one character): length, case-blind comparison,
// "%d" formatting and "%d %d" scanning. The one intended difference: a
// number that does not fit in 32 bits is unreadable rather than wrapped.
#include <strings.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz.h"
#include "device/platform.h"

namespace {

std::u16string Widen(const std::string& s) {
    std::u16string w;
    for (unsigned char c : s) w += static_cast<char16_t>(c);
    return w;
}

int Sign(long v) { return (v > 0) - (v < 0); }

int32_t Get32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9) return 0;
    // Formatting: two numbers from the input in one of a few formats.
    int a = Get32(data), b = Get32(data + 4);
    static const char* const formats[] = {"%d %d", "%d", "%%%d:%d%%", "x%dy%d "};
    const char* format = formats[data[8] % 4];
    char narrow[64];
    std::snprintf(narrow, sizeof narrow, format, a, b);
    WCHAR wide[64];
    std::u16string wideFormat = Widen(format);
    int n = swprintf(wide, wideFormat.c_str(), a, b);
    FUZZ_CHECK(std::u16string(wide) == Widen(narrow), std::string("swprintf with ") + format + " gives " + narrow);
    FUZZ_CHECK(n == static_cast<int>(std::strlen(narrow)), "swprintf's count");

    // The rest is text, up to its first zero byte, cut in two for the comparison.
    std::string rest(reinterpret_cast<const char*>(data + 9), size - 9);
    rest = rest.substr(0, rest.find('\0'));
    std::u16string text = Widen(rest);
    FUZZ_CHECK(wcslen(text.c_str()) == rest.size(), "wcslen");
    std::string left = rest.substr(0, rest.size() / 2), right = rest.substr(rest.size() / 2);
    FUZZ_CHECK(Sign(_wcsicmp(Widen(left).c_str(), Widen(right).c_str())) == Sign(strcasecmp(left.c_str(), right.c_str())),
               "_wcsicmp of '" + left + "' and '" + right + "'");
    FUZZ_CHECK(_wcsicmp(text.c_str(), text.c_str()) == 0, "a text equals itself");

    // Scanning: the C library's %ld, one number at a time, taken only when it fits.
    int expected[2] = {11, 22}, got[2] = {11, 22};
    const char* p = rest.c_str();
    for (int& e : expected) {
        long v;
        int used = 0;
        if (std::sscanf(p, "%ld%n", &v, &used) != 1 || v < INT_MIN || v > INT_MAX) break;
        e = static_cast<int>(v);
        p += used;
    }
    swscanf(text.c_str(), u"%d %d", &got[0], &got[1]);
    FUZZ_CHECK(got[0] == expected[0] && got[1] == expected[1], "swscanf of '" + rest + "'");
    return 0;
}
