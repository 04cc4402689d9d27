// What the host writes over the picture besides the pause: a brief notice
// (SOUND OFF, SOUND ON, NO SOUND, a game's final score) and the launch hint, which a new player needs, as
// nothing in the game says how to launch the ball. Every word a host shows
// comes from the table below, so the hosts say the same things. The hint
// is the host's drawing; the game and a recording never see it.
#include <cstdio>
#include <iterator>

#include "core.h"
#include "game/flow/states.h"
#include "game/flow/variables.h"

namespace hostcore {
namespace {

// The words for each kind of input: keys and mouse, a touch screen, a gamepad.
struct Words {
    const char* pauseHint;
    const char* launchHint;
};
constexpr Words words[] = {
    {"P OR CLICK TO PLAY", "UP, SPACE OR RIGHT CLICK TO LAUNCH"},  // InputKind::Desk
    {"TAP TO PLAY", "TAP THE LAUNCH BUTTON TO LAUNCH"},           // Touch
    {"START OR A TO PLAY", "PRESS B TO LAUNCH"},                  // Pad
};
constexpr const char* soundOn = "SOUND ON";
constexpr const char* soundOff = "SOUND OFF";
constexpr const char* noSound = "NO SOUND";

// A notice lasts this long; the final score a little longer, as a new game
// may start at once (the last tap, START, is never consumed).
constexpr Micros noticeMicros = 1200000;
constexpr Micros finalScoreMicros = 3000000;
// The hint shows once the ball has waited, launchable, this long (the
// game's own milliseconds, so a pause does not count), in the games until
// the player has launched the ball in hintGames of them.
constexpr DWORD hintAfterMs = 4000;
constexpr int hintGames = 3;

InputKind lastInput = InputKind::Desk;
const char* notice = nullptr;
Micros noticeUntil = 0;
Micros lastNow = 0;  // the host's time at its last update, for notices a frame starts
bool inPlay = false;
char finalScore[24] = "";
bool launchedThisGame = false;
bool waiting = false;
DWORD waitingSince = 0;
bool hintShown = false;
int launchedGames = 0;
bool noDevice = false;

}  // namespace


void NoteInput(InputKind kind) {
    if (kind == lastInput) return;
    lastInput = kind;
    TheHost().OverlayChanged();
}
InputKind LastInput() { return lastInput; }

// Read after a frame, read only: a game runs from a stage setup entered
// from the title or the option screen until it is back there; the ball
// waits, launchable, while it is held in play after the stage banner.
void NoticesAfterFrame(DWORD tick) {
    // A game ends when play goes back to the title (game over, the quit
    // dialog's YES or its countdown), not through a stage's setup or the
    // ending. A quit clears the digits in that very frame, so the score is
    // the one the last play frame showed.
    if (gameState == PlayState) {
        std::snprintf(finalScore, sizeof finalScore, "FINAL SCORE %d%d%d%d%d", scoreDigit0 % 10, scoreDigit1 % 10,
                      scoreDigit2 % 10, scoreDigit3 % 10, scoreDigit4 % 10);
        inPlay = true;
    } else if (inPlay) {
        inPlay = false;
        if (gameState == TitleState) {
            notice = finalScore;
            noticeUntil = lastNow + finalScoreMicros;
            TheHost().OverlayChanged();
        }
    }
    if (gameState == TitleState || gameState == OptionState) launchedThisGame = false;
    bool playing = gameState == PlayState;
    if (playing && ballState == 1 && !launchedThisGame) {
        launchedThisGame = true;
        if (launchedGames < hintGames) TheHost().LaunchedGamesChanged(++launchedGames);
    }
    bool held = playing && ballState == 0 && stageBannerTick >= 10;
    if (held && !waiting) waitingSince = tick;
    waiting = held;
    bool show = waiting && launchedGames < hintGames && tick - waitingSince >= hintAfterMs;
    if (show == hintShown) return;
    hintShown = show;
    TheHost().OverlayChanged();
}

void StartNotices(int games) { launchedGames = games; }

void ExpireNotices(Micros now) {
    lastNow = now;
    if (!notice || now < noticeUntil) return;
    notice = nullptr;
    TheHost().OverlayChanged();
}

void ResetNotices() {
    lastInput = InputKind::Desk;
    notice = nullptr;
    noticeUntil = 0;
    lastNow = 0;
    inPlay = false;
    finalScore[0] = '\0';
    launchedThisGame = waiting = hintShown = false;
    waitingSince = 0;
    launchedGames = 0;
    noDevice = false;
}

const char* PauseHintWords() { return words[static_cast<int>(lastInput)].pauseHint; }
const char* LaunchHintWords() { return hintShown ? words[static_cast<int>(lastInput)].launchHint : nullptr; }
const char* NoticeWords() { return notice; }


void NoSoundDevice() { noDevice = true; }

void SoundSwitched(bool on, Micros now) {
    lastNow = now;
    notice = !on ? soundOff : noDevice ? noSound : soundOn;
    noticeUntil = now + noticeMicros;
    TheHost().OverlayChanged();
}

Micros UntilOverlayChange(Micros now) {
    if (!notice) return -1;
    return noticeUntil > now ? noticeUntil - now : 0;
}

void SaveNotices(ByteWriter& w) {
    w.U8(launchedThisGame), w.U8(waiting), w.U32(waitingSince), w.U8(hintShown);
}

void LoadNotices(ByteReader& r, bool apply) {
    bool launched = r.Bool(), wait = r.Bool();
    DWORD since = r.U32();
    bool shown = r.Bool();
    if (!r.Ok() || !apply) return;
    launchedThisGame = launched;
    waiting = wait;
    waitingSince = since;
    hintShown = shown;
}

}  // namespace hostcore
