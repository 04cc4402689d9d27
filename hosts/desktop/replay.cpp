// --replay FILE: the recording is watched in brickplay-replay, which runs
// the game on the headless backend (a program links one backend only). It
// is started from this program's own folder, never looked up on the PATH.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "desktop.h"
#include "hostcore/options.h"

namespace desktop {

int StartReplay(const Options& o) {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        std::fprintf(stderr, "brickplay: cannot find its own folder to start brickplay-replay (%s)\n", std::strerror(errno));
        return 1;
    }
    std::string path(self, static_cast<size_t>(n));
    path = path.substr(0, path.rfind('/') + 1) + "brickplay-replay";
    std::vector<std::string> args = {path};
    for (const std::string& a : hostcore::ReplayViewerArguments(o)) args.push_back(a);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    std::fprintf(stderr, "brickplay: cannot start %s (%s)\n", path.c_str(), std::strerror(errno));
    return 1;
}

}  // namespace desktop
