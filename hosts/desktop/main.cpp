// brickplay: the game in a desktop window. Reads the windowed hosts' options
// (hostcore/options.h), sets the device's root folder and hands over to the
// game's WinMain.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "desktop.h"
#include "device/device.h"
#include "output/output.h"
#include "hostcore/options.h"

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

int main(int argc, char** argv) {
    desktop::Options& o = desktop::options;
    hostcore::Startup startup = hostcore::ReadWindowedCommandLine(hostcore::CommandLine(argc, argv), &o);
    if (startup.what == hostcore::Startup::Exit) {
        std::fputs(startup.out.c_str(), stdout);
        std::fputs(startup.error.c_str(), stderr);
        return startup.exitCode;
    }

    o.dataFolder = desktop::DefaultRoot();
    if (startup.what == hostcore::Startup::Replay) return desktop::StartReplay(o);

    if (o.root.empty()) o.root = o.dataFolder;
    // The device's root folder is made on first use; without it the game
    // still runs, but its progress cannot be kept, which is worth saying.
    if (!desktop::MakeFolders(o.root))
        std::fprintf(stderr, "brickplay: cannot make the folder %s (%s); progress will not be saved\n",
                     output::Printable(o.root).c_str(), std::strerror(errno));
    device::SetRootFolder(o.root);
    // The player sees nothing of a failed save, as on the device; the
    // person who started the game finds it on stderr.
    device::SetFileFailureHook(
        [](const std::string& message) { std::fprintf(stderr, "brickplay: %s\n", output::Printable(message).c_str()); });

    desktop::StartClock();
    hostcore::Settings settings;
    settings.autopause = o.autopause;
    settings.deviceFrameMs = o.deviceFrameMs;
    settings.runAhead = o.runAhead;
    settings.launchedGames = desktop::LoadLaunchedGames();
    settings.keepSession = o.resume;
    hostcore::Start(&desktop::CoreHost(), settings, desktop::Now());
    if (o.resume) hostcore::ResumeSavedGame(o.root, desktop::Say);
    desktop::StartSound();
    static WCHAR commandLine[] = u"";
    int result = WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, commandLine, SW_SHOW);
    desktop::CloseWindow();
    hostcore::FinishPlayerRecording();
    hostcore::Stop();
    desktop::ReleaseInstance();
    desktop::StopSound();
    SDL_Quit();
    // The game ends in silence with 0 when its start-up fails; a missing
    // display is a failure the person starting it must see.
    if (desktop::Failed()) {
        desktop::Say(hostcore::Failure());
        return 1;
    }
    return result;
}
