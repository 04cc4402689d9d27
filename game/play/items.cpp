// The item capsules: drawing, rectangles, the fall step, the freeze timer
// and the pickups with their effects.
#include "game/flow/variables.h"
#include "graphics/atlas.h"
#include "graphics/blit.h"
#include "play.h"
#include "play_internal.h"
#include "game/score/score.h"

namespace {

// Off the right edge and beyond the pickup rectangle's reach.
void ParkItem(int slot) {
    itemX[slot] = 300;
    itemY[slot] = 100;
}

bool Touches(int slot) { return IntersectRect(&hitRect, &itemRect[slot], &paddleRect) != 0; }

}  // namespace

void MoveAllItems(int x, int y) {
    for (int k = 0; k < ItemSlots; ++k) {
        itemX[k] = x;
        itemY[k] = y;
    }
}

// Items sit in field coordinates, so they move down with the field.
void DrawItems() {
    for (int k = 0; k < ItemSlots; ++k) BlitSheet(itemX[k], Trunc(double(itemY[k]) + wallOffset), ItemCapsule(k));
}

void BuildItemRects() {
    for (int k = 0; k < ItemSlots; ++k)
        SetRect(&itemRect[k], itemX[k], Trunc(double(itemY[k]) + wallOffset), itemX[k] + 17,
                Trunc(double(itemY[k] + 6) + wallOffset));
}

void FallItem(int slot) {
    if (slot < 0 || slot >= ItemSlots) return;
    itemY[slot] = Trunc(double(itemY[slot]) + itemFallSpeed);
    if (itemY[slot] >= 300) ParkItem(slot);
}

// A freeze that ends early keeps its count, so the next one is shorter.
void TickWallFreeze() {
    if (wallFrozen != 1) return;
    if (freezeTicks >= 501) {
        wallFrozen = 0;
        freezeTicks = 0;
    } else {
        freezeTicks += 1;
    }
}

// Whether an item has been released is not asked: any slot whose rectangle
// meets the paddle's is collected. The short paddle after the long one, so
// narrow wins.
void CollectItems() {
    if (Touches(LongPaddleItem)) {
        paddleSize = 1;
        ParkItem(LongPaddleItem);
        ScoreAddPoint();
    }
    if (Touches(ShortPaddleItem)) {
        paddleSize = 2;
        ParkItem(ShortPaddleItem);
        ScoreAddPoint();
    }
    if (Touches(SpeedResetItem)) {
        // The next flight step moves the ball once with these speeds, backwards.
        ballResetFlag = 1;
        rampTick = 0;
        ballSpeedX = double(ballBaseSpeedX - 10);
        ballSpeedY = double(ballBaseSpeedY - 10);
        ParkItem(SpeedResetItem);
        ScoreAddPoint();
        ScoreAddPoint();
    }
    if (Touches(WallFreezeItem)) {
        wallFrozen = 1;
        ParkItem(WallFreezeItem);
        ScoreAddPoint();
    }
    if (Touches(ThroughBallItem)) {
        ballSkinChange = 1;
        ballMode = 1;
        ParkItem(ThroughBallItem);
        ScoreAddPoint();
    }
}
