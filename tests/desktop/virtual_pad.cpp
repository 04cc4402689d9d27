// Linked into brickplay_traced and brickplay_replay_pad only: a gamepad made
// with SDL's virtual joystick, driven by the X-server tests. With
// $BRICKPLAY_TEST_PAD naming a file, every poll of the message queue reads
// the lines appended to it since:
//   attach | detach | axis N VALUE | button N 0|1
// N is SDL's game controller axis or button number; the virtual pad maps
// each of them to the same number.
// The game polls through the backend's hook. The replay viewer's game runs
// on the headless backend, whose hook the replay engine takes, and the
// viewer polls SDL itself: there (PAD_WRAPS_SDL_POLL) the link wraps
// SDL_PollEvent instead.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef PAD_WRAPS_SDL_POLL
#include "device/device.h"
#endif

namespace {

std::FILE* commands = nullptr;
std::string partial;
SDL_Joystick* pad = nullptr;
int padIndex = -1;

void Attach() {
    if (pad) return;
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    SDL_VirtualJoystickDesc desc;
    std::memset(&desc, 0, sizeof desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = "BrickPlay test pad";
    padIndex = SDL_JoystickAttachVirtualEx(&desc);
    pad = padIndex >= 0 ? SDL_JoystickOpen(padIndex) : nullptr;
    if (!pad) {
        std::fprintf(stderr, "brickplay: the virtual gamepad could not be made (%s)\n", SDL_GetError());
        std::exit(1);
    }
}

void Detach() {
    if (!pad) return;
    SDL_JoystickClose(pad);
    pad = nullptr;
    SDL_JoystickDetachVirtual(padIndex);
}

void Run(const std::string& line) {
    char word[16] = {};
    int n = 0, value = 0;
    int got = std::sscanf(line.c_str(), "%15s %d %d", word, &n, &value);
    std::string w = word;
    if (got >= 1 && w == "attach") return Attach();
    if (got >= 1 && w == "detach") return Detach();
    if (got == 3 && pad && w == "axis") {
        SDL_JoystickSetVirtualAxis(pad, n, static_cast<Sint16>(value));
        return;
    }
    if (got == 3 && pad && w == "button") {
        SDL_JoystickSetVirtualButton(pad, n, static_cast<Uint8>(value ? 1 : 0));
        return;
    }
    std::fprintf(stderr, "brickplay: bad virtual gamepad command '%s'\n", line.c_str());
    std::exit(1);
}

void OnPoll() {
    if (!commands) return;
    char buffer[256];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, commands)) > 0) partial.append(buffer, got);
    std::clearerr(commands);  // more may be appended later
    size_t end;
    while ((end = partial.find('\n')) != std::string::npos) {
        std::string line = partial.substr(0, end);
        partial.erase(0, end + 1);
        if (!line.empty()) Run(line);
    }
}

}  // namespace

#ifdef PAD_WRAPS_SDL_POLL
extern "C" int __real_SDL_PollEvent(SDL_Event* event);
extern "C" int __wrap_SDL_PollEvent(SDL_Event* event) {
    OnPoll();
    return __real_SDL_PollEvent(event);
}
#endif

namespace {

// Before main runs, so the hook is in place when the loop first polls.
struct PadCommands {
    PadCommands() {
        const char* path = std::getenv("BRICKPLAY_TEST_PAD");
        if (!path || !*path) return;
        commands = std::fopen(path, "r");
        if (!commands) {
            std::fprintf(stderr, "brickplay: cannot read the gamepad commands %s\n", path);
            std::exit(1);
        }
#ifndef PAD_WRAPS_SDL_POLL
        device::SetPollHook(OnPoll);
#endif
    }
} padCommands;

}  // namespace
