// The OEM information string of the desktop: a desktop is no handheld, so it
// is never the device whose display the game leaves alone.
#include "device/backend.h"

namespace device {
const char16_t* DefaultOemInfo() { return u"BrickPlay desktop"; }
}  // namespace device
