// The sound events: what a listener hears happen in one frame of the game.
// The game itself is silent; the hosts derive these from its variables.
#pragma once

#include <cstdint>

namespace sound {

// In the order their sounds start when several come in one frame, which is
// also the order of the lines the simulator writes for a frame.
enum class Event : uint8_t {
    Brick,        // a coloured brick broken
    HardHit,      // a hard brick touched and left standing
    HardBreak,    // a hard brick broken
    Paddle,       // the ball turned by the paddle
    Wall,         // the ball turned by the left or right edge
    Top,          // the ball turned by the top edge
    ItemLong,     // the long-paddle capsule caught
    ItemSpeed,    // the speed-reset capsule caught
    ItemShort,    // the short-paddle capsule caught
    ItemFreeze,   // the wall-freeze capsule caught
    ItemThrough,  // the through-ball capsule caught
    BallLost,     // the ball fell off the bottom, or the field crushed the paddle
    BonusLife,    // a life won by the score
    Banner,       // the stage banner appeared
    Clear,        // the stage's last coloured brick broke
    FieldDown,    // the stage ended because the field came down to the paddle (or play time ran out)
    GameOver,     // the wait with no life left ran out
    Countdown,    // the quit dialog's countdown took a step
    Button,       // a button of the title or the option screen was pressed
    Credits,      // the ending's credits began
    Count
};

constexpr int eventCount = static_cast<int>(Event::Count);

// The events of one frame: bit n for Event n. A kind heard twice in one
// frame (two bricks, say) sounds once.
using EventSet = uint32_t;
static_assert(eventCount <= 32, "one bit per event");

constexpr EventSet Bit(Event e) { return EventSet{1} << static_cast<int>(e); }
constexpr bool Has(EventSet set, Event e) { return (set & Bit(e)) != 0; }

// The event's name as the simulator writes it ("brick", "hard_hit", ...).
const char* Name(Event e);

}  // namespace sound
