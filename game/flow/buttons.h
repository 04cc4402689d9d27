// Tap rectangles of the menus and the quit dialog, with inclusive bounds.
#pragma once

#include "variables.h"

struct TapRect {
    int left, right, top, bottom;  // all four inclusive
};

// The last tap is never cleared, so a button keeps acting on every frame of
// its screen, and a screen entered after the tap still sees it.
inline bool Tapped(const TapRect& r) { return tapX >= r.left && tapX <= r.right && tapY >= r.top && tapY <= r.bottom; }

// Each tap rectangle's top lies 20 pixels above its artwork's top.
constexpr TapRect StartButton{89, 154, 209, 219};
constexpr TapRect OptionButton{89, 154, 226, 236};
constexpr TapRect ExitButton{89, 154, 243, 253};
constexpr TapRect EasyButton{106, 151, 90, 104};
constexpr TapRect NormalButton{106, 173, 120, 132};
constexpr TapRect HardButton{106, 150, 150, 162};
constexpr TapRect BackButton{190, 219, 250, 262};
constexpr TapRect ContinueButton{67, 173, 178, 207};
constexpr TapRect QuitButton{20, 32, 250, 261};
constexpr TapRect YesButton{50, 100, 145, 175};
constexpr TapRect NoButton{130, 160, 145, 175};
