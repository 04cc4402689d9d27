// Declarations of the graphics' variables, the four surfaces; the list with
// meanings is variables.inc, a part of the index of the game's state.
#pragma once

#include <cstdint>

#include "atlas.h"  // the sheets' sizes

#define GAME_INDEX_PART "graphics/variables.inc"
#include "shell/index_declare.inc"

// Every variable of this part back to its start value (ResetGameVariables
// calls it).
void ResetGraphicsVariables();
