// brickplay: the game in a desktop window, started as every windowed host
// starts (hostcore/windowed_main.h) with the desktop's folders, window and
// sound.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "desktop.h"
#include "device/device.h"
#include "output/output.h"
#include "hostcore/windowed_main.h"

namespace desktop {
namespace {

Options options;

// $XDG_DATA_HOME/brickplay, or ~/.local/share/brickplay when that is unset
// or not absolute (as the XDG rules say).
std::string DefaultRoot() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::string(data) + "/brickplay";
    const char* home = std::getenv("HOME");
    std::string h = home && home[0] ? home : "";
    if (h.empty()) {
        const passwd* pw = getpwuid(getuid());
        if (pw && pw->pw_dir) h = pw->pw_dir;
    }
    if (h.empty()) h = ".";
    return h + "/.local/share/brickplay";
}

}  // namespace

// mkdir -p; true when the folder exists afterwards.
bool MakeFolders(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

const Options& CurrentOptions() { return options; }

void Say(const std::string& line) { std::fprintf(stderr, "brickplay: %s\n", line.c_str()); }

bool FullscreenOrSay(SDL_Window* window) {
    if (FullscreenGranted(window)) return true;
    static bool said = false;
    if (!said) Say(fullscreenRefused);
    said = true;
    return false;
}

}  // namespace desktop

namespace {

void Write(bool error, const std::string& text) { std::fputs(text.c_str(), error ? stderr : stdout); }

int StartReplay(const hostcore::PlayerOptions&) { return desktop::StartReplay(desktop::options); }

int Prepare(hostcore::PlayerOptions* o) {
    desktop::options.dataFolder = desktop::DefaultRoot();
    if (o->root.empty()) o->root = desktop::options.dataFolder;
    // The device's root folder is made on first use; without it the game
    // still runs, but its progress cannot be kept, which is worth saying.
    if (!desktop::MakeFolders(o->root))
        desktop::Say("cannot make the folder " + output::Printable(o->root) + " (" + std::strerror(errno) +
                     "); progress will not be saved");
    desktop::StartClock();
    return desktop::LoadLaunchedGames();
}

void Release() {
    desktop::ReleaseInstance();
    desktop::StopSound();
    SDL_Quit();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    hostcore::WindowedProgram program{args,          Write,          desktop::Say,        StartReplay,
                                      Prepare,       &desktop::CoreHost(), desktop::Now, desktop::StartSound,
                                      desktop::CloseWindow, Release};
    return hostcore::RunWindowed(program, &desktop::options);
}
