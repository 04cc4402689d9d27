// Definitions of the game variables and their start values.
#include "variables.h"

#include <algorithm>

#include "game.h"

#define GAME_VAR(T, N, V) T N = V;
#define GAME_ARRAY(T, N, C) T N[C] = {};
#define GAME_CONST(T, N, V)
#include "variables.inc"
#undef GAME_VAR
#undef GAME_ARRAY
#undef GAME_CONST

void ResetGameVariables() {
#define GAME_VAR(T, N, V) N = V;
#define GAME_ARRAY(T, N, C) std::fill(N, N + (C), T{});
#define GAME_CONST(T, N, V)
#include "variables.inc"
#undef GAME_VAR
#undef GAME_ARRAY
#undef GAME_CONST
    game.active = 0;
    game.quit = 0;
}
