// The page's events, each with the page time it came at, handed to the host
// core, which makes the device's messages of them (or keeps them: the pause,
// the page's own commands). The loop receives each message once its clock
// has reached that time, so input and frames interleave as they would have
// on the device.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "browser.h"
#include "device/device.h"
#include "game/flow/variables.h"
#include "idle.h"
#include "hostcore/hostcore.h"
#include "hostcore/pacing.h"
#include "hostcore/resume.h"

namespace {

struct Pending {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
browser::TimedQueue<Pending> pending;
uint32_t eventTime = 0;  // the clock's time of the event the core is handling
std::string savedGame;   // the last saved game, until the page has taken it

hostcore::Micros Micros(double ms) { return static_cast<hostcore::Micros>(std::llround(ms * 1000.0)); }

// Sets the time of the messages the core posts for an event at page time ms.
hostcore::Micros At(double ms) {
    // On the clock's scale, which a resumed game's saved clock has moved.
    eventTime = browser::Clock().FromPage(static_cast<uint32_t>(static_cast<int64_t>(std::floor(ms))));
    return Micros(ms);
}

class PageHost : public hostcore::Host {
public:
    void Post(UINT message, WPARAM wParam, LPARAM lParam) override {
        pending.Push(eventTime, {message, wParam, lParam});
    }
    // A frame due before an event's time may run after the event came in:
    // the core must not count it as the frame that saw a press.
    bool PostsLater() const override { return true; }
    // While paused the clock stands: no frame is due, and the time paused is not made up.
    void PauseChanged(bool paused) override {
        browser::Clock().SetPaused(paused);
        brickplay_paused(paused ? 1 : 0);
    }
    void DoCommand(hostcore::Command command) override {
        switch (command) {
            case hostcore::Command::ToggleMute: brickplay_command("mute"); break;
            case hostcore::Command::ToggleFullscreen: brickplay_command("fullscreen"); break;
            case hostcore::Command::LeaveFullscreen: brickplay_command("leave-fullscreen"); break;
        }
    }
    void OverlayChanged() override { brickplay_overlay_changed(); }
    void LaunchedGamesChanged(int count) override { brickplay_store_launched_games(count); }
    // The clock goes on from the saved game's, which the game's pacing reads.
    void Resumed(DWORD tick) override {
        browser::Clock().ResumeAt(tick, lastTick);
        browser::ShowFrameAgain();
        brickplay_saved_game_resumed();
    }
};
PageHost pageHost;

}  // namespace

namespace browser {

bool StartInput() {
    hostcore::Settings settings;
    // As the desktop's --no-autopause: ?noautopause keeps playing without the focus.
    settings.autopause = brickplay_page_flag("noautopause") == 0;
    // As the desktop's --device-speed, and refused as plainly: a page that
    // played at another speed than asked would only mislead.
    char value[16];
    int length = brickplay_page_value("device", value, sizeof value);
    if (length >= 0 && (length >= static_cast<int>(sizeof value) || !hostcore::ParseDeviceSpeed(value, &settings.deviceFrameMs))) {
        brickplay_refused("device", "?device= needs the handheld's speed in milliseconds from 1 to 1000, or off");
        return false;
    }
    // As the desktop's --run-ahead: ?runahead=1 or 2 shows the game that many frames on.
    length = brickplay_page_value("runahead", value, sizeof value);
    if (length >= 0 && (length >= static_cast<int>(sizeof value) || !hostcore::ParseRunAhead(value, &settings.runAhead))) {
        brickplay_refused("runahead", "?runahead= needs 1 or 2 frames");
        return false;
    }
    // The page shows one frame an animation frame: it runs ahead only before that one.
    settings.runAheadWhenShown = true;
    settings.launchedGames = brickplay_launched_games();
    // As the desktop's --no-resume: ?no-resume neither resumes nor saves the game.
    settings.keepSession = brickplay_page_flag("no-resume") == 0;
    Clock().SetFrameGap(settings.deviceFrameMs);
    hostcore::Start(&pageHost, settings, 0);
    return true;
}

void StopInput() { hostcore::Stop(); }

void UpdateInput(uint32_t pageMs) { hostcore::Update(At(pageMs)); }

void ResumeSavedGame() {
    if (!hostcore::CurrentSettings().keepSession) return;
    int n = brickplay_saved_game_read(nullptr, 0);
    if (n < 0) return;
    std::string bytes(static_cast<size_t>(n), '\0');
    n = brickplay_saved_game_read(reinterpret_cast<uint8_t*>(bytes.data()), n);
    bytes.resize(static_cast<size_t>(std::max(n, 0)));
    std::string why;
    if (!hostcore::ArmResume(bytes, &why)) brickplay_saved_game_refused(why.c_str());
}

void ReleaseInput() {
    // While paused the clock stands, and what the page still sends (the
    // focus) reaches the game at once; no frame runs meanwhile.
    pending.Release(Clock().Now(), Clock().Paused(),
                    [](const Pending& p) {
                        device::PostMessage(p.message, p.wParam, p.lParam);
                        hostcore::Delivered(p.message, p.wParam);
                    });
}

}  // namespace browser

extern "C" {

// A key as KeyboardEvent gives it: keyCode, and flags 1 down, 2 auto-repeat,
// then the modifiers from 4 (hostcore::mods shifted by 2). 1 when the key
// was the game's or the page's own, so the page keeps the browser from using it.
EMSCRIPTEN_KEEPALIVE int brickplay_key(int keyCode, int flags, double ms) {
    return hostcore::Key(keyCode, flags & 1, (flags & 2) != 0, static_cast<unsigned>(flags) >> 2, At(ms)) ? 1 : 0;
}

// A pointer event at display pixel (x, y), already clamped to the display:
// phase 0 a move, 1 a press, 2 a release; button as PointerEvent.button
// (0 left, 1 middle, 2 right); touch for a finger or a pen.
EMSCRIPTEN_KEEPALIVE void brickplay_pointer(int phase, int button, int x, int y, int touch, double ms) {
    hostcore::Button b = button == 2 ? hostcore::Button::Right : button == 1 ? hostcore::Button::Middle : hostcore::Button::Left;
    hostcore::Micros t = At(ms);
    if (phase == 0) hostcore::PointerMove(x, y, t);
    if (phase == 1) hostcore::PointerDown(b, x, y, touch != 0, t);
    if (phase == 2) hostcore::PointerUp(b, t);
}

// The page's focus and visibility, taken together: the window's focus.
EMSCRIPTEN_KEEPALIVE void brickplay_focus(int focused, double ms) { hostcore::Focus(focused != 0, At(ms)); }

// A gamepad button as the page reads it at each animation frame: button is
// a hostcore::PadButton, down while any pad holds it.
EMSCRIPTEN_KEEPALIVE void brickplay_pad(int button, int down, double ms) {
    if (button >= 0 && button <= static_cast<int>(hostcore::PadButton::Right))
        hostcore::Pad(static_cast<hostcore::PadButton>(button), down != 0, At(ms));
}
// The strongest left stick of the pads, -1 to 1 on each axis, at each animation frame.
EMSCRIPTEN_KEEPALIVE void brickplay_pad_stick(double x, double y) { hostcore::PadStick(x, y); }
// The last pad went.
EMSCRIPTEN_KEEPALIVE void brickplay_pads_gone() { hostcore::PadsGone(); }

// The page switched its sound on or off: SOUND ON or SOUND OFF for a moment.
EMSCRIPTEN_KEEPALIVE void brickplay_sound_switched(int on, double ms) { hostcore::SoundSwitched(on != 0, At(ms)); }

// The page is hidden, closed or frozen at page time ms: the game in
// progress, paused, as the saved game's bytes (brickplay_saved_game_bytes);
// 0 when no game is in progress (the page forgets its saved one), -1 with
// ?no-resume (the page leaves it alone).
EMSCRIPTEN_KEEPALIVE int brickplay_save_game(double ms) {
    if (!hostcore::CurrentSettings().keepSession) return -1;
    if (!hostcore::InGame()) return 0;
    hostcore::Micros t = At(ms);
    // What the pause lets go reaches the queue now, so the saved game holds it.
    hostcore::Pause(t);
    browser::ReleaseInput();
    savedGame = hostcore::SaveGame(t);
    return static_cast<int>(savedGame.size());
}
EMSCRIPTEN_KEEPALIVE const char* brickplay_saved_game_bytes() { return savedGame.data(); }

// The page's own buttons: 0 the launch button (down or up), 1 pause.
EMSCRIPTEN_KEEPALIVE void brickplay_button(int which, int down, double ms) {
    hostcore::Micros t = At(ms);
    if (which == 0) hostcore::LaunchButton(down != 0, t);
    if (which == 1 && down) hostcore::TogglePause(t);
}

}

extern "C" {

// The words under PAUSED, from the core's one table, so the page says what
// the desktop says for the input used last.
EMSCRIPTEN_KEEPALIVE const char* brickplay_pause_hint() { return hostcore::CurrentOverlay().pauseHint; }
// PAUSED, or GAME RESUMED over a resumed game until it is played on.
EMSCRIPTEN_KEEPALIVE const char* brickplay_pause_title() { return hostcore::CurrentOverlay().pauseTitle; }

// The words over the picture now, for the page's live region, so a screen
// reader hears what the picture says: the pause's title and words, the
// notice, the launch hint, the menu button in the keyboard's focus, as
// sentences; empty while none shows.
EMSCRIPTEN_KEEPALIVE const char* brickplay_overlay_words() {
    static std::string words;
    hostcore::Overlay o = hostcore::CurrentOverlay();
    words.clear();
    for (const char* w : {o.paused ? o.pauseTitle : nullptr, o.paused ? o.pauseHint : nullptr, o.notice, o.launchHint,
                          o.focus ? o.focusName : nullptr}) {
        if (!w) continue;
        if (!words.empty()) words += ". ";
        words += w;
    }
    return words.c_str();
}

// The numbers the page needs, from their one source, as JSON.
EMSCRIPTEN_KEEPALIVE const char* brickplay_constants() {
    static std::string json;
    if (json.empty()) {
        using namespace hostcore::mods;
        auto entry = [](const char* name, long value) { return "\"" + std::string(name) + "\":" + std::to_string(value); };
        json = "{" + entry("width", hostcore::width) + "," + entry("height", hostcore::height) + "," + entry("down", 1) + "," +
               entry("repeat", 2) + "," + entry("shift", shift << 2) + "," + entry("ctrl", ctrl << 2) + "," +
               entry("alt", alt << 2) + "," + entry("meta", meta << 2) + "," + entry("move", 0) + "," + entry("press", 1) +
               "," + entry("release", 2) + "," + entry("launch", 0) + "," + entry("pause", 1) + "," +
               // The standard gamepad mapping's button for each hostcore::PadButton, in
               // its order: the desktop's mapping (A, B, Start, the d-pad).
               "\"padButtons\":[0,1,9,12,13,14,15]}";
    }
    return json.c_str();
}

}
