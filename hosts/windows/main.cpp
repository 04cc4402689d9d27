// brickplay.exe: the game in a Win32 window, started as every windowed host
// starts (hostcore/windowed_main.h) with the progress in %APPDATA%\BrickPlay.
#include <string>
#include <vector>

#include "device/device.h"
#include "hostcore/windowed_main.h"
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
    // The zip holds both; a brickplay.exe copied out alone says where the
    // replay window went and what plays the same recordings meanwhile.
    if (code < 0)
        Say("cannot show the replay: " + why +
            " (brickplay-replay.exe comes in the zip beside brickplay.exe; the browser game's replay page "
            "and brickplay-sim.exe play the same recordings)");
    return code < 0 ? 1 : code;
}

}  // namespace windows

namespace {

int StartReplay(const hostcore::PlayerOptions& o) { return windows::StartReplay(o); }

int Prepare(hostcore::PlayerOptions* o) {
    windows::BeDpiAware();
    windows::PreciseTimers();
    std::string why;
    windows::dataFolder = windows::ProgressFolder(&why);
    if (o->root.empty()) o->root = windows::dataFolder;
    // Without the folder the game still runs, but its progress cannot be
    // kept, which is worth saying.
    if (o->root.empty() || !windows::MakeFolders(o->root)) {
        std::string line = o->root.empty() ? why : "cannot make the folder " + o->root;
        line += "; progress will not be saved";
        windows::Say(line);
        if (o->root.empty()) o->root = std::string(1, '.');
    }
    return windows::dataFolder.empty() ? 0 : hostcore::LoadLaunchedGames(windows::dataFolder);
}

}  // namespace

int main() {
    hostcore::WindowedProgram program{windows::Arguments(), windows::Write, windows::Say,       StartReplay,
                                      Prepare,              &windows::CoreHost(), windows::Now, windows::StartSound,
                                      nullptr,              windows::StopSound};
    return hostcore::RunWindowed(program, &windows::options);
}
