// The device's OEM information string: a desktop is no handheld, so it is
// never the device whose display the game leaves alone.
#include <cstring>
#include <string>

#include "host.h"

namespace {
std::u16string oemInfo = u"BrickPlay desktop";
}

namespace host {
void SetOemInfo(const std::u16string& text) { oemInfo = text; }
}  // namespace host

BOOL SystemParametersInfoW(UINT action, UINT param, void* buffer, UINT) {
    if (action != SPI_GETOEMINFO || !buffer) return 0;
    // The string and its terminator must fit the buffer's param bytes.
    if ((oemInfo.size() + 1) * sizeof(WCHAR) > param) return 0;
    std::memcpy(buffer, oemInfo.c_str(), (oemInfo.size() + 1) * sizeof(WCHAR));
    return 1;
}
