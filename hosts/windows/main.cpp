// brickplay.exe: the game in a Win32 window. Reads the windowed hosts'
// options (hostcore/options.h), sets
// the device's root folder (%APPDATA%\BrickPlay) and hands over to the
// game's WinMain, whose own start-up finds a running copy and raises it.
#include <string>
#include <vector>

#include "device/device.h"
#include "hostcore/options.h"
#include "win32.h"
#include "winhost.h"

namespace windows {
namespace {

Options options;

}  // namespace

const Options& CurrentOptions() { return options; }

std::string dataFolder;

void SaveLaunchedGames(int count) {
    if (!dataFolder.empty() && MakeFolders(dataFolder)) hostcore::SaveLaunchedGames(dataFolder, count);
}

void Say(const std::string& line) { windows::Write(true, "brickplay: " + line + "\n"); }

// --replay FILE: the recording is watched in brickplay-replay.exe, which
// runs the game on the headless backend (a program links one backend only).
int StartReplay(const Options& o) {
    std::string why;
    int code = RunBeside("brickplay-replay.exe", hostcore::ReplayViewerArguments(o), &why);
    if (code < 0) Say(why);
    return code < 0 ? 1 : code;
}

}  // namespace windows

int main() {
    windows::Options& o = windows::options;
    hostcore::Startup startup = hostcore::ReadWindowedCommandLine(hostcore::CommandLine(windows::Arguments()), &o);
    if (startup.what == hostcore::Startup::Exit) {
        if (!startup.out.empty()) windows::Write(false, startup.out);
        if (!startup.error.empty()) windows::Write(true, startup.error);
        return startup.exitCode;
    }
    if (startup.what == hostcore::Startup::Replay) return windows::StartReplay(o);

    windows::BeDpiAware();
    windows::PreciseTimers();
    std::string why;
    windows::dataFolder = windows::ProgressFolder(&why);
    if (o.root.empty()) o.root = windows::dataFolder;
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
    settings.runAhead = o.runAhead;
    if (!windows::dataFolder.empty()) settings.launchedGames = hostcore::LoadLaunchedGames(windows::dataFolder);
    settings.keepSession = o.resume;
    hostcore::Start(&windows::CoreHost(), settings, windows::Now());
    if (o.resume) hostcore::ResumeSavedGame(o.root, windows::Say);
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
