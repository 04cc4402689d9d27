// Declarations of the shell's variables; the list with meanings and start
// values is variables.inc, a part of the index of the game's state.
#pragma once

#include "device/platform.h"

#define GAME_INDEX_PART "shell/variables.inc"
#include "index_declare.inc"

// Every variable of this part back to its start value (ResetGameVariables
// calls it).
void ResetShellVariables();
