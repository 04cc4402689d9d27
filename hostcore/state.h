// The game's whole state between two frames as bytes: every variable of the
// index (but the three image surfaces, which only the start-up writes), the
// Game object's two flags, and the device's part (the queue and the loop's
// flags, the generator, the display's state and the picture in display
// memory, the clock). Taken in a frame or poll hook and put back in one, the
// loop goes on from it as it went on from there: a saved game resumed by
// another process (resume.h), or a snapshot the same process goes back to.
//
// The bytes are fixed-width little-endian, each variable in the index's
// order, so a state reads back on any host; they begin with the index's
// layout (names, types, sizes hashed), and a state of another layout is refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "device/platform.h"

namespace hostcore {

std::string SaveState();
// False, with why, when bytes are not a whole state of this build; nothing
// is changed then.
bool CheckState(std::string_view bytes, std::string* why);
// Puts a state back (false as CheckState, changing nothing). The clock it
// was taken at is put in *tick for a host whose clock is its own (the
// headless one); the host core's own clock is resume.h's. The window's
// instance, the progress file's handle and what the start-up read from the
// device (its display layout and keys) stay the running process's.
bool RestoreState(std::string_view bytes, DWORD* tick, std::string* why);

// The index's layout, as a state begins with it.
uint64_t StateLayout();

}  // namespace hostcore
