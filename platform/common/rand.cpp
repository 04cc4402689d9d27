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
}  // namespace ce
