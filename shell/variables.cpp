// Definitions of the shell's variables and their start values.
#include "variables.h"

#include <algorithm>

#define GAME_VAR(T, N, V, K) T N = V;
#define GAME_ARRAY(T, N, C, K) T N[C] = {};
#define GAME_CONST(T, N, V)
#include "variables.inc"
#undef GAME_VAR
#undef GAME_ARRAY
#undef GAME_CONST

void ResetShellVariables() {
#define GAME_VAR(T, N, V, K) N = V;
#define GAME_ARRAY(T, N, C, K) std::fill(N, N + (C), T{});
#define GAME_CONST(T, N, V)
#include "variables.inc"
#undef GAME_VAR
#undef GAME_ARRAY
#undef GAME_CONST
}
