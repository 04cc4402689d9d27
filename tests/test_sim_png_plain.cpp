// Our own PNG encoder, which the Windows simulator's shots go through: libpng
// must read back every pixel as the libpng-made shot of the same picture has it.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "sim/png_plain.h"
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

TEST(PlainPng, ReadsBackAsTheLibpngShotOfEveryColour) {
    // Every RGB565 value at least once, over more than one stored block.
    std::vector<uint16_t> pixels(240 * 320);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i * 40503u);
    std::string plain = PlainPng(pixels.data());
    ASSERT_GT(plain.size(), 3u * 65535);

    std::string path = TempFolder() + "/shot.png", error;
    ASSERT_TRUE(WritePng(path, pixels.data(), &error)) << error;
    png_uint_32 w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    std::vector<uint8_t> ours = DecodeRgb(plain, &w1, &h1), theirs = DecodeRgb(ReadFileBytes(path), &w2, &h2);
    EXPECT_EQ(w1, 240u);
    EXPECT_EQ(h1, 320u);
    EXPECT_EQ(w2, 240u);
    EXPECT_EQ(h2, 320u);
    ASSERT_EQ(ours.size(), theirs.size());
    EXPECT_TRUE(ours == theirs);
    // Black, white and a primary land on the channel extremes.
    uint16_t corners[3] = {0x0000, 0xFFFF, 0xF800};
    uint8_t rgb[9];
    WidenRgb565(corners, 3, rgb);
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 9), (std::vector<uint8_t>{0, 0, 0, 255, 255, 255, 255, 0, 0}));
}

}  // namespace
