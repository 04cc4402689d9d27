// The replay window's program (viewer.h says what a window gives it).
#include "viewer.h"

#include <cstdio>
#include <string>
#include <vector>

#include "bar.h"
#include "hostcore/command_line.h"
#include "hostcore/hostcore.h"
#include "output/output.h"
#include "replay/controls.h"
#include "replay/engine.h"
#include "sim/temporary.h"
#include "trace/trace.h"

namespace viewer {
namespace {

const char* const usage =
    "usage: brickplay-replay [--scale N] [--fullscreen] [--mute] [--frame N] [--trace TRACE] FILE\n"
    "       brickplay-replay --help | --version\n"
    "Plays a recording (any brickplay-sim script, such as a recorded session) in a window.\n"
    "  Space, P: pause or resume   . : one frame on while paused   1 2 4 8: speed\n"
    "  Left, Right: 5 s back or on   Home: the start   N: the next stage's start\n"
    "  M: sound off or on   F11: full screen   Escape: end\n"
    "  gamepad: Start pauses, the shoulders change the speed\n"
    "  --frame N starts paused at frame N\n"
    "  --trace TRACE writes brickplay-sim's trace line of every frame the viewer is given, in that order\n";

const Window* win = nullptr;

void Say(const std::string& line) { win->write(true, "brickplay-replay: " + line + "\n"); }

int Bad(const std::string& what) {
    Say(what + " (brickplay-replay --help lists the options)");
    return 2;
}

struct Options {
    int scale = 0;
    bool fullscreen = false, mute = false;
    uint64_t frame = 0;
    std::string file, trace;
} options;

// --trace: the simulator's line for every frame the engine hands the viewer.
output::Output traceFile;
bool frameRefused = false;  // --frame lies past the game's end
bool cutShort = false;      // the recording was cut short: the window says so as stderr does
bool begun = false;         // the warm-up pass reached the end: there are frames to show

constexpr int height = 320 + barHeight;
std::vector<uint16_t> pixels(240 * height);  // the picture and the bar

// ---- sound: the frames' sounds through the feed the game's sound uses,
// which the engine hears for us
sound::Feed feed;
bool sounding = false;

void Sound(const sound::Heard& heard) {
    if (sounding) feed.Queue(heard);
}

// A seek: what plays stops, and what waited never starts.
void Silence() {
    if (sounding) feed.Cut();
}

// ---- the viewer
struct View {
    bool paused = false;
    int speed = 1;
    uint64_t anchorNs = 0;  // frame anchorMs is due at anchorNs
    uint32_t anchorMs = 0;
    bool anchored = false;
    uint64_t presentedNs = 0;
} view;

std::string Clock(uint32_t ms) {
    char s[32];
    std::snprintf(s, sizeof s, "%u:%02u.%u", ms / 60000, ms / 1000 % 60, ms / 100 % 10);
    return s;
}

void Show(const replay::Frame& f) {
    replay::Picture(pixels.data());
    std::string text = std::to_string(f.number) + "/" + std::to_string(f.total) + " " + Clock(f.ms) + " x" +
                       std::to_string(view.speed);
    if (f.again) text += f.ended ? " END NO STAGE AHEAD" : " NO STAGE AHEAD";
    else if (f.ended) text += " END";
    else if (view.paused) text += " PAUSE";
    if (cutShort && !f.again) text += " CUT SHORT";
    DrawBar(pixels.data() + 240 * 320, text, f.total ? static_cast<double>(f.number) / static_cast<double>(f.total) : 0);
    win->present(pixels.data());
    view.presentedNs = win->nowNs();
}

void SetSpeed(int speed) {
    view.speed = speed < 1 ? 1 : speed > 8 ? 8 : speed;
    view.anchored = false;
}

void TogglePause() {
    view.paused = !view.paused;
    view.anchored = false;
}

// One input; true (and the request in *r) when it asks the engine for something.
bool Handle(const Input& in, const replay::Frame& f, replay::Request* r, bool* redraw) {
    using R = replay::Request;
    if (in.kind == Input::Close) return *r = {R::Stop}, true;
    if (in.kind == Input::Redraw) {
        *redraw = true;
        return false;
    }
    if (in.kind == Input::Key && !in.repeat &&
        (in.key == hostcore::keys::f11 || (in.key == hostcore::keys::enter && (in.mods & hostcore::mods::alt)))) {
        win->toggleFullscreen();
        *redraw = true;
        return false;
    }
    bool pad = in.kind == Input::PadStart || in.kind == Input::PadSlower || in.kind == Input::PadFaster ||
               in.kind == Input::PadOther;
    // As on the page, Left and Home still seek from the last frame.
    bool back = in.kind == Input::Key && (in.key == hostcore::keys::left || in.key == hostcore::keys::home);
    if (f.ended && !back) {
        // The last frame stays until a key or a click.
        // A key still held from before (a seek to the end) repeats, and is not one.
        if ((in.kind == Input::Key && !in.repeat) || in.kind == Input::Click || pad) return *r = {R::Stop}, true;
        return false;
    }
    if (pad) {
        if (in.kind == Input::PadStart) TogglePause();
        else if (in.kind == Input::PadSlower) SetSpeed(view.speed / 2);
        else if (in.kind == Input::PadFaster) SetSpeed(view.speed * 2);
        *redraw = in.kind != Input::PadOther;
        return false;
    }
    if (in.kind != Input::Key) return false;
    using C = replay::Control;
    switch (replay::ControlForKey(in.key)) {
        case C::End: return *r = {R::Stop}, true;
        case C::TogglePause: TogglePause(), *redraw = true; return false;
        case C::Step: return view.paused ? (*r = {R::Next}, true) : false;
        case C::Speed1: SetSpeed(1), *redraw = true; return false;
        case C::Speed2: SetSpeed(2), *redraw = true; return false;
        case C::Speed4: SetSpeed(4), *redraw = true; return false;
        case C::Speed8: SetSpeed(8), *redraw = true; return false;
        case C::ToggleSound: feed.ToggleMute(); return false;
        case C::Back: return *r = {R::Seek, replay::FrameAfter(f.number, -replay::seekMs)}, true;
        case C::On: return *r = {R::Seek, replay::FrameAfter(f.number, replay::seekMs)}, true;
        case C::Start: return *r = {R::Seek, 1}, true;
        case C::NextStage: return *r = {R::NextStage}, true;
        case C::None: return false;
    }
    return false;
}

// Once the warm-up pass has played every frame: where the replay begins.
replay::Request Begin(const replay::Frame& last) {
    using R = replay::Request;
    begun = true;
    // A game that ends itself (its exit button, a close) runs fewer
    // frames than its recording: the frames are the game's, as in the trace.
    if (options.frame > last.total) {
        Say("--frame " + std::to_string(options.frame) + ": the game ends after frame " + std::to_string(last.total));
        frameRefused = true;
        return {R::Stop};
    }
    view.paused = options.frame > 0;
    return {R::Seek, options.frame > 0 ? options.frame : 1};
}

// After every frame: paces it, shows it at the refresh, waits while paused.
replay::Request OnFrame(const replay::Frame& f) {
    using R = replay::Request;
    // A frame given again (N with no stage ahead) is no new frame of the trace.
    if (traceFile.IsOpen() && !f.again) traceFile.Write(TraceLine(static_cast<uint32_t>(f.number), f.tick, true) + "\n");
    if (f.landed) {
        Silence();
        view.anchored = false;
    } else {
        Sound(f.heard);
    }
    if (!view.anchored) {
        view.anchorNs = win->nowNs();
        view.anchorMs = f.ms;
        view.anchored = true;
    }
    bool shown = false, redraw = false;
    for (;;) {
        Input in;
        R request;
        while (win->poll(&in))
            if (Handle(in, f, &request, &redraw)) {
                view.anchored = false;
                return request;
            }
        uint64_t now = win->nowNs();
        uint64_t due = view.anchorNs + static_cast<uint64_t>(f.ms + f.gapMs - view.anchorMs) * 1000000ull / view.speed;
        // At a fast speed several frames run between two refreshes: the
        // latest is shown, at about 60 a second, or when the next must wait.
        bool mustShow = f.ended || view.paused || now < due || now - view.presentedNs >= 16000000ull;
        if ((!shown && mustShow) || redraw) {
            Show(f);
            shown = true;
            redraw = false;
        }
        if (!f.ended && !view.paused && now >= due) return {R::Next};
        int wait = f.ended || view.paused ? 100 : static_cast<int>((due - now) / 1000000ull) + 1;
        win->wait(wait);
    }
}

}  // namespace

int Run(const std::vector<std::string>& argv, const Window& window) {
    win = &window;
    hostcore::CommandLine args(argv);
    while (args.Next()) {
        const std::string& a = args.Name();
        std::string v;
        if (a == "--help" || a == "-h") {
            window.write(false, usage);
            return 0;
        } else if (a == "--version" && !args.Joined()) {
            window.write(false, std::string("brickplay-replay ") + BRICKPLAY_VERSION + "\n");
            return 0;
        } else if (a == "--scale") {
            if (!args.Value(&v) || !hostcore::ParseScale(v, &options.scale)) return Bad(hostcore::scaleError);
        } else if (a == "--fullscreen" && !args.Joined()) {
            options.fullscreen = true;
        } else if (a == "--mute" && !args.Joined()) {
            options.mute = true;
        } else if (a == "--frame") {
            if (!args.Value(&v) || v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos ||
                std::stoul(v) == 0)
                return Bad("--frame needs a frame number from 1");
            options.frame = std::stoul(v);
        } else if (a == "--trace") {
            if (!args.Value(&options.trace) || options.trace.empty()) return Bad("--trace needs a file (- for standard output)");
        } else if (a == "--") {
            args.Value(&options.file);
        } else if (a.size() > 1 && a[0] == '-') {
            return Bad("unknown option '" + args.Argument() + "'");
        } else {
            if (!options.file.empty()) return Bad("only one FILE may be given");
            options.file = a;
        }
    }
    if (options.file.empty()) return Bad("no recording given");
    session::Recording recording;
    std::string error;
    if (!session::ReadRecording(options.file, &recording, &error)) {
        Say(error);
        return 2;
    }
    if (!recording.notice.empty()) Say(recording.notice);
    cutShort = !recording.notice.empty();
    if (options.frame > recording.frames)
        return Bad("--frame " + std::to_string(options.frame) + ": the recording has " + std::to_string(recording.frames) +
                   " frames");
    if (!options.trace.empty()) {
        std::string why = output::OutputProblem(options.trace);
        if (!why.empty()) return Bad("--trace " + output::Printable(options.trace) + ": " + why);
    }

    std::string why;
    // The window says what stderr said of a cut recording: its title the
    // whole line, its bar CUT SHORT on every frame.
    std::string title = cutShort ? "BrickPlay replay: " + recording.notice : "BrickPlay replay";
    if (!window.open(options.scale, options.fullscreen, height, title, &why)) {
        Say(why);
        return 1;
    }
    feed.Start(48000, options.mute);
    sounding = window.openSound(&feed, &why);
    if (!sounding) Say("no sound: " + why + "; the replay is silent");

    // The replay's own root folder, so the player's progress file is never
    // read or written; the recording's starting bytes are put in it.
    std::string root = MakeTemporaryRoot("brickplay-replay-");
    if (root.empty()) {
        Say("cannot make a temporary folder");
        window.closeSound();
        window.close();
        return 1;
    }
    // A signal ends the viewer at once, even while it plays the recording
    // through before its first frame (when it reads no events), and takes
    // the folder with it; the window system's own handlers would wait for the next event.
    RemoveTemporaryRootOnSignals(root);
    int code = 0;
    if (!options.trace.empty() && !traceFile.Open(options.trace, output::Output::Stream)) {
        Say("--trace " + output::Printable(options.trace) + ": " + traceFile.Error());
        code = 1;
    } else {
        replay::Play(recording, root, replay::WarmFirst(OnFrame, Begin));
        if (traceFile.IsOpen() && !traceFile.Close()) {
            Say("--trace " + output::Printable(options.trace) + ": " + traceFile.Error());
            code = 1;
        }
    }
    if (frameRefused) code = 2;
    if (!begun && code == 0) {
        // The game closed itself before its first frame ended: no frame to show.
        Say(output::Printable(options.file) + ": the game ends before its first frame; there is nothing to show");
        code = 2;
    }
    RemoveTemporaryRootOnSignals("");
    RemoveTemporaryRoot(root);
    window.closeSound();
    window.close();
    return code;
}

}  // namespace viewer
