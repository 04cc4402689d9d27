// The bitmap decoder on any resource bytes, against a plain reference: the
// same answer, the same pixels, and nothing written when it refuses.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/flow/variables.h"
#include "fuzz.h"
#include "graphics/surfaces.h"
#include "device/headless/headless.h"
#include "device/device.h"
#include "resources/resource.h"

namespace {

uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// An 8-bit uncompressed DIB of exactly width x height, stored bottom-up,
// with a full palette and every pixel present; else nothing.
bool Reference(const std::string& b, int width, int height, std::vector<uint16_t>* out) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(b.data());
    if (b.size() < 1064) return false;
    if (Get32(p) != 40 || (p[12] | p[13] << 8) != 1 || (p[14] | p[15] << 8) != 8 || Get32(p + 16) != 0) return false;
    if (static_cast<int32_t>(Get32(p + 4)) != width || static_cast<int32_t>(Get32(p + 8)) != height) return false;
    if (width <= 0 || height <= 0) return false;
    if (b.size() - 1064 < static_cast<size_t>(width) * static_cast<size_t>(height)) return false;
    out->assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* colour = p + 40 + 4 * p[1064 + static_cast<size_t>(height - 1 - y) * width + x];
            (*out)[static_cast<size_t>(y) * width + x] =
                static_cast<uint16_t>((colour[2] >> 3) << 11 | (colour[1] >> 2) << 5 | colour[0] >> 3);
        }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    headless::Reset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // an empty override restores the real bitmap
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // The size the caller expects: the header's own (when small) or one
    // off from it, chosen by the last byte, so matches and mismatches both come.
    int width = 8, height = 8;
    if (size >= 12) {
        int32_t w = static_cast<int32_t>(Get32(data + 4)), h = static_cast<int32_t>(Get32(data + 8));
        if (w > 0 && w <= 64 && h > 0 && h <= 64) width = w, height = h;
    }
    switch (data[size - 1] & 3) {
        case 1: ++width; break;
        case 2: --height; break;
        default: break;
    }
    if (height < 1) height = 1;
    device::OverrideResource(IDB_TITLE, bytes);
    std::vector<uint16_t> surface(static_cast<size_t>(width) * height, 0xA5A5);
    int decoded = DecodeBitmapResource(appInstance, IDB_TITLE, surface.data(), width, height);
    device::OverrideResource(IDB_TITLE, std::string());
    std::vector<uint16_t> expected;
    bool ok = Reference(bytes, width, height, &expected);
    FUZZ_CHECK(decoded == (ok ? 1 : 0), "decoded " + std::to_string(decoded));
    if (ok) {
        FUZZ_CHECK(surface == expected, "the pixels");
    } else {
        for (uint16_t v : surface) FUZZ_CHECK(v == 0xA5A5, "a refused bitmap writes nothing");
    }
    return 0;
}
