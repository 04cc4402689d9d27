// Definitions of the shell's variables and their start values.
#include "variables.h"

#include <algorithm>

#define GAME_INDEX_PART "shell/variables.inc"
#include "index_define.inc"

void ResetShellVariables() {
#define GAME_INDEX_PART "shell/variables.inc"
#include "index_reset.inc"
}
