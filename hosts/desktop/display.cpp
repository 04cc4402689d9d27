// The display on SDL: a 240 x 320 RGB565 frame in memory that each finished
// frame puts on screen through a streaming texture, scaled by a whole number with
// nearest-neighbour sampling and letterboxed.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "device/backend.h"
#include "desktop.h"
#include "hostcore/picture.h"
#include "hostcore/placement.h"
#include "hostcore/screen.h"

namespace {

SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;  // the frame at the window's whole scale, 32 bits a pixel
int textureScale = 0;
uint16_t frame[hostcore::width * hostcore::height];
uint16_t shown[hostcore::width * hostcore::height];  // what the window shows now
uint32_t expand[65536];  // RGB565 to XRGB8888, the low bits copied from the high ones
bool overlayChanged = false;  // the host's drawing over the picture changed

hostcore::Placement CurrentPlacement() {
    int w = hostcore::width, h = hostcore::height;
    if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
    return hostcore::Place(w, h);
}

// The frame scaled by a whole number into the texture. Doing this here, by
// copying pixels, gives nearest-neighbour sampling on every renderer and
// leaves the renderer a plain copy.
bool Upload(int scale) {
    if (scale != textureScale || !texture) {
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                    hostcore::width * scale, hostcore::height * scale);
        textureScale = texture ? scale : 0;
        if (!texture) return false;
    }
    void* pixels;
    int pitch;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    std::memcpy(shown, frame, sizeof frame);
    for (int y = 0; y < hostcore::height; ++y) {
        const uint16_t* src = frame + y * hostcore::width;
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(pixels) + static_cast<long>(y) * scale * pitch);
        uint32_t* d = row;
        for (int x = 0; x < hostcore::width; ++x) {
            uint32_t c = expand[src[x]];
            for (int k = 0; k < scale; ++k) *d++ = c;
        }
        for (int k = 1; k < scale; ++k)
            std::memcpy(reinterpret_cast<unsigned char*>(row) + k * pitch, row, sizeof(uint32_t) * hostcore::width * scale);
    }
    SDL_UnlockTexture(texture);
    return true;
}

// Fills a rectangle given in display pixels, mapped onto the picture.
void FillDisplayRect(const hostcore::Placement& p, int x, int y, int w, int h) {
    auto mapX = [&](int v) { return p.x + static_cast<int>(static_cast<long>(v) * p.width / hostcore::width); };
    auto mapY = [&](int v) { return p.y + static_cast<int>(static_cast<long>(v) * p.height / hostcore::height); };
    SDL_Rect r{mapX(x), mapY(y), mapX(x + w) - mapX(x), mapY(y + h) - mapY(y)};
    SDL_RenderFillRect(renderer, &r);
}

void FillOverlay(void* placement, int x, int y, int w, int h, hostcore::Paint paint) {
    Uint8 c = paint == hostcore::Paint::White ? 255 : 0;
    bool dim = paint == hostcore::Paint::Dim;
    SDL_SetRenderDrawBlendMode(renderer, dim ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, c, c, c, dim ? 160 : 255);
    FillDisplayRect(*static_cast<const hostcore::Placement*>(placement), x, y, w, h);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

// The core's overlay (the pause's dimming and words, the gamepad's cursor,
// the notices): only the window shows it; the display memory keeps the
// game's frame.
void DrawOverlay(hostcore::Placement p, const hostcore::Overlay& o) { hostcore::DrawOverlay(o, FillOverlay, &p); }

void Show() {
    if (!renderer) return;
    overlayChanged = false;
    hostcore::Placement p = CurrentPlacement();
    // Below the display's own size the renderer shrinks a 1x texture.
    int scale = std::max(1, p.width / hostcore::width);
    if (scale != textureScale || std::memcmp(frame, shown, sizeof frame) != 0) {
        if (!Upload(scale)) return;
    }
    SDL_Rect target{p.x, p.y, p.width, p.height};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    DrawOverlay(p, hostcore::CurrentOverlay());
    SDL_RenderPresent(renderer);
}

}  // namespace

namespace desktop {

void OpenRenderer() {
    if (renderer || !Window()) return;
    // No vsync: the game paces its own frames, and waiting for the screen
    // in GXEndDraw would change that pacing. The picture is scaled before it
    // reaches the renderer, so what is left is a copy, which the software
    // renderer does without loading a GPU driver (SDL_RENDER_DRIVER overrides).
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    renderer = SDL_CreateRenderer(Window(), -1, 0);
    if (!renderer) {
        Fail(std::string("cannot draw in the window (") + SDL_GetError() + ")");
        return;
    }
    for (uint32_t c = 0; c < 65536; ++c) {
        hostcore::Rgb rgb = hostcore::Expand(static_cast<uint16_t>(c));
        expand[c] = rgb.r << 16 | rgb.g << 8 | rgb.b;
    }
    std::memset(frame, 0, sizeof frame);
    if (!Upload(1)) {
        Fail(std::string("cannot make the display texture (") + SDL_GetError() + ")");
        CloseRenderer();
        return;
    }
    Show();
}

void CloseRenderer() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    texture = nullptr;
    textureScale = 0;
    renderer = nullptr;
}

void LeaveFullscreen() {
    if (Window() && (SDL_GetWindowFlags(Window()) & SDL_WINDOW_FULLSCREEN)) ToggleFullscreen();
}

void ToggleFullscreen() {
    if (!Window()) return;
    bool full = SDL_GetWindowFlags(Window()) & SDL_WINDOW_FULLSCREEN;
    // Without a window manager SDL would draw for a screen-sized window
    // that stays as it was: the picture offset and cut.
    if (!full && !FullscreenOrSay(Window())) return;
    SDL_SetWindowFullscreen(Window(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    Show();
}

void Repaint() { Show(); }
void OverlayChanged() { overlayChanged = true; }

void WindowToDisplay(int windowX, int windowY, int* x, int* y) {
    hostcore::Placement p = CurrentPlacement();
    // Mouse positions are in window units; the renderer's output may have
    // more pixels than that on a high-density screen.
    int ww = 0, wh = 0, ow = 0, oh = 0;
    if (Window()) SDL_GetWindowSize(Window(), &ww, &wh);
    if (renderer) SDL_GetRendererOutputSize(renderer, &ow, &oh);
    if (ww > 0 && wh > 0 && ow > 0 && oh > 0) {
        windowX = static_cast<int>(static_cast<long>(windowX) * ow / ww);
        windowY = static_cast<int>(static_cast<long>(windowY) * oh / wh);
    }
    hostcore::ToDisplay(p, windowX, windowY, x, y);
}

}  // namespace desktop

namespace device {

// The frame in memory, row after row; nothing may be drawn without a renderer.
DisplayFrame Frame() {
    return {renderer ? reinterpret_cast<unsigned char*>(frame) : nullptr, 2, hostcore::width * 2, 16};
}

bool OpenDisplay(HWND) {
    if (desktop::Failed() || !desktop::Window()) return false;
    desktop::OpenRenderer();
    return !desktop::Failed();
}

void CloseDisplay() { desktop::CloseRenderer(); }

void FrameFinished() {
    // With run-ahead the frame run ahead of this one is shown in its place.
    if (!hostcore::ShowsFrame()) return;
    // A frame like the one on screen (a still screen such as the title) is
    // not sent again: the window keeps showing it, and the host rests.
    if (std::memcmp(frame, shown, sizeof frame) == 0 && !overlayChanged) return;
    Show();
}

}  // namespace device
