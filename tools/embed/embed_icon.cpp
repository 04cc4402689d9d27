// Icon embedder: decodes a PNG into 8-bit RGBA pixels and writes them as a
// C++ table, so the desktop game sets its window icon without reading a file
// at run time. Usage: embed_icon ICON.png OUTPUT.cpp
#include <png.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    std::cerr << where << ": " << what << "\n";
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: embed_icon ICON.png OUTPUT.cpp\n";
        return 2;
    }
    std::string path = argv[1];
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) Fail(path, std::string("not a readable PNG: ") + image.message);
    image.format = PNG_FORMAT_RGBA;
    if (image.width == 0 || image.width > 1024 || image.height == 0 || image.height > 1024)
        Fail(path, "an icon is 1 to 1024 pixels a side");
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        Fail(path, std::string("cannot be decoded: ") + image.message);

    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    std::ostringstream out;
    out << "// Made by tools/embed/embed_icon from " << name << "; do not edit.\n";
    out << "#include \"icon.h\"\n\nnamespace {\nconst unsigned char pixels[] = {";
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (i % 24 == 0) out << "\n";
        out << static_cast<unsigned>(pixels[i]) << ",";
    }
    out << "\n};\n}  // namespace\n\n";
    out << "const EmbeddedIcon embeddedIcon = {" << image.width << ", " << image.height << ", pixels};\n";

    std::string tmp = std::string(argv[2]) + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary);
        o << out.str();
        if (!o) Fail(argv[2], "cannot be written");
    }
    if (std::rename(tmp.c_str(), argv[2]) != 0) Fail(argv[2], "cannot be written");
    return 0;
}
