// PNG screenshots of the back buffer.
#include <png.h>

#include <cstdio>
#include <vector>

#include "png_plain.h"
#include "sim.h"

// Expects 240 by 320 RGB565 pixels in rows without padding. The picture is built in PATH.tmp and
// renamed, so a failure leaves any earlier picture in place.
bool WritePng(const std::string& path, const uint16_t* pixels, std::string* error) {
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        *error = "cannot be written";
        return false;
    }
    std::vector<png_byte> row(240 * 3);  // before setjmp: a longjmp must not skip its destructor
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // With no error handlers given, a libpng error in the calls below jumps back to setjmp and
    // into this cleanup. The null tests come first because png_jmpbuf needs a valid png.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(tmp.c_str());
        *error = "PNG encoding failed";
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, 240, 320, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < 320; ++y) {
        WidenRgb565(pixels + y * 240, 240, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // fclose flushes the last buffered bytes, so a full disk may show only here.
    bool ok = std::fclose(f) == 0;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        *error = "cannot be written";
        return false;
    }
    return true;
}
