// Definitions of the graphics' variables, the four surfaces and their start values.
#include "variables.h"

#include <algorithm>

#define GAME_INDEX_PART "graphics/variables.inc"
#include "shell/index_define.inc"

void ResetGraphicsVariables() {
#define GAME_INDEX_PART "graphics/variables.inc"
#include "shell/index_reset.inc"
}
