// brickplay.exe: the game in a Win32 window. Parses the host's options, sets
// the device's root folder (%APPDATA%\BrickPlay) and hands over to the
// game's WinMain, whose own start-up finds a running copy and raises it.
#include <string>
#include <vector>

#include "device/device.h"
#include "hostcore/command_line.h"
#include "hostcore/pacing.h"
#include "win32.h"
#include "winhost.h"

namespace windows {
namespace {

Options options;

const char* const usage =
    "usage: brickplay [--scale N] [--fullscreen] [--root DIR] [--record FILE]\n"
    "                 [--device-speed on|off] [--no-autopause] [--mute] [--version] [--help]\n"
    "\n"
    "  --scale N             show the 240 x 320 screen N times as large, N from 1 to 9\n"
    "                        (default: the largest that fits the screen, at most 3;\n"
    "                        a scale that does not fit is lowered to one that does)\n"
    "  --fullscreen          start in full screen\n"
    "  --root DIR            keep the progress file dazED.dat in DIR\n"
    "                        (default: %APPDATA%\\BrickPlay)\n"
    "  --record FILE         write the session as a brickplay-sim script, which replays it\n"
    "  --device-speed on|off on (default): frames start at least 8 ms apart, the\n"
    "                        handheld's own speed, so Hard runs at 125 frames a second;\n"
    "                        off: only the game's own pacing (Hard as fast as the clock allows)\n"
    "  --no-autopause        keep playing when the window loses the focus, as the handheld\n"
    "                        does (by default the game pauses until you resume it)\n"
    "  --mute                start without sound (M switches it on and off)\n"
    "  --version             print the name and the version\n"
    "  --help                show this help\n";
// Under hostcore::controlsHelp.
const char* const gamepadHelp =
    "  gamepad (XInput)      left stick or d-pad: move the stylus cursor; A: tap there;\n"
    "                        B: launch the ball; Start: pause or resume\n";

// One line, so the error is what stays on the screen, not the help after it.
int Bad(const std::string& what) {
    windows::Write(true, "brickplay: " + what + " (try --help)\n");
    return 2;
}

}  // namespace

const Options& CurrentOptions() { return options; }

void Say(const std::string& line) { windows::Write(true, "brickplay: " + line + "\n"); }

}  // namespace windows

int main() {
    using windows::Bad;
    windows::Options& o = windows::options;
    hostcore::CommandLine args(windows::Arguments());
    while (args.Next()) {
        const std::string& a = args.Name();
        std::string v, error;
        if (a == "--help" || a == "-h" || a == "/?") {
            if (args.Joined()) return Bad("--help takes no value");
            windows::Write(false, std::string(windows::usage) + hostcore::controlsHelp + windows::gamepadHelp);
            return 0;
        } else if (a == "--version") {
            if (args.Joined()) return Bad("--version takes no value");
            windows::Write(false, std::string("brickplay ") + BRICKPLAY_VERSION + "\n");
            return 0;
        } else if (a == "--device-speed") {
            if (!args.Value(&v) || (v != "on" && v != "off")) return Bad("--device-speed needs on or off");
            o.deviceFrameMs = v == "on" ? hostcore::deviceFrameMs : 0;
        } else if (hostcore::ReadPlayerOption(args, &o, &error)) {
            if (!error.empty()) return Bad(error);
        } else {
            return Bad("unknown option '" + args.Argument() + "'");
        }
    }

    windows::BeDpiAware();
    windows::PreciseTimers();
    std::string why;
    if (o.root.empty()) o.root = windows::ProgressFolder(&why);
    // Without the folder the game still runs, but its progress cannot be
    // kept, which is worth saying.
    if (o.root.empty() || !windows::MakeFolders(o.root)) {
        std::string line = o.root.empty() ? why : "cannot make the folder " + o.root;
        line += "; progress will not be saved";
        windows::Say(line);
        if (o.root.empty()) o.root = std::string(1, '.');
    }
    device::SetRootFolder(o.root);
    // The player sees nothing of a failed save, as on the device; the
    // person who started the game from a prompt finds it there.
    device::SetFileFailureHook([](const std::string& message) { windows::Say(message); });

    hostcore::Settings settings;
    settings.autopause = o.autopause;
    settings.deviceFrameMs = o.deviceFrameMs;
    hostcore::Start(&windows::CoreHost(), settings, windows::Now());
    windows::StartSound();
    static WCHAR commandLine[] = u"";
    int result = WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, commandLine, SW_SHOW);
    hostcore::FinishPlayerRecording();
    hostcore::Stop();
    windows::StopSound();
    // The game ends in silence with 0 when its start-up fails; a window that
    // cannot be opened is a failure the person starting it must see.
    if (windows::Failed()) {
        windows::Say(hostcore::Failure());
        return 1;
    }
    return result;
}
