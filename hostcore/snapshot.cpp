/*
 * Copies the game's variables to one run of bytes and back, and a Snapshot keeps the device's
 * state beside them. Blocks lists each variable's address and size once, and saving and restoring
 * walk that list in the same order. The bytes hold no names or sizes, so they must be restored
 * with the same picture choice they were saved with; Take keeps that choice for Restore.
 */
#include "snapshot.h"

#include <algorithm>
#include <cstring>

#include "game/flow/game.h"
#include "game/flow/variables.h"
#include "graphics/variables.h"
#include "shell/variables.h"

namespace hostcore {
namespace {

struct Block {
    void* at;
    size_t size;
};

const std::vector<Block>& Blocks() {
    static const std::vector<Block> blocks = [] {
        std::vector<Block> b;
// Each row of the included lists becomes one push_back, and a constant's row becomes nothing. For
// an array, sizeof N covers all its elements.
#define GAME_VAR(T, N, V) b.push_back({&N, sizeof N});
#define GAME_ARRAY(T, N, C) b.push_back({N, sizeof N});
#define GAME_CONST(T, N, V)
#include "shell/variables.inc"
#include "graphics/variables.inc"
#include "game/flow/variables.inc"
#undef GAME_VAR
#undef GAME_ARRAY
#undef GAME_CONST
        b.push_back({&game.active, sizeof game.active});
        b.push_back({&game.quit, sizeof game.quit});
        // Written once by the start-up and only read afterwards.
        std::erase_if(b, [](const Block& x) {
            return x.at == BackgroundSurface || x.at == SpriteSheet || x.at == PanelSheet;
        });
        return b;
    }();
    return blocks;
}

bool Skipped(const Block& b, Snapshot::Picture picture) {
    return picture == Snapshot::Picture::LeftOut && b.at == backBuffer;
}

}  // namespace

void SaveGameVariables(std::vector<unsigned char>* into, Snapshot::Picture picture) {
    size_t total = 0;
    for (const Block& b : Blocks())
        if (!Skipped(b, picture)) total += b.size;
    into->resize(total);
    unsigned char* p = into->data();
    for (const Block& b : Blocks()) {
        if (Skipped(b, picture)) continue;
        std::memcpy(p, b.at, b.size);
        p += b.size;
    }
}

void RestoreGameVariables(const std::vector<unsigned char>& from, Snapshot::Picture picture) {
    const unsigned char* p = from.data();
    for (const Block& b : Blocks()) {
        if (Skipped(b, picture)) continue;
        std::memcpy(b.at, p, b.size);
        p += b.size;
    }
}

void Snapshot::Take(Picture picture) {
    picture_ = picture;
    SaveGameVariables(&variables_, picture);
    device_ = device::SaveDeviceState();
}

void Snapshot::Restore() const {
    // Take must have run before this, as device_ is dereferenced here.
    RestoreGameVariables(variables_, picture_);
    device::RestoreDeviceState(*device_);
}

}  // namespace hostcore
