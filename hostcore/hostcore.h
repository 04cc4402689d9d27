// The host core: every comfort a host adds around the game, written once.
// Pause and resume, autopause, held keys, keyboard steering, the key map,
// the gamepad's cursor, device-speed pacing, the session recorder and the
// frame listeners live here; a host (the desktop window, the page, any new
// one) only turns its own events into the calls below and shows what the
// core says. Nothing here changes what the game computes: the core reaches
// the game only through device messages, and reads its variables only
// between frames.
//
// How a host uses it:
//  1. Implement hostcore::Host (at least Post; the default posts into the
//     device's queue with device::PostMessage) and call Start once, before
//     WinMain, with the host's settings and the time now. Add frame
//     listeners (sound, a test trace) before Start or at any time after;
//     call StartRecording to write the session as a brickplay-sim script.
//  2. Turn each input event into one call, with its host time in
//     microseconds (any origin, never going back): Key with the host key's
//     code in the keys:: numbering, PointerMove and PointerDown in display
//     pixels (0..239, 0..319; the host maps its window onto the display and
//     clamps) and PointerUp, LaunchButton, Focus, Pad and PadStick, CloseRequested. The core posts
//     the device's messages through Host::Post, or keeps the event for
//     itself (pause, host commands such as full screen, which come back
//     through Host::Command).
//  3. GetTickCount is GameTick(now): host time less the time spent paused.
//     When the loop finds its queue empty, call Update(now) (held keys and
//     the gamepad move the stylus), then wait for input no longer than
//     UntilNextFrame(now) (-1 while paused: only input ends the pause), and
//     while Moving() no longer than a few milliseconds either.
//  4. Draw the game's frame as the display got it, then Overlay() over it:
//     the pause notice and the gamepad's cursor are the host's drawing and
//     never enter display memory. Host::PauseChanged and
//     Host::OverlayChanged say when to draw again.
//  5. After WinMain, Stop (it finishes the recording).
#pragma once

#include <cstdint>
#include <string>

#include "device/platform.h"

namespace hostcore {

// Host time in microseconds.
using Micros = int64_t;

// What the core asks of the host.
enum class Command { ToggleFullscreen, ToggleMute, LeaveFullscreen };

class Host {
public:
    virtual ~Host() = default;
    // A device message for the main window's queue.
    virtual void Post(UINT message, WPARAM wParam, LPARAM lParam);
    // True for a host that keeps posted messages back until its clock
    // reaches their event's time (the page), telling the core with
    // Delivered when each reaches the device: a short press is then held
    // from there, for a frame that sees it.
    virtual bool PostsLater() const { return false; }
    // The game was paused or resumed: draw the picture again (dimmed or not).
    virtual void PauseChanged(bool) {}
    // The gamepad's cursor moved, showed or hid.
    virtual void OverlayChanged() {}
    virtual void DoCommand(Command) {}
    // The count of games in which the player launched the ball grew (it
    // stops at the number that ends the launch hints); the host keeps it.
    virtual void LaunchedGamesChanged(int) {}
    // The window is closing during a game: the host keeps these bytes, the
    // saved game (resume.h), for its next start.
    virtual void KeepGame(const std::string&) {}
    // A saved game was put back, paused, before the first frame: draw the
    // picture (display memory holds the saved one). A host whose clock the
    // core does not keep (the headless one) sets it to tick.
    virtual void Resumed(DWORD) {}
};

struct Settings {
    bool autopause = true;  // losing the focus pauses the game
    // Frames start at least this many milliseconds apart (the device's own
    // frame cost); 0 keeps only the game's rule.
    uint32_t deviceFrameMs = 8;
    // Games in which the player has launched the ball, as the host kept the
    // count: the launch hint shows in the first few (notices.cpp).
    int launchedGames = 0;
    // The session is kept from the start (its recording, in memory) so that
    // a game in progress can be saved and resumed exactly (resume.h); a
    // close during a game then hands the saved game to Host::KeepGame.
    bool keepSession = false;
    // Run-ahead: the picture shows the game this many frames on (0 off, 1 or
    // 2; see RunAhead).
    int runAhead = 0;
    // The host calls RunAhead itself, just before it shows a frame, as it
    // shows only some (the page, one an animation frame); else the core runs
    // ahead after every frame.
    bool runAheadWhenShown = false;
};

// ---- life cycle
void Start(Host* host, const Settings& settings, Micros now);
void Stop();
const Settings& CurrentSettings();
// Back to the state before Start (for tests): no host, no listeners.
void Reset();

// ---- input
// Host keys, numbered as the virtual-key codes of a desktop keyboard (the
// browser's KeyboardEvent.keyCode gives the same numbers).
namespace keys {
constexpr int enter = 0x0D, pause = 0x13, space = 0x20, left = 0x25, up = 0x26, right = 0x27, down = 0x28;
constexpr int escape = 0x1B, m = 0x4D, p = 0x50, f11 = 0x7A, tab = 0x09;
// The replay viewers' keys too (replay/controls.h).
constexpr int home = 0x24, n = 0x4E, period = 0xBE, digit1 = 0x31, digit2 = 0x32, digit4 = 0x34, digit8 = 0x38;
}  // namespace keys
namespace mods {
constexpr unsigned shift = 1, ctrl = 2, alt = 4, meta = 8;
}  // namespace mods
// True when the key is the game's or the host's own (a page then keeps the
// browser from acting on it); false for keys neither uses and shortcuts.
bool Key(int key, bool down, bool repeat, unsigned modifiers, Micros now);

// The left button taps; the right one is the device's button A, held as long
// as it is. A touch (finger or pen) moves the stylus there before it taps: a
// touch screen has no hover.
enum class Button { Left, Middle, Right };
// A message a PostsLater host posted has reached the device's queue.
void Delivered(UINT message, WPARAM wParam);
void PointerMove(int x, int y, Micros now);
void PointerDown(Button button, int x, int y, bool touch, Micros now);
void PointerUp(Button button, Micros now);
// An on-screen launch button: the device's button A.
void LaunchButton(bool down, Micros now);

void Focus(bool focused, Micros now);
void CloseRequested(Micros now);  // the window's close button, the session's end: WM_CLOSE once

enum class PadButton { A, B, Start, Up, Down, Left, Right };
void Pad(PadButton button, bool down, Micros now);
// The strongest left-stick deflection of the connected gamepads, -1 to 1 on
// each axis (positive right and down); the core applies the dead zone.
void PadStick(double x, double y);
// Every gamepad was unplugged: what they held is let go.
void PadsGone();

// ---- pause
bool Paused();
void Pause(Micros now);   // no frame runs and no input reaches the game
void Resume(Micros now);
void TogglePause(Micros now);

// ---- held input and pacing
// Moves the stylus as the held keys, d-pad and stick have moved it since the
// last call (at most a tenth of a second's worth at once).
void Update(Micros now);
// True while something held moves the stylus, so Update is due often.
bool Moving();
// The game's millisecond clock (GetTickCount).
DWORD GameTick(Micros now);
// Microseconds until the next frame may start by the game's rule and the
// device's gap: 0 when it may start now, -1 while paused.
Micros UntilNextFrame(Micros now);

// ---- what the host draws over the picture (never in display memory)
// Its words come from one table (notices.cpp), worded for the input the
// player used last: keys and mouse, a touch screen, or a gamepad.
struct Overlay {
    bool paused = false;  // dim the picture, title and hint centred over it
    const char* pauseTitle = "PAUSED";  // GAME RESUMED until a resumed game is first played on
    const char* pauseHint = "P OR CLICK TO PLAY";
    bool cursor = false;  // the gamepad's stylus cursor at display pixel (x, y)
    int cursorX = 0, cursorY = 0;
    const char* notice = nullptr;      // a brief word, such as SOUND OFF, while it lasts
    // The keyboard's focus on a menu button: a frame around display pixels
    // left..right, top..bottom (inclusive), and the button's name.
    bool focus = false;
    int focusLeft = 0, focusTop = 0, focusRight = 0, focusBottom = 0;
    const char* focusName = nullptr;
    const char* launchHint = nullptr;  // how to launch, while the ball waits in a player's first games
};
Overlay CurrentOverlay();
// The host switched its sound on or off: SOUND ON or SOUND OFF for a moment
// (NO SOUND for on once NoSoundDevice was said).
void SoundSwitched(bool on, Micros now);
// The host found no audio device to play on: switching the sound on says
// so rather than promising a sound that never comes.
void NoSoundDevice();
// Microseconds until something the overlay shows runs out (the host draws
// again then); -1 when nothing does.
Micros UntilOverlayChange(Micros now);
// The display pixel of the last stylus move the core sent; false before any.
bool LastStylus(int* x, int* y);

// ---- frame listeners: called after every frame (GameFrame then Present)
// with the tick its FrameTick read, in the order added; the recorder comes
// first. Up to eight; plain data, so a listener may be added from another
// file's static initialisation.
using FrameListener = void (*)(DWORD tick);
void AddFrameListener(FrameListener listener);

// ---- run-ahead: the player sees the game a frame or two on
// The game draws its sprites where the last frame left them, so a move
// shows a frame after it is applied. With Settings::runAhead N, after a
// frame the core takes a Snapshot, runs N more frames at once with the
// input as it stands, leaves the last one in display memory for the host to
// show, and restores the snapshot: the game goes on from its real frame. The
// frames run ahead reach no frame listener (no trace, no sound, no
// recording) and write no file; what the game computes is the same with
// run-ahead on or off.
void RunAhead();
// Whether the backend shows the frame just put in display memory (GXEndDraw):
// always without run-ahead; with it, the last frame run ahead and not the
// real frame before it, whose picture that one replaces at once.
bool ShowsFrame();
// While the frames run ahead are running.
bool RunningAhead();
// The largest run-ahead; the hosts' options refuse more.
constexpr int maxRunAhead = 2;
// "1" or "2" as a run-ahead; false for anything else.
bool ParseRunAhead(const std::string& text, int* frames);

// ---- the session recorder: a brickplay-sim script of everything the game
// was sent, which replays frame for frame.
using RecordSink = void (*)(const std::string& text);
// Writes the header (with the progress file's bytes as the game will find
// them) to sink at once, then each dispatched message with the frames before it.
void StartRecording(RecordSink sink);
// The frames since the last message are written; the sink is let go.
void FinishRecording();
// What finishing the recording would write now: the frames since the last
// message and the end mark (nothing when not recording).
std::string RecordingTail();
// The recorder into a file through the output service (record_file.cpp),
// each piece handed to the system at once, so a crash keeps every line
// before it. A write that fails is told once to say, and the recording ends
// at its last whole line, marked as cut short. False with the reason in *why
// when the file cannot be made (Start) or its close fails (Finish).
bool StartRecordingToFile(const std::string& path, void (*say)(const std::string& message), std::string* why);
bool FinishRecordingToFile(std::string* why);

}  // namespace hostcore
