// An in-process player that writes brickplay-sim scripts: it runs the game
// frame by frame, tries every paddle segment on a copy of the game state
// before each descent of the ball and keeps the one that plays best.
#pragma once

#include <sstream>
#include <string>

#include "game/flow/variables.h"

// Every variable the play changes (the game's and the shell's; the graphics'
// surfaces are only drawn into), so that a candidate rally can be tried and undone.
struct Snapshot {
#define GAME_VAR(T, N, V) T N;
#define GAME_ARRAY(T, N, C) T N[C];
#define GAME_CONST(T, N, V)
#include "shell/variables.inc"
#include "game/flow/variables.inc"
#undef GAME_VAR
#undef GAME_ARRAY
#undef GAME_CONST
};

void Save(Snapshot* s);
void Restore(const Snapshot* s);

// A d = ballX - paddleX in the middle of each segment, by paddle size.
inline constexpr int segmentMiddle[3][8] = {
    {7, 14, 20, 26, 33, 39, 45, 56},
    {4, 20, 29, 37, 45, 54, 63, 75},
    {7, 12, 18, 23, 29, 35, 40, 50},
};

// The stylus x that puts the paddle at d left of where the ball will be
// after the next move.
int StylusFor(int d);

// Writes the script while the game runs: every input command is applied to
// the input variables as the window procedure would, and the frames between
// commands are merged into one "frames N".
class ScriptWriter {
public:
    void Comment(const std::string& text);  // "# text", before any command
    void Command(const std::string& line);  // a raw command, not applied
    void Tap(int x, int y);
    void MoveTo(int x);  // a stylus move at y 260; repeated x are left out
    void KeyDown(int code);
    void KeyUp(int code);
    void Frame();  // one GameFrame
    void FramesUntil(int state);  // frames until gameState is state
    std::string Text();  // the script so far, pending frames included
    long frames = 0;     // frames run so far
    bool exactMoves = false;  // send a repeated move when a clamp has changed stylusMoveX

private:
    std::ostringstream script_;
    int pendingFrames_ = 0;
    int lastMove_ = -1;
};

struct PlayOptions {
    // true: the first generator's rule (one rally per segment, scored by the
    // bricks it breaks); the stage 1 script was made with it.
    bool classic = true;
    int depth = 2;             // descents looked ahead (not classic)
    int endgameDepth = 3;      // ... once no more than endgameBricks are left
    int endgameBricks = 2;
    int rallyFrames = 800;     // a tried rally ends after this many frames
    int maxFrames = 20000;     // loop passes before the stage is given up
};

// Plays from the first play frame of a stage until gameState leaves play
// (clear, field down, game over) or maxFrames loop passes have run.
void PlayStage(ScriptWriter* w, const PlayOptions& options);
