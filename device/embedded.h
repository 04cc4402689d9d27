// The table of resources that tools/embed compiles into the program from
// resources/resources.rc.
#pragma once

struct EmbeddedResource {
    int id;
    int type;                   // 2: a bitmap
    const unsigned char* data;  // the DIB: the .bmp file without its 14-byte file header
    unsigned size;
};

extern const EmbeddedResource embeddedResources[];
extern const int embeddedResourceCount;
