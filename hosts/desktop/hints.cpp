// The launched-games count (hostcore/launched.cpp) in the desktop's data
// folder, $XDG_DATA_HOME/brickplay: a player's count, whatever --root says.
#include "desktop.h"

namespace desktop {

int LoadLaunchedGames() { return hostcore::LoadLaunchedGames(CurrentOptions().dataFolder); }

void SaveLaunchedGames(int count) {
    if (MakeFolders(CurrentOptions().dataFolder)) hostcore::SaveLaunchedGames(CurrentOptions().dataFolder, count);
}

}  // namespace desktop
