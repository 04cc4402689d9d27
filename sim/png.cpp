// PNG screenshots of the back buffer, written through the output service.
#include <png.h>

#include <memory>
#include <vector>

#include "output/output.h"
#include "png_plain.h"
#include "sim.h"

namespace {

void WriteData(png_structp png, png_bytep data, png_size_t size) {
    static_cast<output::Output*>(png_get_io_ptr(png))->Write(reinterpret_cast<const char*>(data), size);
}

void FlushData(png_structp) {}

}  // namespace

bool WritePng(const std::string& path, const uint16_t* pixels, std::string* error) {
    // Made before setjmp, and only reached through the pointer afterwards:
    // a longjmp must not skip a destructor or leave a value in doubt.
    auto out = std::make_unique<output::Output>();
    std::vector<png_byte> row(240 * 3);
    if (!out->Open(path, output::Output::Whole)) {
        *error = out->Error();
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        *error = "PNG encoding failed";
        return false;  // the new file goes with out; the old one stays
    }
    png_set_write_fn(png, out.get(), WriteData, FlushData);
    png_set_IHDR(png, info, 240, 320, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < 320; ++y) {
        WidenRgb565(pixels + y * 240, 240, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (!out->Close()) {
        *error = out->Error();
        return false;
    }
    return true;
}
