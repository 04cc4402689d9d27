// The window icon that tools/embed/embed_icon builds into the program from
// one of the art generator's icons (resources/icons).
#pragma once

struct EmbeddedIcon {
    int width, height;
    const unsigned char* rgba;  // rows top to bottom, 8 bits a channel, R G B A in memory
};

extern const EmbeddedIcon embeddedIcon;
