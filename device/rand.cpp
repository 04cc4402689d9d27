// The device C runtime's generator, so that every host draws the same sequence.
#include <cstdint>

#include "platform.h"

namespace {
uint32_t state = 1;
}

namespace ce {
int rand() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}
void ResetRand() { state = 1; }
// For a replay that goes back to an earlier frame.
uint32_t RandState() { return state; }
void SetRandState(uint32_t value) { state = value; }
}  // namespace ce
