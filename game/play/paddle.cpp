// The paddle: its sprite and size animation, the stylus clamps, its places
// while the ball is held and in flight, its reach and its pickup rectangle.
#include "game/flow/variables.h"
#include "graphics/atlas.h"
#include "graphics/blit.h"
#include "play.h"
#include "play_internal.h"

// The frame of this step is drawn before the animation moves on, so a size
// change shows one frame step per game frame.
void DrawPaddle() {
    if (paddleSize == 0) {
        BlitSheet(paddleX, paddleY, PaddleFrame(paddleSpriteX, paddleAnim));
    } else if (paddleSize == 1) {
        BlitSheet(paddleX, paddleY, PaddleFrame(paddleSpriteX, paddleAnim));
        paddleAnim += 1;
        if (paddleAnim >= 3) paddleAnim = 3;
    } else if (paddleSize == 2) {
        BlitSheet(paddleX, paddleY, PaddleFrame(paddleSpriteX, paddleAnim));
        paddleAnim -= 1;
        if (paddleAnim <= -2) paddleAnim = -2;
    }
}

// Only the normal paddle is clamped here; the clamped value is kept.
void ClampStylus() {
    if (paddleSize != 0) return;
    if (stylusMoveX <= -10) stylusMoveX = -10;
    if (stylusMoveX >= 177) stylusMoveX = 177;
}

void PlaceHeldPaddle() { paddleX = stylusMoveX - 8; }

void PlaceFlightPaddleFirst() { paddleX = stylusMoveX - 8; }

// Wide and narrow bars stop at the right edge and sit 4 or 5 pixels right of
// the stylus like the normal one.
void PlaceFlightPaddleSecond() {
    if (paddleSize == 1 && stylusMoveX >= 160) stylusMoveX = 160;
    if (paddleSize == 2 && stylusMoveX >= 184) stylusMoveX = 184;
    if (paddleSize == 1) paddleX = stylusMoveX + 3;
    if (paddleSize == 2) paddleX = stylusMoveX - 17;
}

// The reach only changes at a vertical speed of 5.0 or more; nothing else
// resets it, so it can carry over into later games.
void BuildPaddleRects() {
    if (ballSpeedY >= 5.0) paddleReach = ballSpeedY - 5.0;
    BuildPaddleSegments();
    // The normal bar's offsets for every size.
    SetRect(&paddleRect, paddleX + 12, Trunc(double(paddleY + 3) - paddleReach), paddleX + 67,
            Trunc(double(paddleY + 6) - paddleLift));
}
