// The window's icon, drawn by the art generator and built into the program.
#include "desktop.h"
#include "icon.h"

namespace desktop {

// SDL 2 gives a window one icon image; window managers scale it to the size
// they show. The 64-pixel icon is sharp in a title bar and a task switcher.
void SetWindowIcon(SDL_Window* window) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(embeddedIcon.rgba), embeddedIcon.width, embeddedIcon.height, 32,
        embeddedIcon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;  // a window without an icon still plays
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace desktop
