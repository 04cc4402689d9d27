// The menus by keyboard: on the title and the option screen, Tab or the
// arrows move a focus the host draws between the screen's buttons, and
// Enter or Space taps the one in focus. The game sees an ordinary tap at
// the button; the gamepad's cursor is left as it is.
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

int screenState = 0;   // the game's state after the last frame
bool shown = false;    // a focus is drawn
int index = 0;         // on this button of the screen

const MenuButton* Buttons(int* count) {
    if (screenState == TitleState) return *count = static_cast<int>(std::size(titleButtons)), titleButtons;
    if (screenState == OptionState) return *count = static_cast<int>(std::size(optionButtons)), optionButtons;
    return *count = 0, nullptr;
}

void Show(bool show, int at) {
    if (show == shown && at == index) return;
    shown = show;
    index = at;
    TheHost().OverlayChanged();
}

}  // namespace

void MenusAfterFrame() {
    if (gameState == screenState) return;
    screenState = gameState;
    int count = 0;
    // Into another menu the focus goes on, on its first button; out of the
    // menus it goes.
    Show(shown && Buttons(&count), 0);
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
    screenState = 0;
    shown = false;
    index = 0;
}

}  // namespace hostcore
