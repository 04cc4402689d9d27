// Runs WinMain on the headless backend, feeding the script between frames.
#include "sim.h"

#include <initializer_list>
#include <iostream>

#include "game/flow/variables.h"
#include "device/headless/headless.h"
#include "device/device.h"
#include "sound/listener.h"
#include "trace/trace.h"

namespace {

struct Run {
    const SimOptions* options = nullptr;
    const std::vector<session::ScriptCommand>* script = nullptr;
    std::ostream* trace = nullptr;
    std::ostream* events = nullptr;
    sound::Listener listener;
    size_t next = 0;          // next command to queue
    uint64_t framesLeft = 0;  // frames still to run before queueing more
    uint32_t frame = 0;
    int shotsFailed = 0;
    bool started = false;
    bool done = false;
} run;

// Queues commands up to the next "frames N"; with none left the run ends
// as the loop ends on WM_QUIT.
void QueueUntilFrames() {
    const auto& s = *run.script;
    while (run.next < s.size()) {
        const session::ScriptCommand& c = s[run.next++];
        if (c.kind == session::ScriptCommand::Frames) {
            run.framesLeft = c.frames;
            return;
        }
        PostScriptMessage(c);
    }
    if (!run.done) {
        run.done = true;
        device::RequestQuit(0);
    }
}

void OnPoll() {
    if (run.started) return;
    run.started = true;
    QueueUntilFrames();
}

void OnFrame(DWORD tick) {
    ++run.frame;
    if (run.trace) *run.trace << TraceLine(run.frame, tick, run.options->hashes && run.frame % run.options->hashEvery == 0) << '\n';
    if (run.events) {
        sound::EventSet heard = run.listener.AfterFrame().events;
        for (int e = 0; e < sound::eventCount; ++e)
            if (sound::Has(heard, static_cast<sound::Event>(e)))
                *run.events << run.frame << ' ' << sound::Name(static_cast<sound::Event>(e)) << '\n';
    }
    for (const auto* shots : {&run.options->shots, &run.options->raws})
        for (const auto& shot : *shots)
            if (shot.first == run.frame) {
                std::string error;
                bool png = shots == &run.options->shots;
                if (!(png ? WritePng(shot.second, backBuffer, &error) : WriteRaw(shot.second, backBuffer, &error))) {
                    std::cerr << "brickplay-sim: " << output::Printable(shot.second) << ": " << error << "\n";
                    ++run.shotsFailed;
                }
            }
    if (run.framesLeft > 0 && --run.framesLeft == 0) QueueUntilFrames();
}

}  // namespace

void PostScriptMessage(const session::ScriptCommand& c) {
    // Button A sends the device's own code, whether or not the game copied
    // the key list: on the excluded device that code is simply not known.
    WPARAM wParam = c.buttonA ? static_cast<WPARAM>(static_cast<uint16_t>(GXGetDefaultKeys(GX_NORMALKEYS).vkA)) : c.wParam;
    device::PostMessage(c.message, wParam, c.lParam);
}

int RunSimulation(const SimOptions& options, const std::vector<session::ScriptCommand>& script, std::ostream* trace,
                  std::ostream* events, SimResult* result) {
    headless::Reset();
    ResetGameVariables();
    device::SetRootFolder(options.root);
    device::SetOemInfo(options.oem);
    headless::SetDisplayLayout(options.xPitch, options.yPitch, options.bitsPerPixel);
    run = Run{};
    run.options = &options;
    run.script = &script;
    run.trace = trace;
    run.events = events;
    run.listener.Start();
    device::SetPollHook(OnPoll);
    device::SetFrameHook(OnFrame);
    int code = WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, SW_SHOW);
    device::SetPollHook(nullptr);
    device::SetFrameHook(nullptr);
    if (trace) trace->flush();
    if (events) events->flush();
    if (result) *result = {run.frame, run.shotsFailed};
    return code;
}
