// Fixed-width little-endian bytes for the state a saved game and a snapshot
// keep: the same file reads back on every host whatever its compiler lays
// out, and a reader that runs out stops instead of reading past the end.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace hostcore {

class ByteWriter {
public:
    void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void U16(uint16_t v) { Put(v, 2); }
    void U32(uint32_t v) { Put(v, 4); }
    void U64(uint64_t v) { Put(v, 8); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
    void F64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        U64(bits);
    }
    void Bytes(std::string_view bytes) {
        U64(bytes.size());
        out_.append(bytes);
    }
    std::string& Out() { return out_; }

private:
    void Put(uint64_t v, int n) {
        for (int i = 0; i < n; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    std::string out_;
};

class ByteReader {
public:
    explicit ByteReader(std::string_view in) : in_(in) {}
    uint8_t U8() { return static_cast<uint8_t>(Get(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Get(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Get(4)); }
    uint64_t U64() { return Get(8); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    int64_t I64() { return static_cast<int64_t>(U64()); }
    bool Bool() {
        uint8_t v = U8();
        if (v > 1) ok_ = false;
        return v == 1;
    }
    double F64() {
        uint64_t bits = U64();
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    // A length-prefixed run of bytes; empty (and not ok) when it runs past the end.
    std::string_view Bytes() {
        uint64_t n = U64();
        if (!ok_ || n > in_.size() - at_) {
            ok_ = false;
            return {};
        }
        std::string_view v = in_.substr(at_, static_cast<size_t>(n));
        at_ += static_cast<size_t>(n);
        return v;
    }
    // False once a read ran past the end or found a value out of range.
    bool Ok() const { return ok_; }
    bool AtEnd() const { return at_ == in_.size(); }
    size_t Left() const { return in_.size() - at_; }
    void Fail() { ok_ = false; }

private:
    uint64_t Get(int n) {
        if (!ok_ || in_.size() - at_ < static_cast<size_t>(n)) {
            ok_ = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(in_[at_ + i])) << (8 * i);
        at_ += static_cast<size_t>(n);
        return v;
    }
    std::string_view in_;
    size_t at_ = 0;
    bool ok_ = true;
};

}  // namespace hostcore
