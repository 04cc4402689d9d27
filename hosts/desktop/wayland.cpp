// Asks the Wayland compositor, before SDL does, whether it has a seat: SDL
// 2.26's Wayland video crashes in SDL_Init under a compositor without one
// (a headless or kiosk compositor with no keyboard, pointer or touch screen).
// libwayland-client is looked up at run time, as SDL itself does, so the
// game needs it only where Wayland is used.
#include <SDL_loadso.h>

#include <cstdint>
#include <cstring>

#include "desktop.h"

namespace {

// The few libwayland-client calls the question needs, by their documented
// signatures; the objects stay opaque.
struct Display;
struct Proxy;
using Connect = Display* (*)(const char*);
using Disconnect = void (*)(Display*);
using Roundtrip = int (*)(Display*);
using MarshalConstructor = Proxy* (*)(Proxy*, uint32_t, const void*, ...);
using AddListener = int (*)(Proxy*, void (**)(void), void*);
using Destroy = void (*)(Proxy*);

constexpr uint32_t displayGetRegistry = 1;  // wl_display.get_registry

struct RegistryListener {
    void (*global)(void* data, Proxy* registry, uint32_t name, const char* interface, uint32_t version);
    void (*globalRemove)(void* data, Proxy* registry, uint32_t name);
};

void Global(void* data, Proxy*, uint32_t, const char* interface, uint32_t) {
    if (interface && std::strcmp(interface, "wl_seat") == 0) *static_cast<bool*>(data) = true;
}
void GlobalRemove(void*, Proxy*, uint32_t) {}

}  // namespace

namespace desktop {

WaylandSeat ProbeWaylandSeat() {
    void* library = SDL_LoadObject("libwayland-client.so.0");
    if (!library) return WaylandSeat::Unknown;
    auto connect = reinterpret_cast<Connect>(SDL_LoadFunction(library, "wl_display_connect"));
    auto disconnect = reinterpret_cast<Disconnect>(SDL_LoadFunction(library, "wl_display_disconnect"));
    auto roundtrip = reinterpret_cast<Roundtrip>(SDL_LoadFunction(library, "wl_display_roundtrip"));
    auto marshal = reinterpret_cast<MarshalConstructor>(SDL_LoadFunction(library, "wl_proxy_marshal_constructor"));
    auto addListener = reinterpret_cast<AddListener>(SDL_LoadFunction(library, "wl_proxy_add_listener"));
    auto destroy = reinterpret_cast<Destroy>(SDL_LoadFunction(library, "wl_proxy_destroy"));
    const void* registryInterface = SDL_LoadFunction(library, "wl_registry_interface");
    WaylandSeat result = WaylandSeat::Unknown;
    if (connect && disconnect && roundtrip && marshal && addListener && destroy && registryInterface) {
        // WAYLAND_DISPLAY and XDG_RUNTIME_DIR name the socket, as for SDL.
        Display* display = connect(nullptr);
        if (!display) {
            result = WaylandSeat::Unreachable;
        } else {
            bool seat = false;
            static const RegistryListener listener = {Global, GlobalRemove};
            Proxy* registry = marshal(reinterpret_cast<Proxy*>(display), displayGetRegistry, registryInterface, nullptr);
            if (registry &&
                addListener(registry, reinterpret_cast<void (**)(void)>(const_cast<RegistryListener*>(&listener)),
                            &seat) == 0 &&
                roundtrip(display) >= 0)
                result = seat ? WaylandSeat::Present : WaylandSeat::Missing;
            if (registry) destroy(registry);
            disconnect(display);
        }
    }
    SDL_UnloadObject(library);
    return result;
}

}  // namespace desktop
