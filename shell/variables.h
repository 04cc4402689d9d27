// Declarations of the shell's variables; the list with meanings and start
// values is variables.inc, a part of the index of the game's state.
#pragma once

#include "platform.h"

#define GAME_VAR(T, N, V, K) extern T N;
#define GAME_ARRAY(T, N, C, K) extern T N[C];
#define GAME_CONST(T, N, V) constexpr T N = V;
#include "variables.inc"
#undef GAME_VAR
#undef GAME_ARRAY
#undef GAME_CONST

// Every variable of this part back to its start value (ResetGameVariables
// calls it).
void ResetShellVariables();
