// The window's icon, drawn by the art generator and built into the program.
#include "desktop.h"

namespace desktop {
void SetWindowIcon(SDL_Window*) {}
}  // namespace desktop
