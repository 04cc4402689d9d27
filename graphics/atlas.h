// Every rectangle the game cuts from its three sheets: source position and
// size, and the sheets' sizes. The one table of them: the art generator
// (tools/artgen/atlas.py) reads this file to place its drawings, so only the
// forms below are used here: constexpr sizes, rectangles, one-line families
// of + - * == ?: over their arguments, and comments.
#pragma once

struct SpriteRect {
    int x;
    int y;
    int width;
    int height;
};

struct SheetSize {
    int width;
    int height;
};

// The three sheets, one bitmap each (resource.h names them).
constexpr SheetSize TitleSheetSize{240, 320};    // BackgroundSurface, IDB_TITLE
constexpr SheetSize SpriteSheetSize{1000, 480};  // SpriteSheet, IDB_SPRITES
constexpr SheetSize PanelSheetSize{240, 370};    // PanelSheet, IDB_PANEL

// BackgroundSurface
constexpr SpriteRect TitleArtwork{0, 0, 240, 320};

// SpriteSheet: labels and panels
constexpr SpriteRect MenuStart{146, 14, 66, 13};
constexpr SpriteRect MenuOption{69, 14, 76, 13};
constexpr SpriteRect MenuExit{213, 14, 48, 13};
constexpr SpriteRect OptionLevel{262, 41, 51, 12};
constexpr SpriteRect OptionEasy{314, 41, 45, 14};
constexpr SpriteRect OptionEasyLit{314, 56, 45, 14};
constexpr SpriteRect OptionNormal{360, 41, 67, 12};
constexpr SpriteRect OptionNormalLit{360, 54, 67, 12};
constexpr SpriteRect OptionHard{217, 42, 44, 12};
constexpr SpriteRect OptionHardLit{217, 55, 44, 12};
constexpr SpriteRect OptionBack{262, 2, 29, 12};
constexpr SpriteRect OptionContinue{506, 301, 106, 29};
constexpr SpriteRect StageBanner{360, 71, 67, 16};
// 361 rows are asked for from row 120, but the sheet ends after 360 of them;
// the last row is left out so that nothing outside the sheet is read.
constexpr SpriteRect CreditsPanel{701, 120, 240, 360};
constexpr SpriteRect PlayfieldBackdrop{7, 117, 240, 320};
constexpr SpriteRect QuitIcon{176, 0, 12, 11};
constexpr SpriteRect LivesLabel{506, 223, 31, 21};

// PanelSheet
constexpr SpriteRect ScoreLabel{185, 346, 45, 15};
constexpr SpriteRect DialogQuestion{0, 0, 142, 40};
constexpr SpriteRect DialogAnswers{0, 120, 130, 30};

// Families: one member chosen by a number.
// Ball skins 0..6; the cyan ball at x 9 is not used, so skin 1 starts at 18.
constexpr SpriteRect BallSkin(int skin) { return {skin == 0 ? 0 : 9 * (skin + 1), 0, 9, 9}; }
// Item slot k = 0..4.
constexpr SpriteRect ItemCapsule(int slot) { return {86 + 18 * slot, 0, 17, 6}; }
// Brick value v = 1..7.
constexpr SpriteRect BrickTile(int value) { return {30 * value - 29, 47, 29, 15}; }
// The normal paddle's frame starts at this sheet x (paddleSpriteX).
constexpr int PaddleNormalFrameX = 657;
// Paddle frame a = -2..3 from the normal frame's sheet x (paddleSpriteX).
constexpr SpriteRect PaddleFrame(int spriteX, int anim) { return {spriteX + 77 * anim, 82, 78, 15}; }
// Stage n = 1..10; stage 10 shows the left glyph of its two-glyph label.
constexpr SpriteRect StageNumber(int stage) { return {428 + 9 * (stage - 1), 1, 8, 12}; }
// Lives glyph by livesIconOffset (-10 blank, 0, 15, 30, 45 for 1..4).
constexpr SpriteRect LivesDigit(int offset) { return {548 + offset, 223, 15, 21}; }
// Score digit d = 0..9 (panel sheet).
constexpr SpriteRect ScoreDigit(int digit) { return {8 + 16 * digit, 346, 16, 15}; }
// Countdown glyph: row 0 shows 9..4 for c 0..5, row 30 shows 3..0 and a blank (panel sheet).
constexpr SpriteRect DialogDigit(int column, int row) { return {34 * column, 45 + row, 35, 30}; }
