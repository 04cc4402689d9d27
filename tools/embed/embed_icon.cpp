// Icon embedder: decodes PNGs into 8-bit RGBA pixels and writes them as a
// C++ table, so the desktop game sets its window icon without reading a file
// at run time. Usage: embed_icon OUTPUT.cpp ICON.png...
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

struct Icon {
    std::string name;
    unsigned width, height;
    std::vector<unsigned char> rgba;
};

Icon Decode(const std::string& path) {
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
    return {name, image.width, image.height, pixels};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: embed_icon OUTPUT.cpp ICON.png...\n";
        return 2;
    }
    std::vector<Icon> icons;
    for (int i = 2; i < argc; ++i) icons.push_back(Decode(argv[i]));

    std::ostringstream out;
    out << "// Made by tools/embed/embed_icon; do not edit.\n#include \"hosts/desktop/icon.h\"\n\nnamespace {\n";
    for (size_t k = 0; k < icons.size(); ++k) {
        out << "// " << icons[k].name << "\nconst unsigned char icon" << k << "[] = {";
        for (size_t i = 0; i < icons[k].rgba.size(); ++i) {
            if (i % 24 == 0) out << "\n";
            out << static_cast<unsigned>(icons[k].rgba[i]) << ",";
        }
        out << "\n};\n";
    }
    out << "}  // namespace\n\nconst EmbeddedIcon embeddedIcons[] = {\n";
    for (size_t k = 0; k < icons.size(); ++k)
        out << "    {" << icons[k].width << ", " << icons[k].height << ", icon" << k << "},\n";
    out << "};\nconst int embeddedIconCount = " << icons.size() << ";\n";

    std::string tmp = std::string(argv[1]) + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary);
        o << out.str();
        if (!o) Fail(argv[1], "cannot be written");
    }
    if (std::rename(tmp.c_str(), argv[1]) != 0) Fail(argv[1], "cannot be written");
    return 0;
}
