/*
 * Puts the game into one fixed, repeatable play frame and works out the least copying that frame's
 * picture needs. StartPlayFrame must come first; after it, a reset and a run can be repeated for
 * as long as needed. For the floor, a list of rectangles is built from the game's variables,
 * checked against the picture the game draws, then replayed as plain copies. All of this works on
 * the game's own variables and the one back buffer, so each step overwrites the picture before it.
 */
#include "play_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/flow/flow.h"
#include "game/flow/game.h"
#include "game/flow/variables.h"
#include "graphics/atlas.h"
#include "graphics/blit.h"
#include "graphics/surfaces.h"
#include "device/headless/headless.h"
#include "device/device.h"
#include "shell/shell.h"
#include "sim/temporary.h"

namespace {

std::string root;

void RemoveRoot() { RemoveTemporaryRoot(root); }

}  // namespace

// An empty path means no folder yet, so the exit handler is registered once, and only after the
// folder was made.
const std::string& BenchRoot() {
    if (root.empty()) {
        root = MakeTemporaryRoot("brickplay-bench-");
        if (root.empty()) {
            std::fprintf(stderr, "brickplay_bench: cannot make a temporary folder\n");
            std::exit(1);
        }
        std::atexit(RemoveRoot);
    }
    return root;
}

void StartPlayFrame(int xPitch, int yPitch) {
    headless::Reset();
    ResetGameVariables();
    device::SetRootFolder(BenchRoot());
    headless::SetDisplayLayout(xPitch, yPitch, 16);
    InitInstance(reinterpret_cast<HINSTANCE>(1), SW_SHOW);
    LoadImages();
    gameState = 50;
    stageCode = 59;
    LoadStage(9, bricks);
    lives = 3;
    paddleX = 120;
    paddleY = 250;
    paddleSpriteX = 657;
    stylusMoveX = 100;
    stageBannerTick = 100;
    ballState = 1;
    wallSpeed = 0.0;
    // One frame first: it sets what the first one derives (the lives glyph).
    ResetPlayFrame();
    RunPlayFrame();
    // The frame just run may have moved the ball and items; this puts them back so PlayFrameBlits
    // reads the positions the next frame starts from.
    ResetPlayFrame();
}

// The ball high over the paddle between the field and the items, which hang
// below the field where neither ball nor paddle reaches them.
void ResetPlayFrame() {
    ballX = 116;
    ballY = 200;
    ballDirX = 1.0;
    ballDirY = 1.0;
    ballSpeedX = ballSpeedY = 3.0;
    for (int k = 0; k < 5; ++k) {
        itemX[k] = 20 + 45 * k;
        itemY[k] = 170;
    }
}

void RunPlayFrame() {
    game.GameFrame();
    Present();
}

std::vector<FrameBlit> PlayFrameBlits() {
    std::vector<FrameBlit> list;
    auto sheet = [&](int x, int y, const SpriteRect& r) {
        list.push_back({SpriteSheet, 1000, x, y, r.width, r.height, r.x, r.y});
    };
    auto panel = [&](int x, int y, const SpriteRect& r) {
        list.push_back({PanelSheet, 240, x, y, r.width, r.height, r.x, r.y});
    };
    sheet(0, 0, PlayfieldBackdrop);
    sheet(20, 273, QuitIcon);
    panel(60, 270, ScoreLabel);
    const int digits[5] = {scoreDigit0, scoreDigit1, scoreDigit2, scoreDigit3, scoreDigit4};
    for (int i = 0; i < 5; ++i) panel(106 + 10 * i, 269, ScoreDigit(digits[i]));
    sheet(paddleX, paddleY, PaddleFrame(paddleSpriteX, paddleAnim));
    // The offset is added before the cast, so the sum as a whole is cut to an int.
    for (int k = 0; k < 5; ++k) sheet(itemX[k], static_cast<int>(itemY[k] + wallOffset), ItemCapsule(k));
    sheet(ballX, ballY, BallSkin(ballSkin));
    // Eight bricks to a row: cell 79 is column 7, row 9, at x 207 and y 138 before the offset.
    for (int cell = 0; cell < 80; ++cell)
        if (bricks[cell] >= 1 && bricks[cell] <= 7)
            sheet(4 + 29 * (cell % 8), static_cast<int>(3 + 15 * (cell / 8) + wallOffset), BrickTile(bricks[cell]));
    sheet(174, 268, LivesLabel);
    sheet(208, 268, LivesDigit(livesIconOffset));
    return list;
}

bool DrawsTheFrame(const std::vector<FrameBlit>& blits) {
    ResetPlayFrame();
    RunPlayFrame();
    // The game's picture is copied out first, since the list is drawn into the same buffer.
    std::vector<uint16_t> frame(backBuffer, backBuffer + 240 * 320);
    std::fill(std::begin(backBuffer), std::end(backBuffer), uint16_t{0});
    for (const FrameBlit& b : blits)
        BlitTransparent(backBuffer, b.x, b.y, b.width, b.height, 240, 320, b.sheet, b.sourceX, b.sourceY,
                        b.sheetWidth, 0);
    bool same = std::equal(frame.begin(), frame.end(), backBuffer);
    ResetPlayFrame();
    return same;
}

void RunCopyFloor(const std::vector<FrameBlit>& blits) {
    std::fill(std::begin(backBuffer), std::end(backBuffer), uint16_t{0});
    for (const FrameBlit& b : blits) {
        // Clips to the 240 by 320 buffer in the rectangle's own coordinates: x -5 with width 20
        // gives left 5 and right 20, so 15 pixels land at column 0.
        int left = std::max(0, -b.x), top = std::max(0, -b.y);
        int right = std::min(b.width, 240 - b.x), bottom = std::min(b.height, 320 - b.y);
        // Without this, a rectangle wholly off one side would give a negative width, which the
        // cast to size_t makes huge.
        if (left >= right || top >= bottom) continue;
        for (int r = top; r < bottom; ++r)
            std::memcpy(backBuffer + (b.y + r) * 240 + b.x + left,
                        b.sheet + (b.sourceY + r) * b.sheetWidth + b.sourceX + left,
                        static_cast<size_t>(right - left) * sizeof(uint16_t));
    }
    void* display = GXBeginDraw();
    if (display) std::memcpy(display, backBuffer, sizeof backBuffer);
    GXEndDraw();
}
