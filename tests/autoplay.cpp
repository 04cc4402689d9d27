#include "autoplay.h"

#include <cstring>
#include <memory>

#include "game/flow/game.h"
#include "game/flow/stages.h"

void Save(Snapshot* s) {
#define GAME_VAR(T, N, V) s->N = ::N;
#define GAME_ARRAY(T, N, C) std::memcpy(s->N, ::N, sizeof(::N));
#define GAME_CONST(T, N, V)
#include "shell/variables.inc"
#include "game/flow/variables.inc"
#undef GAME_VAR
#undef GAME_ARRAY
#undef GAME_CONST
}

void Restore(const Snapshot* s) {
#define GAME_VAR(T, N, V) ::N = s->N;
#define GAME_ARRAY(T, N, C) std::memcpy(::N, s->N, sizeof(::N));
#define GAME_CONST(T, N, V)
#include "shell/variables.inc"
#include "game/flow/variables.inc"
#undef GAME_VAR
#undef GAME_ARRAY
#undef GAME_CONST
}

int StylusFor(int d) {
    int nextX = static_cast<int>(double(ballX) + (ballSpeedX + speedBoostX) * ballDirX);
    int wanted = nextX - d;
    int stylus = paddleSize == 1 ? wanted - 3 : paddleSize == 2 ? wanted + 17 : wanted + 8;
    return stylus < 0 ? 0 : stylus > 239 ? 239 : stylus;
}

// ---- the script

void ScriptWriter::Comment(const std::string& text) { script_ << "# " << text << "\n"; }

void ScriptWriter::Command(const std::string& line) {
    if (pendingFrames_ > 0) script_ << "frames " << pendingFrames_ << "\n";
    pendingFrames_ = 0;
    script_ << line << "\n";
}

void ScriptWriter::Tap(int x, int y) {
    Command("tap " + std::to_string(x) + " " + std::to_string(y));
    tapX = x;
    tapY = y;
}

void ScriptWriter::MoveTo(int x) {
    // The paddle clamps write stylusMoveX; a repeated x is left out unless
    // exactMoves asks to undo a clamp. Either way the replay sees what was
    // played here.
    if (x == lastMove_ && (!exactMoves || stylusMoveX == x)) return;
    lastMove_ = x;
    Command("move " + std::to_string(x) + " 260");
    stylusMoveX = x;
    stylusMoveY = 260;
}

void ScriptWriter::KeyDown(int code) {
    Command("keydown " + std::to_string(code));
    keyDown[code] = 1;
}

void ScriptWriter::KeyUp(int code) {
    Command("keyup " + std::to_string(code));
    keyDown[code] = 0;
}

void ScriptWriter::Frame() {
    game.GameFrame();
    ++pendingFrames_;
    ++frames;
}

void ScriptWriter::FramesUntil(int state) {
    while (gameState != state) Frame();
}

std::string ScriptWriter::Text() {
    if (pendingFrames_ > 0) script_ << "frames " << pendingFrames_ << "\n";
    pendingFrames_ = 0;
    return script_.str();
}

// ---- the search

namespace {

// Moves the stylus as the window procedure would for a WM_MOUSEMOVE.
void Move(int x) {
    stylusMoveX = x;
    stylusMoveY = 260;
}

// The first generator's rally: a fixed d until the ball has come back down
// to the paddle once more; scored by the bricks broken, much more for the
// clear, much less for a lost ball.
int ClassicRally(int segment) {
    int broken = bricksBroken;
    bool rose = false;
    for (int frame = 0; frame < 800; ++frame) {
        if (ballState == 1) Move(StylusFor(segmentMiddle[paddleSize][segment]));
        int livesBefore = lives;
        game.GameFrame();
        if (gameState != 50) return 10000 - frame;
        if (lives < livesBefore) return -1000;
        if (ballDirY > 0.0 && ballY < 240) rose = true;
        if (rose && ballDirY < 0.0 && ballY >= 200) return (bricksBroken - broken) * 100 - frame / 20;
    }
    return (bricksBroken - broken) * 100 - 40;
}

int ClassicChoice(int rotate) {
    auto snapshot = std::make_unique<Snapshot>();
    Save(snapshot.get());
    int best = -100000, chosen = -1;
    for (int s = 0; s < 8; ++s) {
        int k = (s + rotate) % 8;  // rotate the ties
        int value = ClassicRally(k);
        Restore(snapshot.get());
        if (value > best) {
            best = value;
            chosen = k;
        }
    }
    return chosen;
}

// The ball is falling towards the paddle again after it has risen: the
// moment at which the next segment is chosen.
struct Descent {
    bool rose = false;
    bool Reached() {
        if (ballDirY > 0.0 && ballY < 240) rose = true;
        return rose && ballDirY < 0.0 && ballY >= 200;
    }
};

constexpr int brickValue = 100;
constexpr int lostBall = -1000000;
constexpr int stageClear = 200000;
constexpr int fieldDown = 50000;  // a stage end without a clear: no life lost

struct Outcome {
    int value;
    bool terminal;  // the stage ended, a ball was lost, or the rally ran out
};

// What a rally leaves behind that the bricks do not count: lasting effects.
int Lasting() {
    int v = 0;
    if (paddleSize == 1) v += 150;
    if (paddleSize == 2) v -= 250;
    if (ballMode == 1) v += 100;
    if (wallFrozen == 1) v += 150;
    // A descending field costs a ball once a coloured brick reaches the
    // paddle: the lower a brick that is left, the more it weighs.
    if (wallSpeed > 0.0)
        for (int cell = 0; cell < 80; ++cell) {
            if (bricks[cell] < 1 || bricks[cell] > 6) continue;
            int bottom = static_cast<int>(18 + 15 * (cell / 8) + wallOffset);
            if (bottom > 130) v -= (bottom - 130) * (bottom - 130) / 8;
        }
    return v;
}

// How far the ball's centre is from the nearest coloured brick, in pixels
// (0 inside one): a rally that breaks nothing still counts as better when
// it brings the ball nearer the bricks that are left.
int DistanceToBricks() {
    int cx = ballX + 4, cy = ballY + 4, best = 1000;
    for (int cell = 0; cell < 80; ++cell) {
        if (bricks[cell] < 1 || bricks[cell] > 6) continue;
        int left = 3 + 29 * (cell % 8);
        int top = static_cast<int>(3 + 15 * (cell / 8) + wallOffset);
        int dx = cx < left ? left - cx : cx >= left + 29 ? cx - left - 28 : 0;
        int dy = cy < top ? top - cy : cy >= top + 15 ? cy - top - 14 : 0;
        int d = dx > dy ? dx : dy;
        if (d < best) best = d;
    }
    return best;
}

// What a frame costs: more while the field comes down.
int TimeCostTenths() { return wallSpeed > 0.0 && wallFrozen == 0 ? 4 : 1; }

// Steers with one segment (launching first at launchX when it is 0 or more)
// until the next descent, the end of the stage or a lost ball.
Outcome Rally(int segment, int launchX, const PlayOptions& o) {
    int broken = bricksBroken;
    Descent descent;
    int frame = 0, nearest = 1000;
    if (launchX >= 0) {
        Move(launchX);
        keyDown[38] = 1;
        game.GameFrame();
        keyDown[38] = 0;
        frame = 1;
    }
    for (; gameState == 50 && frame < o.rallyFrames; ++frame) {
        if (ballState == 1) Move(StylusFor(segmentMiddle[paddleSize][segment]));
        int livesBefore = lives;
        game.GameFrame();
        int gained = (bricksBroken - broken) * brickValue;
        if (lives < livesBefore) return {lostBall + gained, true};
        int d = DistanceToBricks();
        if (d < nearest) nearest = d;
        if (descent.Reached()) return {gained - frame * TimeCostTenths() / 10 - (nearest < 100 ? nearest : 100), false};
    }
    int gained = (bricksBroken - broken) * brickValue;
    // A ball kept above the field by the bricks: no descent to choose at,
    // while the field may come down all the same.
    if (gameState == 50) return {gained - frame * TimeCostTenths() / 10 + Lasting(), true};
    if (gameState < 50) return {lostBall, true};  // game over
    if (bricksBroken == stageTable[stageCode - 51].clearCount) return {stageClear + gained - frame * TimeCostTenths() / 10, true};
    return {fieldDown + gained - frame * TimeCostTenths() / 10, true};
}

// The best value reachable from a descent in depth rallies; the segment of
// the first in *chosen.
int Search(int depth, int rotate, const PlayOptions& o, int* chosen) {
    auto snapshot = std::make_unique<Snapshot>();
    Save(snapshot.get());
    int best = lostBall * 4;
    for (int s = 0; s < 8; ++s) {
        int k = (s + rotate) % 8;
        Outcome out = Rally(k, -1, o);
        int value = out.value;
        // Lasting effects count once, at the end of the line looked at, so
        // that putting off a clear never pays.
        if (!out.terminal) value += depth > 1 ? Search(depth - 1, rotate, o, nullptr) : Lasting();
        Restore(snapshot.get());
        if (value > best) {
            best = value;
            if (chosen) *chosen = k;
        }
    }
    return best;
}

// The stylus x at which to launch a held ball.
int ChooseLaunch(const PlayOptions& o) {
    auto snapshot = std::make_unique<Snapshot>();
    Save(snapshot.get());
    int best = lostBall * 4, chosen = 100;
    for (int x : {100, 60, 140, 20, 180, 80, 120}) {
        Outcome out = Rally(4, x, o);
        int value = out.value;
        if (!out.terminal) value += o.depth > 1 ? Search(o.depth - 1, 0, o, nullptr) : Lasting();
        Restore(snapshot.get());
        if (value > best) {
            best = value;
            chosen = x;
        }
    }
    return chosen;
}

void PlayClassic(ScriptWriter* w, const PlayOptions& o) {
    int chosen = -1;
    bool keyHeld = false;
    int frames = 0;
    while (gameState == 50 && frames++ < o.maxFrames) {
        if (ballState == 0) {
            chosen = -1;
            w->MoveTo(100);
            if (stageBannerTick >= 10 && !keyHeld) {
                w->KeyDown(38);
                keyHeld = true;
            }
            w->Frame();
            continue;
        }
        if (keyHeld) {
            w->KeyUp(38);
            keyHeld = false;
        }
        // Choose the segment for this descent once the ball falls near the paddle.
        if (ballDirY > 0.0) chosen = -1;
        if (chosen < 0 && ballDirY < 0.0 && ballY >= 200) chosen = ClassicChoice(frames);
        int segment = chosen < 0 ? 4 : chosen;
        w->MoveTo(StylusFor(segmentMiddle[paddleSize][segment]));
        w->Frame();
    }
}

void PlaySearched(ScriptWriter* w, const PlayOptions& o) {
    int segment = 4;
    Descent descent;
    bool keyHeld = false;
    int frames = 0;
    while (gameState == 50 && frames++ < o.maxFrames) {
        if (ballState == 0) {
            segment = 4;
            descent = Descent{};
            if (keyHeld) {
                w->KeyUp(38);
                keyHeld = false;
            }
            if (stageBannerTick >= 10) {
                w->MoveTo(ChooseLaunch(o));
                w->KeyDown(38);
                keyHeld = true;
            } else {
                w->MoveTo(100);
            }
            w->Frame();
            continue;
        }
        if (keyHeld) {
            w->KeyUp(38);
            keyHeld = false;
        }
        w->MoveTo(StylusFor(segmentMiddle[paddleSize][segment]));
        w->Frame();
        if (gameState == 50 && ballState == 1 && descent.Reached()) {
            // The last bricks are the hardest to reach: look further ahead.
            int left = stageTable[stageCode - 51].clearCount - bricksBroken;
            Search(left <= o.endgameBricks ? o.endgameDepth : o.depth, frames, o, &segment);
            descent = Descent{};
        }
    }
}

}  // namespace

void PlayStage(ScriptWriter* w, const PlayOptions& options) {
    if (options.classic)
        PlayClassic(w, options);
    else
        PlaySearched(w, options);
}
