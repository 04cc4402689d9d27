// brickplay-replay: a recording watched in a window (brickplay --replay
// starts it). The game runs on the headless backend through the replay
// engine (replay/engine.cpp says why); viewer.cpp is the program, and this
// file its SDL window: the picture placed as the game's window places its
// own, SDL's keys in the host core's numbering, the gamepads' buttons, and
// the sound through the game's SDL device (hosts/desktop/sdl_audio.h). The
// game's own input is never passed on: it comes from the recording.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hostcore/placement.h"
#include "hosts/desktop/fullscreen.h"
#include "hosts/desktop/keys.h"
#include "hosts/desktop/sdl_audio.h"
#include "viewer.h"

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;  // the picture and the bar
int pictureHeight = 0;
SDL_AudioDeviceID audio = 0;

void Write(bool error, const std::string& text) { std::fputs(text.c_str(), error ? stderr : stdout); }

// Full screen on or off; refused, said once, where it cannot be had (on X
// with no window manager the picture would be drawn offset and cut).
void SetFullscreen(bool on) {
    if (on && !desktop::FullscreenGranted(window)) {
        static bool said = false;
        if (!said) Write(true, std::string("brickplay-replay: ") + desktop::fullscreenRefused + "\n");
        said = true;
        return;
    }
    SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void ToggleFullscreen() { SetFullscreen(!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)); }

bool Open(int scale, bool fullscreen, int height, const std::string& title, std::string* why) {
    pictureHeight = height;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        *why = std::string("no display (") + SDL_GetError() + ")";
        return false;
    }
    int s = scale > 0 ? scale : 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) s = hostcore::StartScale(scale, usable.w, usable.h, height);
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 240 * s, height * s,
                              SDL_WINDOW_RESIZABLE);
    if (window && fullscreen) SetFullscreen(true);
    // As the game's window: a copy scaled by the renderer needs no GPU
    // driver, so none is loaded (SDL_RENDER_DRIVER overrides).
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (window) renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer) texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, 240, height);
    if (!texture) {
        *why = std::string("cannot open a window (") + SDL_GetError() + ")";
        SDL_Quit();
        return false;
    }
    return true;
}

void Close() { SDL_Quit(); }

bool Poll(viewer::Input* in) {
    using I = viewer::Input;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        *in = I{};
        switch (e.type) {
            case SDL_QUIT: in->kind = I::Close; return true;
            case SDL_WINDOWEVENT: in->kind = I::Redraw; return true;
            case SDL_CONTROLLERDEVICEADDED: SDL_GameControllerOpen(e.cdevice.which); continue;
            case SDL_MOUSEBUTTONDOWN: in->kind = I::Click; return true;
            case SDL_CONTROLLERBUTTONDOWN:
                in->kind = e.cbutton.button == SDL_CONTROLLER_BUTTON_START          ? I::PadStart
                           : e.cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER  ? I::PadSlower
                           : e.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER ? I::PadFaster
                                                                                     : I::PadOther;
                return true;
            case SDL_KEYDOWN:
                in->kind = I::Key;
                in->key = desktop::CoreKey(e.key.keysym.sym);
                in->mods = desktop::CoreMods(e.key.keysym.mod);
                in->repeat = e.key.repeat != 0;
                return true;
            default: continue;
        }
    }
    return false;
}

void Wait(int ms) { SDL_WaitEventTimeout(nullptr, ms); }

void Present(const uint16_t* pixels) {
    SDL_UpdateTexture(texture, nullptr, pixels, 240 * 2);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    hostcore::Placement p = hostcore::Place(w, h, 240, pictureHeight);
    SDL_Rect target{p.x, p.y, p.width, p.height};
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    SDL_RenderPresent(renderer);
}

uint64_t NowNs() { return SDL_GetTicks64() * 1000000ull; }

bool OpenSound(sound::Feed* feed, std::string* why) {
    audio = desktop::OpenFeedDevice(feed, 48000, 512, why);
    return audio != 0;
}

void CloseSound() {
    if (audio) SDL_CloseAudioDevice(audio);
    audio = 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return viewer::Run(args, {Open, Close, Poll, Wait, Present, ToggleFullscreen, NowNs, OpenSound, CloseSound, Write});
}
