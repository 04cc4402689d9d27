// Rectangles: right and bottom are exclusive.
#include "platform.h"

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
    if (!rect) return 0;
    rect->left = left;
    rect->top = top;
    rect->right = right;
    rect->bottom = bottom;
    return 1;
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
    // Built in a local, so out may be the same rectangle as a or b.
    RECT r{};
    if (a && b) {
        r.left = a->left > b->left ? a->left : b->left;
        r.top = a->top > b->top ? a->top : b->top;
        r.right = a->right < b->right ? a->right : b->right;
        r.bottom = a->bottom < b->bottom ? a->bottom : b->bottom;
    }
    // Rectangles that only touch count as disjoint: 0..10 and 10..20 give left 10, right 10. A
    // null input leaves r zero and ends here too.
    if (r.left >= r.right || r.top >= r.bottom) {
        if (out) *out = RECT{};
        return 0;
    }
    if (out) *out = r;
    return 1;
}
