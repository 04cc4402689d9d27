// How many games the player has launched the ball in, which ends the launch
// hint after the first few (hostcore/notices.cpp). One number in
// $XDG_DATA_HOME/brickplay/launched-games, the host's own file beside the
// device's progress file: a player's count, whatever --root says. A file
// that is missing or unreadable counts as none (the hint shows again); a
// save that fails is not worth a word on stderr.
#include <cstdio>
#include <string>

#include "desktop.h"

namespace {

std::string CountFile() { return desktop::CurrentOptions().dataFolder + "/launched-games"; }

}  // namespace

namespace desktop {

int LoadLaunchedGames() {
    std::FILE* f = std::fopen(CountFile().c_str(), "r");
    if (!f) return 0;
    int count = 0;
    if (std::fscanf(f, "%3d", &count) != 1 || count < 0) count = 0;
    std::fclose(f);
    return count;
}

void SaveLaunchedGames(int count) {
    std::string path = CountFile(), temporary = path + ".new";
    if (!MakeFolders(CurrentOptions().dataFolder)) return;
    std::FILE* f = std::fopen(temporary.c_str(), "w");
    if (!f) return;
    bool written = std::fprintf(f, "%d\n", count) > 0;
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) std::remove(temporary.c_str());
}

}  // namespace desktop
