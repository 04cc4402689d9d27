// Definitions of the game variables of this folder's index and their start values.
#include "variables.h"

#include <algorithm>

#include "game.h"

#define GAME_INDEX_PART "game/flow/variables.inc"
#include "shell/index_define.inc"

void ResetGameVariables() {
#define GAME_INDEX_PART "game/flow/variables.inc"
#include "shell/index_reset.inc"
    ResetShellVariables();
    ResetGraphicsVariables();
    game.active = 0;
    game.quit = 0;
}
