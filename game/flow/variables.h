// Declarations of every game variable: this folder's index (variables.inc)
// and the shell's and the graphics' parts of it, so that a host reads the
// whole state through this one header.
#pragma once

#include <cstdint>

#include "graphics/variables.h"
#include "platform.h"
#include "shell/variables.h"
#include "states.h"

#define GAME_VAR(T, N, V, K) extern T N;
#define GAME_ARRAY(T, N, C, K) extern T N[C];
#define GAME_CONST(T, N, V) constexpr T N = V;
#include "variables.inc"
#undef GAME_VAR
#undef GAME_ARRAY
#undef GAME_CONST

// Puts every variable of the three parts of the index, and the Game object's
// fields, back to its start value, as at process start (tests use it between
// cases).
void ResetGameVariables();
