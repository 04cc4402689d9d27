// The brick field: its descent, its drawing and the collision passes of the
// ball's four probes against hard and coloured bricks.
#include "game/flow/variables.h"
#include "graphics/atlas.h"
#include "graphics/blit.h"
#include "play.h"
#include "play_internal.h"
#include "game/score/score.h"

namespace {

// What a probe does to one incoming pair: turn one component, or nothing.
struct Turn {
    char axis;  // 'x', 'y' or 0 for no change
    double value;
};

struct DirectionRow {
    double x, y;     // incoming pair, compared for exact equality
    Turn probe[4];   // top, bottom, left, right
};

constexpr Turn none{0, 0.0};

// Each probe turns the component that moves towards its side; the others
// leave the ball alone, so a second brick in the same pass changes nothing.
constexpr DirectionRow directionTable[16] = {
    {1.0, 1.0, {{'y', -1.0}, none, none, {'x', -1.0}}},
    {-1.0, 1.0, {{'y', -1.0}, none, {'x', 1.0}, none}},
    {1.0, 0.2, {{'y', -0.3}, none, none, {'x', -1.0}}},
    {-1.0, 0.2, {{'y', -0.3}, none, {'x', 1.0}, none}},
    {1.0, 0.4, {{'y', -0.6}, none, none, {'x', -1.0}}},
    {-1.0, 0.4, {{'y', -0.6}, none, {'x', 1.0}, none}},
    {0.5, 0.8, {{'y', -0.8}, none, none, {'x', -0.5}}},
    {-0.5, 0.8, {{'y', -0.8}, none, {'x', 0.5}, none}},
    {1.0, -1.0, {none, {'y', 1.0}, none, {'x', -1.0}}},
    {-1.0, -1.0, {none, {'y', 1.0}, {'x', 1.0}, none}},
    {1.0, -0.3, {none, {'y', 0.2}, none, {'x', -1.0}}},
    {-1.0, -0.3, {none, {'y', 0.2}, {'x', 1.0}, none}},
    {1.0, -0.6, {none, {'y', 0.4}, none, {'x', -1.0}}},
    {-1.0, -0.6, {none, {'y', 0.4}, {'x', 1.0}, none}},
    {0.5, -0.8, {none, {'y', 0.8}, none, {'x', -0.5}}},
    {-0.5, -0.8, {none, {'y', 0.8}, {'x', 0.5}, none}},
};

// The direction rule of a probe: a pair that matches no row stays as it is.
void TurnBall(int probe) {
    for (const DirectionRow& row : directionTable) {
        if (!(ballDirX == row.x && ballDirY == row.y)) continue;
        const Turn& turn = row.probe[probe];
        if (turn.axis == 'x') ballDirX = turn.value;
        if (turn.axis == 'y') ballDirY = turn.value;
        return;
    }
}

// The collision rectangle lies one pixel left of the sprite; sums with the
// field's descent are formed as doubles and truncated.
void SetBrickRect(int cell) {
    int row = cell / 8, column = cell % 8;
    SetRect(&brickRect, 3 + 29 * column, Trunc(double(3 + 15 * row) + wallOffset), 32 + 29 * column,
            Trunc(double(18 + 15 * row) + wallOffset));
}

// All hard bricks of a stage share one contact count; once it has reached
// hardBrickHits every contact breaks the brick touched. No points.
void HardPass(int probe) {
    for (int cell = 0; cell < 80; ++cell) {
        if (bricks[cell] != 7) continue;
        SetBrickRect(cell);
        if (!IntersectRect(&hitRect, &brickRect, &ballProbe[probe])) continue;
        hardHitCount += 1;
        if (hardHitCount >= hardBrickHits) bricks[cell] = 0;
        TurnBall(probe);
    }
}

// The smallest rectangle holding the paddle's eight segments. Two rectangles
// meet only where their overlap lies inside both, so a brick that misses this
// box meets none of the segments: their eight tests would all miss and leave
// hitRect empty, which is what skipping them leaves too.
RECT SegmentBounds() {
    RECT box = paddleSegRect[0];
    for (const RECT& r : paddleSegRect) {
        if (r.left < box.left) box.left = r.left;
        if (r.top < box.top) box.top = r.top;
        if (r.right > box.right) box.right = r.right;
        if (r.bottom > box.bottom) box.bottom = r.bottom;
    }
    return box;
}

bool MissesBox(const RECT& a, const RECT& box) {
    return !(a.left < box.right && box.left < a.right && a.top < box.bottom && box.top < a.bottom);
}

// Coloured bricks break at the first touch; only the normal ball bounces.
// Every coloured brick, touched or not, is also tested against the paddle.
void ColouredPass(int probe, bool bounce) {
    const RECT paddleBox = SegmentBounds();
    for (int cell = 0; cell < 80; ++cell) {
        if (bricks[cell] < 1 || bricks[cell] > 6) continue;
        SetBrickRect(cell);
        if (IntersectRect(&hitRect, &brickRect, &ballProbe[probe])) {
            bricks[cell] = 0;
            bricksBroken += 1;
            ScoreAddPoint();
            if (bounce) TurnBall(probe);
        }
        if (MissesBox(brickRect, paddleBox)) {
            hitRect = RECT{};
            continue;
        }
        for (int k = 0; k < 8; ++k)
            if (IntersectRect(&hitRect, &brickRect, &paddleSegRect[k])) paddleCrushed = 1;
    }
}

}  // namespace

void AdvanceWall() {
    if (wallFrozen != 1) wallOffset += wallSpeed;
}

void CollideHardBricks() {
    for (int probe = 0; probe < 4; ++probe) HardPass(probe);
}

void CollideColouredBricks() {
    for (int probe = 0; probe < 4; ++probe) ColouredPass(probe, true);
}

void CollideThroughBricks() {
    for (int probe = 0; probe < 4; ++probe) ColouredPass(probe, false);
}

void DrawBricks() {
    for (int cell = 0; cell < 80; ++cell) {
        int value = bricks[cell];
        if (value < 1 || value > 7) continue;
        int row = cell / 8, column = cell % 8;
        BlitSheet(4 + 29 * column, Trunc(double(3 + 15 * row) + wallOffset), BrickTile(value));
    }
}
