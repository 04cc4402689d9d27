// The ids of the program's bitmap resources, named once: resources.rc lists
// the bitmaps by these names and the game loads them by them.
#pragma once

#define IDB_SPRITES 125  // sprites.bmp: balls, capsules, labels, bricks, paddle, backdrop, credits
#define IDB_PANEL 128    // panel.bmp: quit dialog, countdown and score digits
#define IDB_TITLE 131    // title.bmp: the title artwork
