/*
 * Looks an event's text up by its number, so the strings must stay in the order of Event; Count,
 * being out of range, gives "?".
 */
#include "events.h"

namespace sound {

const char* Name(Event e) {
    static const char* const names[eventCount] = {
        "brick",     "hard_hit",   "hard_break",   "paddle",    "wall",       "top",       "item_long",
        "item_speed", "item_short", "item_freeze", "item_through", "ball_lost", "bonus_life", "banner",
        "clear",     "field_down", "game_over",    "countdown", "button",     "credits",
    };
    int i = static_cast<int>(e);
    return i >= 0 && i < eventCount ? names[i] : "?";
}

}  // namespace sound
