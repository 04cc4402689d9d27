// A PNG encoder of our own, for hosts without libpng (Windows): the picture
// in stored deflate blocks, which every PNG decoder reads.
#pragma once

#include <cstdint>
#include <string>

// RGB565 to 8-bit RGB, each channel widened by repeating its high bits.
void WidenRgb565(const uint16_t* pixels, int count, uint8_t* rgb);
// 240 x 320 RGB565 pixels as the bytes of an 8-bit RGB PNG file.
std::string PlainPng(const uint16_t* pixels);
