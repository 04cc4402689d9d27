// The shots' PNG writer (stb_image_write, on every host alike): libpng must
// read back every RGB565 value as the pixel widened to 8-bit RGB.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "sim/sim.h"
#include "support.h"

namespace {

std::vector<uint8_t> DecodeRgb(const std::string& bytes, png_uint_32* width, png_uint_32* height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        ADD_FAILURE() << image.message;
        return {};
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
    *width = image.width;
    *height = image.height;
    return rgb;
}

TEST(ShotPng, LibpngReadsBackEveryColour) {
    // Every RGB565 value at least once, in a picture that does not compress away.
    std::vector<uint16_t> pixels(240 * 320);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i * 40503u);
    std::string path = TempFolder() + "/shot.png", error;
    ASSERT_TRUE(WritePng(path, pixels.data(), &error)) << error;
    png_uint_32 w = 0, h = 0;
    std::vector<uint8_t> decoded = DecodeRgb(ReadFileBytes(path), &w, &h);
    EXPECT_EQ(w, 240u);
    EXPECT_EQ(h, 320u);
    std::vector<uint8_t> widened(pixels.size() * 3);
    WidenRgb565(pixels.data(), static_cast<int>(pixels.size()), widened.data());
    EXPECT_TRUE(decoded == widened);
    // Black, white and a primary land on the channel extremes.
    uint16_t corners[3] = {0x0000, 0xFFFF, 0xF800};
    uint8_t rgb[9];
    WidenRgb565(corners, 3, rgb);
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 9), (std::vector<uint8_t>{0, 0, 0, 255, 255, 255, 255, 0, 0}));
}

// A flat picture, which stb's filters and deflate squeeze to almost nothing,
// reads back whole too.
TEST(ShotPng, AFlatPictureReadsBack) {
    std::vector<uint16_t> pixels(240 * 320, 0x7BEF);
    std::string path = TempFolder() + "/flat.png", error;
    ASSERT_TRUE(WritePng(path, pixels.data(), &error)) << error;
    std::string bytes = ReadFileBytes(path);
    EXPECT_LT(bytes.size(), 4096u);
    png_uint_32 w = 0, h = 0;
    std::vector<uint8_t> decoded = DecodeRgb(bytes, &w, &h);
    ASSERT_EQ(decoded.size(), 240u * 320u * 3u);
    for (size_t i = 0; i < decoded.size(); i += 3) {
        ASSERT_EQ(decoded[i], 123) << i;
        ASSERT_EQ(decoded[i + 1], 125) << i;
        ASSERT_EQ(decoded[i + 2], 123) << i;
    }
}

}  // namespace
