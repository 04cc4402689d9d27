// brickplay: the game in a desktop window. Parses the host's options, sets
// the device's root folder and hands over to the game's WinMain.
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
#include "hostcore/command_line.h"
#include "hostcore/pacing.h"

namespace desktop {
namespace {

Options options;

const char* const usage =
    "usage: brickplay [--scale N] [--fullscreen] [--root DIR] [--record FILE]\n"
    "                 [--device-speed MS|off] [--no-autopause] [--mute] [--version] [--help]\n"
    "       brickplay --replay FILE [--scale N] [--fullscreen] [--mute]\n"
    "\n"
    "  --scale N             show the 240 x 320 screen N times as large, N from 1 to 9\n"
    "                        (default: the largest that fits the screen, at most 3;\n"
    "                        a scale that does not fit is lowered to one that does)\n"
    "  --fullscreen          start in full screen\n"
    "  --root DIR            keep the progress file dazED.dat in DIR\n"
    "                        (default: $XDG_DATA_HOME/brickplay, or ~/.local/share/brickplay)\n"
    "  --record FILE         write the session as a brickplay-sim script, which replays it\n"
    "  --device-speed MS|off the handheld's speed: frames start at least MS milliseconds\n"
    "                        apart, 1 to 1000 (default 8, so Hard runs at 125 frames a\n"
    "                        second, at 16 ms 62.5); off: only the game's own pacing (Hard\n"
    "                        as fast as the clock allows)\n"
    "  --no-autopause        keep playing when the window loses the focus, as the handheld\n"
    "                        does (by default the game pauses until you resume it)\n"
    "  --mute                start without sound (M switches it on and off)\n"
    "  --replay FILE         watch a recording (any brickplay-sim script): Space or P pauses,\n"
    "                        . steps, 1 2 4 8 set the speed, Left and Right seek 5 s, Home\n"
    "                        restarts, N goes to the next stage, Escape ends\n"
    "  --version             print the name and the version\n"
    "  --help                show this help\n";
// Under hostcore::controlsHelp.
const char* const gamepadHelp =
    "  gamepad               left stick or d-pad: move the stylus cursor; A: tap there;\n"
    "                        B: launch the ball; Start: pause or resume\n";

// One line, so the error is what stays on the screen, not the help after it.
int Bad(const std::string& what) {
    std::fprintf(stderr, "brickplay: %s (try --help)\n", output::Printable(what).c_str());
    return 2;
}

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

}  // namespace desktop

int main(int argc, char** argv) {
    using desktop::Bad;
    desktop::Options& o = desktop::options;
    std::string gameOption;  // an option that only playing takes
    hostcore::CommandLine args(argc, argv);
    while (args.Next()) {
        const std::string& a = args.Name();
        std::string v, error;
        if (a == "--help" || a == "-h") {
            if (args.Joined()) return Bad("--help takes no value");
            std::fputs(desktop::usage, stdout);
            std::fputs(hostcore::controlsHelp, stdout);
            std::fputs(desktop::gamepadHelp, stdout);
            return 0;
        } else if (a == "--version") {
            if (args.Joined()) return Bad("--version takes no value");
            std::printf("brickplay %s\n", BRICKPLAY_VERSION);
            return 0;
        } else if (a == "--replay") {
            if (!args.Value(&o.replay) || o.replay.empty()) return Bad("--replay needs a recording");
        } else if (a == "--device-speed") {
            if (!args.Value(&v) || !hostcore::ParseDeviceSpeed(v, &o.deviceFrameMs))
                return Bad("--device-speed needs milliseconds from 1 to 1000, or off");
            gameOption = a;
        } else if (hostcore::ReadPlayerOption(args, &o, &error)) {
            if (!error.empty()) return Bad(error);
            if (a != "--scale" && a != "--fullscreen" && a != "--mute") gameOption = a;
        } else {
            return Bad("unknown option '" + args.Argument() + "'");
        }
    }

    o.dataFolder = desktop::DefaultRoot();
    if (!o.replay.empty()) {
        // A replay never touches the player's progress file: it runs in a
        // temporary root of its own.
        if (!gameOption.empty()) return Bad("--replay takes only --scale, --fullscreen and --mute, not " + gameOption);
        return desktop::StartReplay(o);
    }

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
    settings.launchedGames = desktop::LoadLaunchedGames();
    hostcore::Start(&desktop::CoreHost(), settings, desktop::Now());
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
