// The paddle's eight deflecting segments and the paddle-ball test: the
// segment the ball touches, not its angle, decides the new direction.
#include "game/flow/variables.h"
#include "play.h"
#include "play_internal.h"

namespace {

struct Span {
    int left, right;  // offsets from paddleX, right exclusive
};

// Segment spans by size (0 normal, 1 wide, 2 narrow). The wide paddle's
// columns +15 to +24 belong to no segment: a ball there passes it.
constexpr Span segmentSpan[3][8] = {
    {{13, 21}, {21, 27}, {27, 33}, {33, 39}, {39, 46}, {46, 52}, {52, 58}, {58, 66}},
    {{6, 15}, {25, 34}, {34, 43}, {43, 51}, {51, 59}, {59, 68}, {68, 77}, {77, 86}},
    {{14, 19}, {19, 25}, {25, 30}, {30, 36}, {36, 42}, {42, 47}, {47, 53}, {53, 59}},
};

struct Direction {
    double x, y;
};

// The rising pair each segment gives, the same for every size.
constexpr Direction segmentDirection[8] = {
    {-1.0, slope02}, {-1.0, slope04}, {-1.0, slope10}, {-0.5, slope08},
    {0.5, slope08},  {1.0, slope10},  {1.0, slope04},  {1.0, slope02},
};

}  // namespace

void BuildPaddleSegments() {
    int top = Trunc(double(paddleY + 4) - paddleReach);
    int bottom = Trunc(double(paddleY + 7) - paddleLift);
    // Sizes other than 0..2 never occur; the normal spans keep the table in bounds.
    int size = paddleSize >= 0 && paddleSize <= 2 ? paddleSize : 0;
    for (int k = 0; k < 8; ++k)
        SetRect(&paddleSegRect[k], paddleX + segmentSpan[size][k].left, top, paddleX + segmentSpan[size][k].right,
                bottom);
}

// Every overlapping segment overwrites the one before, so the rightmost
// decides; the ball's own direction is not looked at.
void CollidePaddle() {
    for (int k = 0; k < 8; ++k) {
        if (!IntersectRect(&hitRect, &ballProbe[0], &paddleSegRect[k])) continue;
        speedBoostX = 1.0;
        speedBoostY = 1.0;
        ballDirX = segmentDirection[k].x;
        ballDirY = segmentDirection[k].y;
    }
}
