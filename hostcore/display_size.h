// The device's display in pixels, for every host. Nothing else, so files
// that see a system's own headers (which clash with the device's
// platform.h) can include it.
#pragma once

namespace hostcore {

constexpr int width = 240;
constexpr int height = 320;

}  // namespace hostcore
