// PNG screenshots of the back buffer where there is no libpng (Windows):
// our own encoder, written through the output service.
#include "output/output.h"
#include "png_plain.h"
#include "sim.h"

bool WritePng(const std::string& path, const uint16_t* pixels, std::string* error) {
    output::Output out;
    if (!out.Open(path, output::Output::Whole) || !out.Write(PlainPng(pixels)) || !out.Close()) {
        *error = out.Error();
        return false;
    }
    return true;
}
