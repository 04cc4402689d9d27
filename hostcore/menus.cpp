// The menus by keyboard: on the title and the option screen, Tab or the
// arrows move a focus the host draws between the screen's buttons, and
// Enter or Space taps the one in focus. In play, where the arrows steer and
// Space launches, Tab alone reaches the quit icon and then the dialog's YES
// and NO, and Enter taps. The game sees an ordinary tap at the button; the
// gamepad's cursor is left as it is.
#include <iterator>

#include "core.h"
#include "game/flow/buttons.h"
#include "game/flow/states.h"
#include "game/flow/variables.h"
#include "screen.h"

namespace hostcore {
namespace {

struct MenuButton {
    const char* name;  // for a screen reader
    TapRect tap;       // the game's own tap rectangle
};
// Each screen's buttons in the order Tab visits them: top to bottom.
constexpr MenuButton titleButtons[] = {{"START", StartButton}, {"OPTION", OptionButton}, {"EXIT", ExitButton}};
constexpr MenuButton optionButtons[] = {{"EASY", EasyButton},
                                        {"NORMAL", NormalButton},
                                        {"HARD", HardButton},
                                        {"CONTINUE", ContinueButton},
                                        {"BACK", BackButton}};
constexpr MenuButton playButtons[] = {{"QUIT", QuitButton}};
constexpr MenuButton dialogButtons[] = {{"YES", YesButton}, {"NO", NoButton}};

// The screen shown after the last frame: the game's state, and in play
// whether the quit dialog is over it.
constexpr int dialogScreen = 1000;
int screen = 0;
bool shown = false;  // a focus is drawn
int index = 0;       // on this button of the screen

const MenuButton* Buttons(int* count) {
    switch (screen) {
        case TitleState: return *count = static_cast<int>(std::size(titleButtons)), titleButtons;
        case OptionState: return *count = static_cast<int>(std::size(optionButtons)), optionButtons;
        case PlayState: return *count = static_cast<int>(std::size(playButtons)), playButtons;
        case dialogScreen: return *count = static_cast<int>(std::size(dialogButtons)), dialogButtons;
        default: return *count = 0, nullptr;
    }
}

// In play the arrows steer and Space launches: only Tab and Enter are the focus's.
bool InPlay() { return screen == PlayState || screen == dialogScreen; }

void Show(bool show, int at) {
    if (show == shown && at == index) return;
    shown = show;
    index = at;
    TheHost().OverlayChanged();
}

}  // namespace

void MenusAfterFrame() {
    int now = gameState == PlayState && quitDialog == 1 ? dialogScreen : gameState;
    if (now == screen) return;
    screen = now;
    int count = 0;
    // Into another menu or the dialog the focus goes on, on its first
    // button; into play it goes, so Enter launches again.
    Show(shown && Buttons(&count) && screen != PlayState, 0);
}

MenuKey MenuKeyDown(int key, unsigned modifiers) {
    int count = 0;
    const MenuButton* buttons = Buttons(&count);
    if (!buttons || Paused()) return MenuKey::NotMenu;
    if (key == keys::tab) {
        bool back = (modifiers & mods::shift) != 0;
        if (!shown) {
            Show(true, back ? count - 1 : 0);
            return MenuKey::Used;
        }
        int next = index + (back ? -1 : 1);
        // Past the last button Tab leaves the game, so a page's own controls
        // can be reached: a keyboard is never trapped.
        if (next < 0 || next >= count) {
            Show(false, 0);
            return MenuKey::Passed;
        }
        Show(true, next);
        return MenuKey::Used;
    }
    if (InPlay() && key != keys::enter) return MenuKey::NotMenu;
    if (key == keys::up || key == keys::left || key == keys::down || key == keys::right) {
        int step = key == keys::up || key == keys::left ? -1 : 1;
        Show(true, shown ? (index + step + count) % count : step < 0 ? count - 1 : 0);
        return MenuKey::Used;
    }
    if ((key == keys::enter || key == keys::space) && shown) {
        const TapRect& r = buttons[index].tap;
        // The middle of the tap rectangle, in display pixels.
        Post(WM_LBUTTONDOWN, 0, ClientPosition((r.left + r.right) / 2, (r.top + r.bottom) / 2 + clientTop));
        return MenuKey::Used;
    }
    return MenuKey::NotMenu;
}

void HideMenuFocus() { Show(false, 0); }

bool MenuFocus(int* left, int* top, int* right, int* bottom, const char** name) {
    int count = 0;
    const MenuButton* buttons = Buttons(&count);
    if (!shown || !buttons) return false;
    const TapRect& r = buttons[index].tap;
    // The tap rectangle lies 20 rows above its artwork: the focus frames the artwork.
    *left = r.left;
    *right = r.right;
    *top = r.top + clientTop;
    *bottom = r.bottom + clientTop;
    *name = buttons[index].name;
    return true;
}

void ResetMenus() {
    screen = 0;
    shown = false;
    index = 0;
}

}  // namespace hostcore
