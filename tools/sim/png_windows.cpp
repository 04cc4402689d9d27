// PNG screenshots of the back buffer where there is no libpng (Windows):
// our own encoder, written beside the target and moved over it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "png_plain.h"
#include "sim.h"

bool WritePng(const std::string& path, const uint16_t* pixels, std::string* error) {
    std::string tmp = path + ".tmp";
    std::string bytes = PlainPng(pixels);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::remove(tmp.c_str());
            *error = "cannot be written";
            return false;
        }
    }
    // Unlike std::rename on Windows, this replaces a picture already there.
    std::error_code e;
    std::filesystem::rename(tmp, path, e);
    if (e) {
        std::remove(tmp.c_str());
        *error = "cannot be written";
        return false;
    }
    return true;
}
