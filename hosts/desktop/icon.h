// The window icons that tools/embed/embed_icon builds into the program from
// the art generator's icons (resources/icons), smallest first.
#pragma once

struct EmbeddedIcon {
    int width, height;
    const unsigned char* rgba;  // rows top to bottom, 8 bits a channel, R G B A in memory
};

extern const EmbeddedIcon embeddedIcons[];
extern const int embeddedIconCount;
