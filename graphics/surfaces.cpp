// Bitmap decoding: 8-bit palette DIBs, stored bottom-up, into RGB565 surfaces.
#include "surfaces.h"

#include <cstring>
#include <memory>
#include <new>

#include "resources/resource.h"
#include "shell/variables.h"
#include "variables.h"

namespace {

// The top byte is widened before its shift, since a value of 128 or more moved up 24 bits would
// not fit a signed int.
uint32_t Read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr size_t headerBytes = 40;
constexpr size_t paletteBytes = 256 * 4;

}  // namespace

int DecodeBitmapResource(HINSTANCE instance, int id, uint16_t* destination, int width, int height) {
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id & 0xFFFF), RT_BITMAP);
    if (!found) return 0;
    HGLOBAL handle = LoadResource(instance, found);
    if (!handle) return 0;
    const uint8_t* data = static_cast<const uint8_t*>(LockResource(handle));
    if (!data) return 0;
    size_t size = SizeofResource(instance, found);
    // This comes before any header read and also keeps the subtraction in the later pixel check
    // from wrapping below zero.
    if (size < headerBytes + paletteBytes) return 0;

    // Only the form the game's bitmaps have: anything else stays undecoded
    // rather than being read past its end.
    int32_t w = static_cast<int32_t>(Read32(data + 4));
    int32_t h = static_cast<int32_t>(Read32(data + 8));
    if (Read32(data) != headerBytes || Read16(data + 12) != 1 || Read16(data + 14) != 8 || Read32(data + 16) != 0)
        return 0;
    // A negative height marks a top-down bitmap, so it is refused here too.
    if (w != width || h != height || w <= 0 || h <= 0) return 0;
    // DIB rows are padded to four bytes; the sheet widths 240 and 1000 are multiples of 4, so rows
    // lie back to back and width times height covers them.
    size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (size - headerBytes - paletteBytes < pixels) return 0;

    uint16_t table[256];
    const uint8_t* palette = data + headerBytes;
    // Palette entries are stored blue, green, red, spare. Near-black such as (7, 3, 7) converts to
    // 0 and so becomes transparent.
    for (int i = 0; i < 256; ++i)
        table[i] = Rgb565(palette[4 * i + 2], palette[4 * i + 1], palette[4 * i]);

    std::unique_ptr<uint8_t[]> flipped(new (std::nothrow) uint8_t[pixels]);
    if (!flipped) return 0;
    const uint8_t* indices = data + headerBytes + paletteBytes;
    for (int32_t i = 0; i < h; ++i)
        std::memcpy(&flipped[static_cast<size_t>(h - 1 - i) * w], indices + static_cast<size_t>(i) * w, w);
    // The destination is first written here, after every check has passed.
    for (size_t p = 0; p < pixels; ++p) destination[p] = table[flipped[p]];
    return 1;
}

// Each sheet decodes independently: one that fails keeps its surface's earlier contents, and the
// rest still load.
void LoadImages() {
    DecodeBitmapResource(appInstance, IDB_TITLE, BackgroundSurface, TitleSheetSize.width, TitleSheetSize.height);
    DecodeBitmapResource(appInstance, IDB_SPRITES, SpriteSheet, SpriteSheetSize.width, SpriteSheetSize.height);
    DecodeBitmapResource(appInstance, IDB_PANEL, PanelSheet, PanelSheetSize.width, PanelSheetSize.height);
}
