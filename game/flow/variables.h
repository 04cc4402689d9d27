// Declarations of every game variable: this folder's index (variables.inc)
// and the shell's and the graphics' parts of it, so that a host reads the
// whole state through this one header.
#pragma once

#include <cstdint>

#include "graphics/variables.h"
#include "device/platform.h"
#include "shell/variables.h"
#include "states.h"

#define GAME_INDEX_PART "game/flow/variables.inc"
#include "shell/index_declare.inc"

// Puts every variable of the three parts of the index, and the Game object's
// fields, back to its start value, as at process start (tests use it between
// cases).
void ResetGameVariables();
