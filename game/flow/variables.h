// Declarations of every game variable; the list with meanings and start
// values is variables.inc.
#pragma once

#include <cstdint>

#include "platform.h"
#include "states.h"

#define GAME_VAR(T, N, V) extern T N;
#define GAME_ARRAY(T, N, C) extern T N[C];
#define GAME_CONST(T, N, V) constexpr T N = V;
#include "variables.inc"
#undef GAME_VAR
#undef GAME_ARRAY
#undef GAME_CONST

// Puts every variable of the index, and the Game object's fields, back to
// its start value, as at process start (tests use it between cases).
void ResetGameVariables();
