// brickplay-replay: a recording watched in a window (brickplay --replay
// starts it). The game runs on the headless backend through the replay
// engine (replay/engine.cpp says why); this program shows the headless
// display with a bar under it, paces the frames, plays their sounds and
// turns keys and gamepad buttons into the engine's requests. The game's own
// input is never passed on: it comes from the recording.
#include <SDL.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bar.h"
#include "hosts/desktop/fullscreen.h"
#include "hostcore/command_line.h"
#include "hostcore/placement.h"
#include "output/output.h"
#include "hosts/desktop/keys.h"
#include "hosts/desktop/sdl_audio.h"
#include "replay/controls.h"
#include "replay/engine.h"
#include "sound/feed.h"
#include "sim/temporary.h"
#include "trace/trace.h"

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

int Bad(const std::string& what) {
    std::fprintf(stderr, "brickplay-replay: %s (brickplay-replay --help lists the options)\n", what.c_str());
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

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;  // the picture and the bar, 240 x (320 + bar)
std::vector<uint16_t> pixels(240 * (320 + viewer::barHeight));

// ---- sound: the frames' sounds through the same feed and SDL device as
// the game's (hosts/desktop/sdl_audio.h), which the engine hears for us
sound::Feed feed;
SDL_AudioDeviceID audio = 0;

void OpenAudio() {
    std::string why;
    feed.Start(48000, options.mute);
    audio = desktop::OpenFeedDevice(&feed, 48000, 512, &why);
    if (!audio) std::fprintf(stderr, "brickplay-replay: no sound: %s; the replay is silent\n", why.c_str());
}

void Sound(const sound::Heard& heard) {
    if (audio) feed.Queue(heard, SDL_GetPerformanceCounter());
}

// A seek: what plays stops, and what waited never starts.
void Silence() {
    if (audio) feed.Cut();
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

uint64_t Now() { return SDL_GetTicks64() * 1000000ull; }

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
    viewer::DrawBar(pixels.data() + 240 * 320, text, f.total ? static_cast<double>(f.number) / static_cast<double>(f.total) : 0);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), 240 * 2);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    // The picture and its bar placed as the game's window places its picture.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    hostcore::Placement p = hostcore::Place(w, h, 240, 320 + viewer::barHeight);
    SDL_Rect target{p.x, p.y, p.width, p.height};
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    SDL_RenderPresent(renderer);
    view.presentedNs = Now();
}

// Full screen on or off; refused, said once, where it cannot be had (on X
// with no window manager the picture would be drawn offset and cut).
void SetFullscreen(bool on) {
    if (on && !desktop::FullscreenGranted(window)) {
        static bool said = false;
        if (!said) std::fprintf(stderr, "brickplay-replay: %s\n", desktop::fullscreenRefused);
        said = true;
        return;
    }
    SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SetSpeed(int speed) {
    view.speed = speed < 1 ? 1 : speed > 8 ? 8 : speed;
    view.anchored = false;
}

// One host event; true (and the request in *r) when it asks the engine for something.
bool Handle(const SDL_Event& e, const replay::Frame& f, replay::Request* r, bool* redraw) {
    using R = replay::Request;
    if (e.type == SDL_QUIT) return *r = {R::Stop}, true;
    if (e.type == SDL_WINDOWEVENT) {
        *redraw = true;
        return false;
    }
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11) {
        SetFullscreen(!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN));
        *redraw = true;
        return false;
    }
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        SDL_GameControllerOpen(e.cdevice.which);
        return false;
    }
    // As on the page, Left and Home still seek from the last frame.
    bool back = e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_LEFT || e.key.keysym.sym == SDLK_HOME);
    if (f.ended && !back) {
        // The last frame stays until a key or a click.
        // A key still held from before (a seek to the end) repeats, and is not one.
        if ((e.type == SDL_KEYDOWN && !e.key.repeat) || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONDOWN)
            return *r = {R::Stop}, true;
        return false;
    }
    if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        switch (e.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_START: view.paused = !view.paused, view.anchored = false, *redraw = true; break;
            case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: SetSpeed(view.speed / 2), *redraw = true; break;
            case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: SetSpeed(view.speed * 2), *redraw = true; break;
            default: break;
        }
        return false;
    }
    if (e.type != SDL_KEYDOWN) return false;
    using C = replay::Control;
    switch (replay::ControlForKey(desktop::CoreKey(e.key.keysym.sym))) {
        case C::End: return *r = {R::Stop}, true;
        case C::TogglePause: view.paused = !view.paused, view.anchored = false, *redraw = true; return false;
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
        std::fprintf(stderr, "brickplay-replay: --frame %llu: the game ends after frame %llu\n",
                     static_cast<unsigned long long>(options.frame), static_cast<unsigned long long>(last.total));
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
        view.anchorNs = Now();
        view.anchorMs = f.ms;
        view.anchored = true;
    }
    bool shown = false, redraw = false;
    for (;;) {
        SDL_Event e;
        R request;
        while (SDL_PollEvent(&e))
            if (Handle(e, f, &request, &redraw)) {
                view.anchored = false;
                if (request.kind == R::Next) return request;
                return request;
            }
        uint64_t now = Now();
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
        SDL_WaitEventTimeout(nullptr, wait);
    }
}

}  // namespace

int main(int argc, char** argv) {
    hostcore::CommandLine args(argc, argv);
    while (args.Next()) {
        const std::string& a = args.Name();
        std::string v;
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            return 0;
        } else if (a == "--version" && !args.Joined()) {
            std::printf("brickplay-replay %s\n", BRICKPLAY_VERSION);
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
        std::fprintf(stderr, "brickplay-replay: %s\n", error.c_str());
        return 2;
    }
    if (!recording.notice.empty()) std::fprintf(stderr, "brickplay-replay: %s\n", recording.notice.c_str());
    cutShort = !recording.notice.empty();
    if (options.frame > recording.frames)
        return Bad("--frame " + std::to_string(options.frame) + ": the recording has " + std::to_string(recording.frames) +
                   " frames");

    if (!options.trace.empty()) {
        std::string why = output::OutputProblem(options.trace);
        if (!why.empty()) return Bad("--trace " + output::Printable(options.trace) + ": " + why);
    }

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "brickplay-replay: no display (%s)\n", SDL_GetError());
        return 1;
    }
    int height = 320 + viewer::barHeight;
    int scale = options.scale > 0 ? options.scale : 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) scale = hostcore::StartScale(options.scale, usable.w, usable.h, height);
    window = SDL_CreateWindow("BrickPlay replay", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 240 * scale,
                              height * scale, SDL_WINDOW_RESIZABLE);
    if (window && options.fullscreen) SetFullscreen(true);
    // As the game's window: a copy scaled by the renderer needs no GPU
    // driver, so none is loaded (SDL_RENDER_DRIVER overrides).
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (window) renderer = SDL_CreateRenderer(window, -1, 0);
    // The window says what stderr said of a cut recording: its title the
    // whole line, its bar CUT SHORT on every frame.
    if (window && cutShort) SDL_SetWindowTitle(window, ("BrickPlay replay: " + recording.notice).c_str());
    if (renderer) texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, 240, height);
    if (!texture) {
        std::fprintf(stderr, "brickplay-replay: cannot open a window (%s)\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    OpenAudio();

    // The replay's own root folder, so the player's progress file is never
    // read or written; the recording's starting bytes are put in it.
    std::string root = MakeTemporaryRoot("brickplay-replay-");
    if (root.empty()) {
        std::fprintf(stderr, "brickplay-replay: cannot make a temporary folder\n");
        SDL_Quit();
        return 1;
    }
    // A signal ends the viewer at once, even while it plays the recording
    // through before its first frame (when it reads no events), and takes
    // the folder with it; SDL's own handlers would wait for the next event.
    RemoveTemporaryRootOnSignals(root);
    int code = 0;
    if (!options.trace.empty() && !traceFile.Open(options.trace, output::Output::Stream)) {
        std::fprintf(stderr, "brickplay-replay: --trace %s: %s\n", output::Printable(options.trace).c_str(),
                     traceFile.Error().c_str());
        code = 1;
    } else {
        replay::Play(recording, root, replay::WarmFirst(OnFrame, Begin));
        if (traceFile.IsOpen() && !traceFile.Close()) {
            std::fprintf(stderr, "brickplay-replay: --trace %s: %s\n", output::Printable(options.trace).c_str(),
                         traceFile.Error().c_str());
            code = 1;
        }
    }
    if (frameRefused) code = 2;
    if (!begun && code == 0) {
        // The game closed itself before its first frame ended: no frame to show.
        std::fprintf(stderr, "brickplay-replay: %s: the game ends before its first frame; there is nothing to show\n",
                     output::Printable(options.file).c_str());
        code = 2;
    }
    RemoveTemporaryRootOnSignals("");
    RemoveTemporaryRoot(root);
    if (audio) SDL_CloseAudioDevice(audio);
    SDL_Quit();
    return code;
}
