// The listener: reads the game's variables after each frame, through the
// index of game variables, and turns what changed into sound events. It
// never writes a game variable and never calls game code, so the game runs
// exactly as it does without sound.
#pragma once

#include "events.h"
#include "device/platform.h"

namespace sound {

// The variables the events are decided from, as a frame left them.
struct Snapshot {
    int handler = 0;  // gameState when the frame began: the screen that ran (0: no frame yet)
    int gameState = 0;
    int tapX = 0, tapY = 0;
    int ballX = 0, ballY = 0, ballState = 0;
    double ballDirX = 0.0, ballDirY = 0.0;
    int bricks[80] = {};
    int hardHitCount = 0;
    int lives = 0;
    double deathTimer = 0.0;
    int dialogTick = 0;
    int stageBannerTick = 0;
    double playTime = 0.0;
    RECT paddleSegRect[8] = {};
    RECT paddleRect = {};
    RECT itemRect[5] = {};
};

// What one frame sounds like.
struct Heard {
    EventSet events = 0;
    int brickColour = 0;  // 1..6: the first coloured brick broken in scan order, which sets the brick's pitch
};

// The game's variables now (read only). handler is left 0.
Snapshot Capture();

// The events of the frame that turned before into after; after.handler
// must be before.gameState, the screen that frame ran.
Heard Decide(const Snapshot& before, const Snapshot& after);

// Follows a running game: Start before its first frame, AfterFrame after
// every frame (a host's frame hook).
class Listener {
public:
    void Start();
    Heard AfterFrame();

private:
    Snapshot last_;
};

}  // namespace sound
