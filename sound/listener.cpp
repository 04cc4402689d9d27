#include "listener.h"

#include <algorithm>

#include "game/flow/buttons.h"
#include "game/flow/variables.h"

namespace sound {
namespace {

constexpr int statePlay = 50, stateTitle = -1, stateOptions = -2, stateEnding = 61;

// The platform's IntersectRect test: a non-empty overlap, right and bottom exclusive.
bool Meet(const RECT& a, const RECT& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// The paddle-ball test of a play frame that ended with the ball in flight:
// the ball's 8 x 8 paddle probe (the ball does not move after the test)
// against the segments that frame built.
bool PaddleTouch(const Snapshot& s) {
    if (s.handler != statePlay || s.ballState != 1) return false;
    RECT probe{s.ballX + 2, s.ballY + 2, s.ballX + 10, s.ballY + 10};
    for (const RECT& segment : s.paddleSegRect)
        if (Meet(probe, segment)) return true;
    return false;
}

// The buttons' tap rectangles, inclusive, as the screens test them.
constexpr TapRect titleButtons[] = {StartButton, OptionButton, ExitButton};
constexpr TapRect optionButtons[] = {EasyButton, NormalButton, HardButton, BackButton, ContinueButton};

template <size_t N>
bool OnButton(const TapRect (&buttons)[N], int x, int y) {
    for (const TapRect& b : buttons)
        if (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) return true;
    return false;
}

}  // namespace

Snapshot Capture() {
    Snapshot s;
    s.gameState = gameState;
    s.tapX = tapX;
    s.tapY = tapY;
    s.ballX = ballX;
    s.ballY = ballY;
    s.ballState = ballState;
    s.ballDirX = ballDirX;
    s.ballDirY = ballDirY;
    std::copy(bricks, bricks + 80, s.bricks);
    s.hardHitCount = hardHitCount;
    s.lives = lives;
    s.deathTimer = deathTimer;
    s.dialogTick = dialogTick;
    s.stageBannerTick = stageBannerTick;
    s.playTime = playTime;
    std::copy(paddleSegRect, paddleSegRect + 8, s.paddleSegRect);
    s.paddleRect = paddleRect;
    std::copy(itemRect, itemRect + 5, s.itemRect);
    return s;
}

// b is the frame's start (the last frame's end), a its end. Which screen
// ran is gameState at the start (a.handler); every rule below names the
// variables that decide it.
Heard Decide(const Snapshot& b, const Snapshot& a) {
    Heard heard;
    EventSet& e = heard.events;
    auto add = [&](Event event) { e |= Bit(event); };

    // Button: gameState, tapX, tapY. The title and the option screen test
    // their buttons against the last tap on every frame, so a button is
    // pressed when a new tap lands on it (tapX, tapY changed) or when its
    // screen opens with the tap already there.
    if (a.handler == stateTitle || a.handler == stateOptions) {
        bool newTap = a.tapX != b.tapX || a.tapY != b.tapY || b.handler != a.handler;
        bool on = a.handler == stateTitle ? OnButton(titleButtons, a.tapX, a.tapY) : OnButton(optionButtons, a.tapX, a.tapY);
        if (newTap && on) add(Event::Button);
    }
    // Credits: gameState; the first frame of the ending.
    if (a.handler == stateEnding && b.handler != stateEnding) add(Event::Credits);
    if (a.handler != statePlay) return heard;

    // Brick, HardBreak: bricks. Only the collision passes empty cells during
    // play: a cell going from 1..6 to 0 is a coloured brick broken, from 7
    // to 0 a hard one.
    int hardBroken = 0;
    for (int c = 0; c < 80; ++c) {
        if (a.bricks[c] != 0 || b.bricks[c] == 0) continue;
        if (b.bricks[c] == 7) {
            ++hardBroken;
        } else if (!heard.brickColour) {
            heard.brickColour = b.bricks[c];
        }
    }
    if (heard.brickColour) add(Event::Brick);
    if (hardBroken) add(Event::HardBreak);
    // HardHit: hardHitCount, which counts every contact with a hard brick,
    // broken or not, and bricks.
    if (a.hardHitCount - b.hardHitCount > hardBroken) add(Event::HardHit);

    // ballState 1 -> 0 within a play frame is only the loss of the ball, and
    // 0 -> 1 only its launch.
    bool lost = b.ballState == 1 && a.ballState == 0;
    bool launched = b.ballState == 0 && a.ballState == 1;

    // Paddle: ballState, ballX, ballY, paddleSegRect. The paddle deflects
    // the ball in every flight frame in which its probe meets a segment; the
    // sound is for the first frame of such a contact.
    if (PaddleTouch(a) && !PaddleTouch(b)) add(Event::Paddle);

    // Wall, Top: ballState, ballX, ballY, ballDirX, ballDirY. The edges
    // turn the ball as it stands after its move (ballX, ballY, not
    // changed later in the frame) by the direction it moved with (ballDirX,
    // ballDirY as the last frame left them: nothing changes them before the
    // edge tests). A ball lost in this frame is back on the paddle.
    if (a.ballState == 1) {
        if ((a.ballX <= 4 && b.ballDirX < 0.0) || (a.ballX >= 226 && b.ballDirX > 0.0)) add(Event::Wall);
        if (a.ballY <= 4 && b.ballDirY > 0.0) add(Event::Top);
    }

    // Items: itemRect, paddleRect. An item is caught when its rectangle
    // meets the paddle's pickup rectangle, both as this frame built them.
    constexpr Event items[5] = {Event::ItemLong, Event::ItemSpeed, Event::ItemShort, Event::ItemFreeze, Event::ItemThrough};
    for (int k = 0; k < 5; ++k)
        if (Meet(a.itemRect[k], a.paddleRect)) add(items[k]);

    // BallLost: ballState.
    if (lost) add(Event::BallLost);
    // BonusLife: lives and ballState. Every play frame caps lives at 4
    // before anything else changes it; then a loss takes one and each bonus
    // count adds one.
    if (a.lives - std::min(b.lives, 4) + (lost ? 1 : 0) > 0) add(Event::BonusLife);

    // Banner, Clear: stageBannerTick and gameState. The stage script adds 1
    // in every play frame and draws the banner at 1 .. 10; the clear sets it
    // to 0 after that, and nothing later in the frame changes it. So 1 is
    // the banner's first frame (unless the stage ended in this frame) and 0
    // a clear.
    if (a.stageBannerTick == 1 && a.gameState == statePlay) add(Event::Banner);
    if (a.stageBannerTick == 0) add(Event::Clear);
    // FieldDown: playTime, which only grows, except at the stage end by the
    // field (or the time limit), which sets it to 0.
    if (a.playTime < b.playTime) add(Event::FieldDown);

    // GameOver: lives, deathTimer, ballState. With lives at 0 or less each
    // lives step adds 1 to deathTimer and ends the game when it passes 50; a
    // launch frame has two lives steps. lives and deathTimer at the frame's
    // start decide it.
    if (b.lives <= 0 && (b.deathTimer + 1.0 > 50.0 || (launched && b.deathTimer + 2.0 > 50.0))) add(Event::GameOver);

    // Countdown: dialogTick, set to 0 only by a countdown step, after
    // counting 45 frames.
    if (a.dialogTick == 0 && b.dialogTick != 0) add(Event::Countdown);
    return heard;
}

void Listener::Start() { last_ = Capture(); }

Heard Listener::AfterFrame() {
    Snapshot now = Capture();
    now.handler = last_.gameState;
    Heard heard = Decide(last_, now);
    last_ = now;
    return heard;
}

}  // namespace sound
