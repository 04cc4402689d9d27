// What the device reports about itself: its OEM information string and its
// default key list, the same on every backend but for the string's default.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "backend.h"
#include "device.h"

namespace {

bool oemSet = false;
std::u16string oemInfo;

const std::u16string& OemInfo() {
    if (!oemSet) {
        oemInfo = device::DefaultOemInfo();
        oemSet = true;
    }
    return oemInfo;
}

}  // namespace

namespace device {
void ResetDevice() { oemSet = false; }
}  // namespace device

namespace ce {
uint32_t RandState();
void SetRandState(uint32_t value);
}  // namespace ce

namespace device {

struct DeviceState {
    std::shared_ptr<const MessageState> messages;
    uint32_t rand;
    DisplayState display;
};

std::shared_ptr<const DeviceState> SaveDeviceState() {
    return std::make_shared<const DeviceState>(DeviceState{SaveMessages(), ce::RandState(), SaveDisplay()});
}

void RestoreDeviceState(const DeviceState& s) {
    RestoreMessages(*s.messages);
    ce::SetRandState(s.rand);
    RestoreDisplay(s.display);
}

}  // namespace device

namespace device {
void SetOemInfo(const std::u16string& text) {
    oemInfo = text;
    oemSet = true;
}
}  // namespace device

BOOL SystemParametersInfoW(UINT action, UINT param, void* buffer, UINT) {
    if (action != SPI_GETOEMINFO || !buffer) return 0;
    // The string and its terminator must fit the buffer's param bytes.
    const std::u16string& text = OemInfo();
    if ((text.size() + 1) * sizeof(WCHAR) > param) return 0;
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    return 1;
}

GXKeyList GXGetDefaultKeys(int) {
    GXKeyList k{};
    k.vkUp = VK_UP;
    k.vkDown = VK_DOWN;
    k.vkLeft = VK_LEFT;
    k.vkRight = VK_RIGHT;
    k.vkA = 0xC1;  // hardware button A, on every backend
    k.vkB = 0xC2;
    k.vkC = 0xC3;
    k.vkStart = 0xC4;
    return k;
}
