// Shots of the back buffer, written through the output service: PNG by
// stb_image_write (Debian's libstb-dev, its header compiled in), which every
// host builds alike, so Windows and the node simulator write the same files
// as Linux; and the raw pixels.
#include <bit>
#include <vector>

#include "output/output.h"
#include "sim.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO  // written through the output service, which also knows Windows' wide paths
#include <stb/stb_image_write.h>

namespace {

void WriteData(void* context, void* data, int size) {
    static_cast<output::Output*>(context)->Write(static_cast<const char*>(data), static_cast<size_t>(size));
}

bool WriteWhole(const std::string& path, const char* data, size_t size, std::string* error) {
    output::Output out;
    if (!out.Open(path, output::Output::Whole) || !out.Write(data, size) || !out.Close()) {
        *error = out.Error();
        return false;
    }
    return true;
}

}  // namespace

void WidenRgb565(const uint16_t* pixels, int count, uint8_t* rgb) {
    for (int x = 0; x < count; ++x) {
        uint16_t p = pixels[x];
        unsigned r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
        rgb[3 * x] = static_cast<uint8_t>((r << 3) | (r >> 2));
        rgb[3 * x + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
        rgb[3 * x + 2] = static_cast<uint8_t>((b << 3) | (b >> 2));
    }
}

bool WritePng(const std::string& path, const uint16_t* pixels, std::string* error) {
    std::vector<uint8_t> rgb(240 * 320 * 3);
    WidenRgb565(pixels, 240 * 320, rgb.data());
    output::Output out;
    if (!out.Open(path, output::Output::Whole)) {
        *error = out.Error();
        return false;
    }
    if (!stbi_write_png_to_func(WriteData, &out, 240, 320, 3, rgb.data(), 240 * 3)) {
        *error = "PNG encoding failed";
        return false;  // the new file goes with out; the old one stays
    }
    if (!out.Close()) {
        *error = out.Error();
        return false;
    }
    return true;
}

bool WriteRaw(const std::string& path, const uint16_t* pixels, std::string* error) {
    // The bytes as they lie in memory are the little-endian ones on every host we build for.
    static_assert(std::endian::native == std::endian::little, "raw pixels are written as they lie in memory");
    return WriteWhole(path, reinterpret_cast<const char*>(pixels), 240 * 320 * 2, error);
}
