// The few wide-character text routines the game uses, on 16-bit characters.
#include <cstdarg>
#include <cstdint>

#include "platform.h"

namespace {

bool IsSpace(WCHAR c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// Folds ASCII letters only; other characters compare by their code.
WCHAR Fold(WCHAR c) { return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c + (u'a' - u'A')) : c; }

// One "%d": leading white space, an optional sign, at least one ASCII digit.
// A value that does not fit in 32 bits is unreadable, like no digits at all.
bool ScanInt(const WCHAR*& p, int* out) {
    // Scans with a copy, so p moves only on success.
    const WCHAR* s = p;
    while (IsSpace(*s)) ++s;
    bool negative = false;
    if (*s == u'+' || *s == u'-') negative = (*s++ == u'-');
    if (*s < u'0' || *s > u'9') return false;
    int64_t value = 0;
    // The negative side reaches one further: -2147483648 is read, 2147483648 is refused.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    while (*s >= u'0' && *s <= u'9') {
        value = value * 10 + (*s - u'0');
        // Checked after each digit, so a long run of digits stops before it can overflow 64 bits.
        if (value > limit) return false;
        ++s;
    }
    *out = static_cast<int>(negative ? -value : value);
    p = s;
    return true;
}

}  // namespace

size_t wcslen(const WCHAR* text) {
    size_t n = 0;
    while (text && text[n]) ++n;
    return n;
}

// Neither text may be null. At the end of the shorter text its zero is compared with a character,
// so "ab" sorts before "ABC".
int _wcsicmp(LPCWSTR a, LPCWSTR b) {
    for (;; ++a, ++b) {
        WCHAR x = Fold(*a), y = Fold(*b);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

// The buffer needs room for up to 11 characters per "%d" plus the final zero, which the returned
// count leaves out.
int swprintf(WCHAR* buffer, const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    int n = 0;
    for (const WCHAR* f = format; *f; ++f) {
        if (*f != u'%') {
            buffer[n++] = *f;
            continue;
        }
        ++f;
        if (*f == u'd') {
            int v = va_arg(args, int);
            // Widen first so that the most negative int prints correctly.
            int64_t wide = v;
            if (wide < 0) {
                buffer[n++] = u'-';
                wide = -wide;
            }
            WCHAR digits[12];
            int k = 0;
            // Runs at least once so that 0 prints a digit. Digits come lowest first, 305 as 5, 0,
            // 3, and are copied out backwards.
            do {
                digits[k++] = static_cast<WCHAR>(u'0' + wide % 10);
                wide /= 10;
            } while (wide);
            while (k) buffer[n++] = digits[--k];
        } else if (*f == u'%') {
            buffer[n++] = u'%';
        } else if (*f == 0) {
            // A lone "%" ends the format; going on would step f past the terminator.
            break;
        }
    }
    buffer[n] = 0;
    va_end(args);
    return n;
}

int swscanf(const WCHAR* text, const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    const WCHAR* p = text;
    int assigned = 0;
    bool anyInput = false;
    for (const WCHAR* f = format; *f; ++f) {
        // White space in the format matches any amount, even none: "%d %d" reads "12-5" as 12 and
        // -5.
        if (IsSpace(*f)) {
            while (IsSpace(*p)) ++p;
            continue;
        }
        if (*f == u'%' && f[1] == u'd') {
            ++f;
            int* target = va_arg(args, int*);
            const WCHAR* s = p;
            while (IsSpace(*s)) ++s;
            // Separates end of text from unreadable text: for "%d", blank text returns -1 but "x"
            // returns 0.
            if (*s) anyInput = true;
            int value;
            // Stops at the first unreadable number; its target and later ones keep their old
            // values.
            if (!ScanInt(p, &value)) break;
            *target = value;
            ++assigned;
            continue;
        }
        if (*p != *f) break;
        ++p;
    }
    va_end(args);
    return (assigned == 0 && !anyInput) ? -1 : assigned;
}
