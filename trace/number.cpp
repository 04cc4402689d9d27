// The trace's numbers as text. Doubles go through exact integer arithmetic of
// our own (the free-format digit generation of Steele and White, as refined by
// Burger and Dybvig), so no library's conversion decides a digit.
#include "number.h"

#include <bit>
#include <cstring>

namespace {

// A non-negative integer in 32-bit limbs, least significant first, large
// enough for any double scaled by a power of ten (about 1,130 bits) and one
// more digit's growth.
struct Big {
    static constexpr int capacity = 40;
    uint32_t limb[capacity] = {};  // zeros above used, so copies read no indeterminate limbs
    int used = 0;  // limbs in use; the top one is nonzero

    explicit Big(uint64_t v = 0) {
        while (v) {
            limb[used++] = static_cast<uint32_t>(v);
            v >>= 32;
        }
    }
    void Trim() {
        while (used > 0 && limb[used - 1] == 0) --used;
    }
    void MulSmall(uint32_t m) {
        uint64_t carry = 0;
        for (int i = 0; i < used; ++i) {
            uint64_t t = static_cast<uint64_t>(limb[i]) * m + carry;
            limb[i] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        if (carry) limb[used++] = static_cast<uint32_t>(carry);
    }
    void MulPow10(int n) {
        for (; n >= 9; n -= 9) MulSmall(1000000000);
        static constexpr uint32_t small[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
        if (n > 0) MulSmall(small[n]);
    }
    void ShiftLeft(int bits) {
        if (used == 0 || bits == 0) return;
        int whole = bits / 32, part = bits % 32;
        if (part) {
            uint32_t carry = 0;
            for (int i = 0; i < used; ++i) {
                uint32_t v = limb[i];
                limb[i] = (v << part) | carry;
                carry = v >> (32 - part);
            }
            if (carry) limb[used++] = carry;
        }
        if (whole) {
            for (int i = used - 1; i >= 0; --i) limb[i + whole] = limb[i];
            for (int i = 0; i < whole; ++i) limb[i] = 0;
            used += whole;
        }
    }
    // this -= b, where b <= this.
    void Sub(const Big& b) {
        int64_t borrow = 0;
        for (int i = 0; i < used; ++i) {
            int64_t t = static_cast<int64_t>(limb[i]) - (i < b.used ? b.limb[i] : 0) - borrow;
            borrow = t < 0;
            limb[i] = static_cast<uint32_t>(t + (borrow << 32));
        }
        Trim();
    }
    // Divides by a small number in place; returns the remainder.
    uint32_t DivSmall(uint32_t d) {
        uint64_t rest = 0;
        for (int i = used - 1; i >= 0; --i) {
            uint64_t t = (rest << 32) | limb[i];
            limb[i] = static_cast<uint32_t>(t / d);
            rest = t % d;
        }
        Trim();
        return static_cast<uint32_t>(rest);
    }
};

int Compare(const Big& a, const Big& b) {
    if (a.used != b.used) return a.used < b.used ? -1 : 1;
    for (int i = a.used - 1; i >= 0; --i)
        if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
    return 0;
}

// Compares a + b with c.
int CompareSum(const Big& a, const Big& b, const Big& c) {
    int n = a.used > b.used ? a.used : b.used;
    if (n + 1 < c.used) return -1;
    if (n > c.used) return 1;
    // From the top down, with the carry the lower limbs could still bring.
    uint32_t sum[Big::capacity + 1];
    uint64_t carry = 0;
    for (int i = 0; i < n; ++i) {
        uint64_t t = static_cast<uint64_t>(i < a.used ? a.limb[i] : 0) + (i < b.used ? b.limb[i] : 0) + carry;
        sum[i] = static_cast<uint32_t>(t);
        carry = t >> 32;
    }
    sum[n] = static_cast<uint32_t>(carry);
    int top = carry ? n + 1 : n;
    if (top != c.used) return top < c.used ? -1 : 1;
    for (int i = top - 1; i >= 0; --i)
        if (sum[i] != c.limb[i]) return sum[i] < c.limb[i] ? -1 : 1;
    return 0;
}

// r = r mod s, returning r / s, for r < 10 s.
int NextDigit(Big& r, const Big& s) {
    int q = 0;
    // s has at most two limbs for most doubles the game holds; one estimate from
    // the top limbs then leaves at most a few subtractions.
    while (Compare(r, s) >= 0) {
        r.Sub(s);
        ++q;
    }
    return q;
}

// Digits of v, shortest first: digits[0..n) with v = 0.digits x 10^k.
struct Decimal {
    char digits[20];
    int count = 0;
    int exponent = 0;  // k
};

// The integer's digits without its trailing zeros; exact, as doubles below
// 2^53 that are integers have no shorter decimal that reads back as them.
Decimal IntegerDigits(uint64_t v) {
    char text[20];
    int n = 0;
    do {
        text[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    Decimal d;
    d.exponent = n;
    int zeros = 0;
    while (zeros < n - 1 && text[zeros] == '0') ++zeros;
    for (int i = n - 1; i >= zeros; --i) d.digits[d.count++] = text[i];
    return d;
}

// Shortest digits for v = f x 2^e (f > 0): generated one at a time until the
// digits so far, or those with the last one raised, read back as v.
Decimal FreeFormat(uint64_t f, int e, bool lowerGapHalf) {
    // v = r / s; the values that read back as v lie strictly within
    // (r - mMinus) / s and (r + mPlus) / s, boundaries included when f is even
    // (a tie reads back as the even mantissa).
    bool even = (f & 1) == 0;
    Big r(f), s(1), mPlus(1), mMinus(1);
    int extra = lowerGapHalf ? 2 : 1;  // below a power of two the lower gap is half
    if (e >= 0) {
        r.ShiftLeft(e + extra);
        s = Big(1u << extra);
        mPlus.ShiftLeft(e + extra - 1);
        mMinus.ShiftLeft(e);
    } else {
        r.ShiftLeft(extra);
        s.ShiftLeft(extra - e);
        mPlus = Big(lowerGapHalf ? 2 : 1);
    }
    // k: floor(log10 2^(bit length - 1)) + 1 estimates the decimal exponent of
    // the upper boundary from below or one too low; both corrections follow.
    int log2 = e + 63 - std::countl_zero(f);
    int k = static_cast<int>((static_cast<int64_t>(log2) * 78913) >> 18) + 1;
    if (k >= 0)
        s.MulPow10(k);
    else {
        r.MulPow10(-k);
        mPlus.MulPow10(-k);
        mMinus.MulPow10(-k);
    }
    // The upper boundary below 1 (or at it, when it is not itself a reading of v) ...
    while (CompareSum(r, mPlus, s) >= (even ? 0 : 1)) {
        s.MulSmall(10);
        ++k;
    }
    // ... and at least 1/10, so the first digit is not a zero.
    for (;;) {
        Big r10 = r, m10 = mPlus;
        r10.MulSmall(10);
        m10.MulSmall(10);
        if (CompareSum(r10, m10, s) >= (even ? 0 : 1)) break;
        r = r10;
        mPlus = m10;
        mMinus.MulSmall(10);
        --k;
    }
    Decimal d;
    d.exponent = k;
    for (;;) {
        r.MulSmall(10);
        mPlus.MulSmall(10);
        mMinus.MulSmall(10);
        int digit = NextDigit(r, s);
        int low = Compare(r, mMinus);
        bool canStop = even ? low <= 0 : low < 0;                           // digits so far read back as v
        bool canRaise = CompareSum(r, mPlus, s) >= (even ? 0 : 1);          // so do they with the last raised
        if (canStop && canRaise) {
            // The nearer of the two; on a tie the even digit.
            Big twice = r;
            twice.MulSmall(2);
            int c = Compare(twice, s);
            if (c > 0 || (c == 0 && digit % 2 == 1)) ++digit;
        } else if (canRaise) {
            ++digit;
        }
        d.digits[d.count++] = static_cast<char>('0' + digit);
        if (canStop || canRaise) break;
    }
    return d;
}

char* Put(char* out, const char* text, int n) {
    std::memcpy(out, text, static_cast<size_t>(n));
    return out + n;
}

// f x 2^e, an integer, in decimal.
char* WriteExactInteger(char* out, uint64_t f, int e) {
    Big v(f);
    if (e > 0) v.ShiftLeft(e);
    else v = Big(f >> -e);
    char text[400];
    int n = 0;
    while (v.used > 0) {
        uint32_t part = v.DivSmall(1000000000);
        for (int i = 0; i < 9; ++i, part /= 10) text[n++] = static_cast<char>('0' + part % 10);
    }
    while (n > 1 && text[n - 1] == '0') --n;
    if (n == 0) text[n++] = '0';
    for (int i = n - 1; i >= 0; --i) *out++ = text[i];
    return out;
}

}  // namespace

char* WriteDouble(char* out, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);  // (one C++ library of the browser build has no bit_cast)
    if (bits >> 63) *out++ = '-';
    int biased = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (biased == 0x7FF) return fraction ? Put(out, "nan", 3) : Put(out, "inf", 3);
    if (biased == 0 && fraction == 0) return Put(out, "0", 1);
    uint64_t f = biased ? fraction | (uint64_t{1} << 52) : fraction;
    int e = biased ? biased - 1075 : -1074;

    Decimal d;
    if (e <= 0 && e > -53 && (f & ((uint64_t{1} << -e) - 1)) == 0)
        d = IntegerDigits(f >> -e);
    else
        d = FreeFormat(f, e, fraction == 0 && biased > 1);

    // Plain notation unless scientific is shorter (a tie goes to plain).
    int n = d.count;
    int exp10 = d.exponent - 1;  // of the first digit
    int absExp = exp10 < 0 ? -exp10 : exp10;
    int scientific = n + (n > 1) + 2 + (absExp >= 100 ? 3 : 2);
    int plain = exp10 >= n - 1 ? exp10 + 1 : exp10 >= 0 ? n + 1 : n + 1 - exp10;
    if (plain <= scientific) {
        if (exp10 >= n - 1) return WriteExactInteger(out, f, e);
        if (exp10 >= 0) {
            out = Put(out, d.digits, exp10 + 1);
            *out++ = '.';
            return Put(out, d.digits + exp10 + 1, n - exp10 - 1);
        }
        *out++ = '0';
        *out++ = '.';
        for (int i = 0; i < -exp10 - 1; ++i) *out++ = '0';
        return Put(out, d.digits, n);
    }
    *out++ = d.digits[0];
    if (n > 1) {
        *out++ = '.';
        out = Put(out, d.digits + 1, n - 1);
    }
    *out++ = 'e';
    *out++ = exp10 < 0 ? '-' : '+';
    if (absExp >= 100) *out++ = static_cast<char>('0' + absExp / 100);
    *out++ = static_cast<char>('0' + absExp / 10 % 10);
    *out++ = static_cast<char>('0' + absExp % 10);
    return out;
}

char* WriteHex64(char* out, uint64_t v) {
    for (int shift = 60; shift >= 0; shift -= 4) *out++ = "0123456789abcdef"[(v >> shift) & 0xF];
    return out;
}
