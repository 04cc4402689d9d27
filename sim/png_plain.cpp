/*
 * Builds a complete PNG in memory from a fixed 240 x 320 RGB565 picture. PlainPng widens each row
 * to RGB behind a filter byte, wraps the rows in a zlib stream without compressing them, and
 * passes the result through Chunk, which adds the length and checksum. The string grows strictly
 * in file order, since Chunk computes its CRC over the bytes it has just appended.
 */
#include "png_plain.h"

#include <array>
#include <vector>

namespace {

constexpr int width = 240, height = 320;

uint32_t Crc(const std::string& bytes, size_t from) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) c = table[(c ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void Be32(std::string* out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>((v >> shift) & 0xFF));
}

void Chunk(std::string* out, const char* type, const std::string& data) {
    Be32(out, static_cast<uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so start is taken after the length
    // is written.
    size_t start = out->size();
    out->append(type, 4);
    out->append(data);
    Be32(out, Crc(*out, start));
}

}  // namespace

void WidenRgb565(const uint16_t* pixels, int count, uint8_t* rgb) {
    for (int x = 0; x < count; ++x) {
        uint16_t p = pixels[x];
        unsigned r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
        // Repeating the high bits maps the full range onto 0 to 255: 31 gives 248 | 7 = 255, where
        // a bare shift would stop at 248.
        rgb[3 * x] = static_cast<uint8_t>((r << 3) | (r >> 2));
        rgb[3 * x + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
        rgb[3 * x + 2] = static_cast<uint8_t>((b << 3) | (b >> 2));
    }
}

std::string PlainPng(const uint16_t* pixels) {
    // The filtered rows: filter type 0 (none), then the row's RGB bytes.
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (1 + 3 * width));
    std::vector<uint8_t> row(3 * width);
    for (int y = 0; y < height; ++y) {
        WidenRgb565(pixels + y * width, width, row.data());
        raw.push_back(0);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    // A zlib stream of stored blocks and the Adler-32 of the raw bytes.
    std::string z = "\x78\x01";
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block's length has 16 bits, so the 320 * 721 = 230720 bytes split into three blocks
    // of 65535 and a last one of 34115.
    for (size_t at = 0; at < raw.size();) {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);  // last block flag, type 00
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(reinterpret_cast<const char*>(raw.data() + at), n);
        at += n;
    }
    Be32(&z, (b << 16) | a);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    Be32(&header, width);
    Be32(&header, height);
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, deflate, no interlace
    Chunk(&png, "IHDR", header);
    Chunk(&png, "IDAT", z);
    Chunk(&png, "IEND", "");
    return png;
}
