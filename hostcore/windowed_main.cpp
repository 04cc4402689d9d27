#include "windowed_main.h"

#include "device/device.h"
#include "output/output.h"
#include "windowed.h"

namespace hostcore {
namespace {

const WindowedProgram* running = nullptr;

}  // namespace

int RunWindowed(const WindowedProgram& p, PlayerOptions* o) {
    running = &p;
    Startup startup = ReadWindowedCommandLine(CommandLine(p.args), o);
    if (startup.what == Startup::Exit) {
        if (!startup.out.empty()) p.write(false, startup.out);
        if (!startup.error.empty()) p.write(true, startup.error);
        return startup.exitCode;
    }
    if (startup.what == Startup::Replay) return p.startReplay(*o);

    Settings settings;
    settings.launchedGames = p.prepare(o);
    device::SetRootFolder(o->root);
    // The player sees nothing of a failed save, as on the device; the
    // person who started the game finds it on stderr.
    device::SetFileFailureHook([](const std::string& message) { running->say(output::Printable(message)); });
    settings.autopause = o->autopause;
    settings.deviceFrameMs = o->deviceFrameMs;
    settings.runAhead = o->runAhead;
    settings.keepSession = o->resume;
    Start(p.host, settings, p.now());
    if (o->resume) ResumeSavedGame(o->root, p.say);
    p.startSound();
    static WCHAR commandLine[] = u"";
    int result = WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, commandLine, SW_SHOW);
    if (p.closeWindow) p.closeWindow();
    FinishPlayerRecording();
    Stop();
    p.release();
    // The game ends in silence with 0 when its start-up fails; a missing
    // display or window is a failure the person starting it must see.
    if (Failed()) {
        p.say(Failure());
        return 1;
    }
    return result;
}

}  // namespace hostcore
