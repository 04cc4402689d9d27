// The host core's words over the picture: the brief sound notice, the pause's
// and the launch hint's words for the input the player used last, and when
// the launch hint shows (read from the game's variables after each frame).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/states.h"
#include "game/flow/variables.h"
#include "hostcore/core.h"
#include "hostcore/hostcore.h"
#include "support.h"

namespace {

using hostcore::Micros;

// Stands in for a real host: Post drops its messages, and the two change callbacks are recorded so
// that a test can check how often they came and with what.
class CountingHost : public hostcore::Host {
public:
    int overlayChanges = 0;
    std::vector<int> launchedGames;
    void Post(UINT, WPARAM, LPARAM) override {}
    void OverlayChanged() override { ++overlayChanges; }
    void LaunchedGamesChanged(int count) override { launchedGames.push_back(count); }
};

// The overlay's words are null when nothing shows. Turning null into text keeps it out of
// std::string and makes the comparison go by content, not by pointer.
std::string Words(const char* text) { return text ? text : "(none)"; }

// Times here are microseconds handed in by the test, so no real clock is involved. A notice lasts
// 1200000 from the latest switch: the press at 500000 moves the end to 1700000, whatever was left
// of the first one.
TEST(HostCoreNotices, TheSoundNoticeLastsAMomentAndTheHostIsToldWhenToDrawAgain) {
    hostcore::Reset();
    CountingHost host;
    hostcore::Start(&host, {}, 0);
    // -1 means that no change is due, so a host has nothing to wait for.
    EXPECT_EQ(hostcore::UntilOverlayChange(0), -1);
    hostcore::SoundSwitched(false, 1000);
    EXPECT_EQ(Words(hostcore::CurrentOverlay().notice), "SOUND OFF");
    EXPECT_EQ(hostcore::UntilOverlayChange(1000), 1200000);
    hostcore::SoundSwitched(true, 500000);  // a second press starts it again
    EXPECT_EQ(Words(hostcore::CurrentOverlay().notice), "SOUND ON");
    // One microsecond before the end the notice still stands, and the remaining wait is 1700000 -
    // 1699999 = 1.
    hostcore::Update(1699999);
    EXPECT_EQ(Words(hostcore::CurrentOverlay().notice), "SOUND ON");
    EXPECT_EQ(hostcore::UntilOverlayChange(1699999), 1);
    int before = host.overlayChanges;
    // It runs out while paused too: the host's wait ends for it.
    hostcore::Pause(1600000);
    // The end itself is already outside the notice's time: at exactly 1700000 it is gone, and the
    // wait goes back to -1.
    hostcore::Update(1700000);
    EXPECT_EQ(Words(hostcore::CurrentOverlay().notice), "(none)");
    EXPECT_GT(host.overlayChanges, before);
    EXPECT_EQ(hostcore::UntilOverlayChange(1700000), -1);
    hostcore::Reset();
}

// Without an audio device the sound cannot come on: the notice says so
// where it would say SOUND ON; off is still off.
TEST(HostCoreNotices, WithoutAnAudioDeviceSoundOnSaysNoSound) {
    hostcore::Reset();
    CountingHost host;
    hostcore::Start(&host, {}, 0);
    hostcore::NoSoundDevice();
    hostcore::SoundSwitched(false, 1000);
    EXPECT_EQ(Words(hostcore::CurrentOverlay().notice), "SOUND OFF");
    hostcore::SoundSwitched(true, 2000);
    EXPECT_EQ(Words(hostcore::CurrentOverlay().notice), "NO SOUND");
    hostcore::Reset();  // the next host starts with its own device
    hostcore::Start(&host, {}, 0);
    hostcore::SoundSwitched(true, 3000);
    EXPECT_EQ(Words(hostcore::CurrentOverlay().notice), "SOUND ON");
    hostcore::Reset();
}

// Each row makes one kind of input, then lets the ball wait until the launch hint shows, so both
// sets of words are read from the same overlay.
TEST(HostCoreNotices, TheWordsFollowTheInputUsedLast) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing: they act only on
        // the host core's global state.
        void (*input)();
        const char* pauseHint;
        const char* launchHint;
    };
    const Case cases[] = {
        {"nothing yet: keys and mouse", [] {}, "P OR CLICK TO PLAY", "UP, SPACE OR RIGHT CLICK TO LAUNCH"},
        {"a key", [] { hostcore::Key(hostcore::keys::up, true, false, 0, 0); }, "P OR CLICK TO PLAY",
         "UP, SPACE OR RIGHT CLICK TO LAUNCH"},
        {"a click", [] { hostcore::PointerDown(hostcore::Button::Left, 5, 5, false, 0); }, "P OR CLICK TO PLAY",
         "UP, SPACE OR RIGHT CLICK TO LAUNCH"},
        {"a touch", [] { hostcore::PointerDown(hostcore::Button::Left, 5, 5, true, 0); }, "TAP TO PLAY",
         "TAP THE LAUNCH BUTTON TO LAUNCH"},
        {"a gamepad's button", [] { hostcore::Pad(hostcore::PadButton::Up, true, 0); }, "START OR A TO PLAY",
         "PRESS B TO LAUNCH"},
        {"a gamepad's stick", [] { hostcore::PadStick(0, 0.9); }, "START OR A TO PLAY", "PRESS B TO LAUNCH"},
        {"the stick in its dead zone is no input", [] { hostcore::PadStick(0.1, 0); }, "P OR CLICK TO PLAY",
         "UP, SPACE OR RIGHT CLICK TO LAUNCH"},
        {"a touch, then a key", [] {
             // The later input decides: the touch alone would give the TAP words, and the key
             // after it brings the keyboard's words back.
             hostcore::PointerDown(hostcore::Button::Left, 5, 5, true, 0);
             hostcore::Key(hostcore::keys::space, true, false, 0, 0);
         }, "P OR CLICK TO PLAY", "UP, SPACE OR RIGHT CLICK TO LAUNCH"},
    };
    for (const Case& c : cases) {
        // The input used last outlives a single call. Without a reset here the dead zone row would
        // still show the gamepad's words from the row before it.
        hostcore::Reset();
        ResetGameVariables();
        CountingHost host;
        hostcore::Start(&host, {}, 0);
        c.input();
        // The ball waits, launchable, long enough for the hint.
        gameState = PlayState;
        // 0 is the held ball and 10 the first banner tick at which a launch is possible; with any
        // lower tick the wait would not begin.
        ballState = 0;
        stageBannerTick = 10;
        // The first call starts the wait at tick 0 and the second, 5000 ms later, is past the 4000
        // ms the hint needs. A single call could not show it, however late its tick.
        hostcore::NoticesAfterFrame(0);
        hostcore::NoticesAfterFrame(5000);
        hostcore::Overlay o = hostcore::CurrentOverlay();
        // The pause's words are filled in even though nothing has paused the host here.
        EXPECT_EQ(Words(o.pauseHint), c.pauseHint) << c.name;
        EXPECT_EQ(Words(o.launchHint), c.launchHint) << c.name;
        hostcore::Reset();
    }
}

// One frame as the hint sees it: the game's tick and variables after it.
struct Frame {
    // Milliseconds as an unsigned 32-bit count, so a later frame may have a smaller number than an
    // earlier one.
    DWORD tick;
    int gameState, ballState, bannerTick;
    bool hint;  // shown after this frame
};

// Plays each row's frames through NoticesAfterFrame and checks the hint after every one, then the
// counts reported to the host. The wait runs only while the game is in play with the ball held and
// the banner over; leaving any of these starts it anew.
TEST(HostCoreNotices, TheLaunchHintShowsWhileTheBallWaitsInAPlayersFirstGames) {
    const int play = PlayState, title = TitleState, option = OptionState, setup = SetupState(1);
    struct Case {
        const char* name;
        // The count a host hands over at the start, as kept from earlier runs. At 3 the hint stays
        // away however long the ball waits.
        int launchedBefore;
        std::vector<Frame> frames;
        std::vector<int> counts;  // what the host was told to keep
    };
    // Worked numbers: with the banner over only at 5008, the hint comes at 5008 + 4000 = 9008. In
    // the wrapping row 0x00000800 - 0xFFFFF800 is 0x1000, or 4096 ms, so the hint shows, while the
    // 2048 ms at tick 0 are too few. In the row that starts at 1, the first flight reports 2, the
    // title ends that game, and the next flight reports 3; the launch at 9008 belongs to the same
    // game and reports nothing.
    const std::vector<Case> cases = {
        {"after four seconds of waiting, until the launch",
         0,
         {{0, play, 0, 10, false}, {3999, play, 0, 10, false}, {4000, play, 0, 10, true}, {9000, play, 0, 10, true},
          {9008, play, 1, 10, false}},
         {1}},
        {"not while the stage banner runs: the ball cannot be launched yet",
         0,
         {{0, play, 0, 3, false}, {5000, play, 0, 9, false}, {5008, play, 0, 10, false}, {9008, play, 0, 10, true}},
         {}},
        {"not in the setup's black frames, nor on the title",
         0, {{0, setup, 0, 10, false}, {9000, setup, 0, 10, false}, {9100, title, 0, 10, false}, {20000, title, 0, 10, false}}, {}},
        {"again after a lost ball, and a game counts once",
         0,
         {{0, play, 0, 10, false}, {100, play, 1, 10, false}, {3000, play, 0, 10, false}, {7000, play, 0, 10, true},
          {7008, play, 1, 10, false}},
         {1}},
        {"each game that sees a launch counts, up to three; then no more hints",
         1,
         {{0, play, 1, 10, false}, {10, title, 0, 10, false}, {20, setup, 0, 10, false}, {30, play, 1, 10, false},
          {40, option, 0, 10, false}, {50, play, 0, 10, false}, {9000, play, 0, 10, false}, {9008, play, 1, 10, false}},
         {2, 3}},
        {"a player who launched in three games sees none", 3, {{0, play, 0, 10, false}, {60000, play, 0, 10, false}}, {}},
        {"the clock wraps", 0, {{0xFFFFF800u, play, 0, 10, false}, {0x00000000u, play, 0, 10, false},
                                {0x00000800u, play, 0, 10, true}}, {}},
    };
    for (const Case& c : cases) {
        hostcore::Reset();
        ResetGameVariables();
        CountingHost host;
        hostcore::Settings s;
        // The setting must be in place before Start, which is where the host core receives it.
        s.launchedGames = c.launchedBefore;
        hostcore::Start(&host, s, 0);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            // The variables are set before the call because the hint is judged from the state a
            // finished frame leaves behind.
            gameState = f.gameState;
            ballState = f.ballState;
            stageBannerTick = f.bannerTick;
            hostcore::NoticesAfterFrame(f.tick);
            EXPECT_EQ(hostcore::CurrentOverlay().launchHint != nullptr, f.hint) << c.name << ", frame " << i;
        }
        // Comparing the whole list also catches a repeated report: a second launch in one game
        // must not add another entry.
        EXPECT_EQ(host.launchedGames, c.counts) << c.name;
        hostcore::Reset();
    }
}

}  // namespace

namespace {

// The final score is told when play goes back to the title, whichever way
// (game over, the quit's YES, its countdown), and never at a stage's end or
// after the credits. A quit clears the digits in the frame it leaves play.
TEST(HostCoreNotices, AGameThatEndsShowsItsFinalScoreForAMoment) {
    // The digits run from the highest to the lowest, so {0, 1, 2, 3, 0} reads as 01230, leading
    // zero included.
    struct After {
        int state;
        int digits[5];
    };
    struct Case {
        const char* name;
        std::vector<After> frames;
        const char* notice;
    } cases[] = {
        {"game over", {{PlayState, {0, 1, 2, 3, 0}}, {TitleState, {0, 1, 2, 3, 0}}}, "FINAL SCORE 01230"},
        {"a quit, whose frame clears the digits", {{PlayState, {0, 0, 4, 0, 0}}, {TitleState, {0, 0, 0, 0, 0}}},
         "FINAL SCORE 00400"},
        {"the score of the last play frame", {{PlayState, {0, 0, 1, 0, 0}}, {PlayState, {0, 0, 2, 0, 0}}, {TitleState, {}}},
         "FINAL SCORE 00200"},
        {"a stage cleared is no end", {{PlayState, {0, 0, 5, 0, 0}}, {PlayState + 2, {0, 0, 5, 0, 0}}}, nullptr},
        {"the credits back to the title are no end", {{EndingState, {0, 9, 0, 0, 0}}, {TitleState, {0, 9, 0, 0, 0}}}, nullptr},
        {"the title alone says nothing", {{TitleState, {}}, {TitleState, {}}}, nullptr},
    };
    for (const Case& c : cases) {
        hostcore::Reset();
        ResetGameVariables();
        CountingHost host;
        hostcore::Start(&host, {}, 0);
        // Sets the host's clock to 5000000 before any frame. The notice is timed from this, since
        // AfterFrame is given 0 each time.
        hostcore::Update(5000000);
        for (const After& f : c.frames) {
            gameState = f.state;
            // An empty digit list in a row means five zeros. In the rows that end in such a frame,
            // the score shown can only come from the play frame before it.
            scoreDigit0 = f.digits[0], scoreDigit1 = f.digits[1], scoreDigit2 = f.digits[2];
            scoreDigit3 = f.digits[3], scoreDigit4 = f.digits[4];
            hostcore::AfterFrame(0);
        }
        // Words on both sides lets the rows that expect no notice pass as "(none)" against
        // "(none)".
        EXPECT_EQ(Words(hostcore::CurrentOverlay().notice), Words(c.notice)) << c.name;
        if (c.notice) {
            // The final score stays for 3000000, longer than the sound notice's 1200000, so it
            // ends at 5000000 + 3000000 = 8000000.
            EXPECT_EQ(hostcore::UntilOverlayChange(5000000), 3000000) << c.name;
            hostcore::Update(8000000);
            EXPECT_EQ(Words(hostcore::CurrentOverlay().notice), "(none)") << c.name;
        }
    }
    hostcore::Reset();
}

}  // namespace
