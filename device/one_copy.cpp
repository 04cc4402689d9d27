// The window calls of a host on which every running copy is a device of its
// own (the headless backend, a browser page, where another tab is another
// device): no other copy to find or raise, no window registry, and the
// generic OEM string. Not part of the device library: those backends add it.
#include "backend.h"

namespace device {
HWND FindOtherInstance(LPCWSTR, LPCWSTR) { return nullptr; }
void RaiseOtherInstance(HWND) {}
void WindowCreated(HWND, LPCWSTR) {}
void WindowDestroyed(HWND) {}
const char16_t* DefaultOemInfo() { return u"Generic host"; }
}  // namespace device
