/*
 * Describes each game event as a list of overlapping tones and keeps the rendered samples ready.
 * Design writes the list, with times in seconds and pitches in hertz; the Bank constructor renders
 * every list once at the given rate, and Sound then only looks a result up. SoundIndex must number
 * the sounds in the order the constructor appends them, so a change to one needs the same change
 * to the other.
 */
#include "bank.h"

#include <cmath>

namespace sound {
namespace {

// Equal-tempered pitch, in semitones from A4 (440 Hz): C5 is 3, C4 -9.
double Note(int semitones) { return 440.0 * std::pow(2.0, semitones / 12.0); }

// Twelve steps make an octave, so C3, C4, C5 and C6 are -21, -9, 3 and 15.
constexpr int C3 = -21, F3 = -16, G3 = -14, Ab3 = -13, C4 = -9, Eb4 = -6, G4 = -2;
constexpr int C5 = 3, D5 = 5, E5 = 7, F5 = 8, G5 = 10, A5 = 12, B5 = 14, C6 = 15, E6 = 19;

// These three helpers fill Tone by position, so their values must stay in the order of its fields.
// From and to are the pitches at the tone's two ends; equal values hold it steady.
Tone Square(double start, double length, double from, double to, double volume, double decay = 1.5, double duty = 0.5) {
    return Tone{Wave::Square, start, length, from, to, volume, duty, 0.002, decay};
}
// Takes no duty: the fixed 0.5 only fills that place in Tone.
Tone Triangle(double start, double length, double from, double to, double volume, double decay = 1.5) {
    return Tone{Wave::Triangle, start, length, from, to, volume, 0.5, 0.002, decay};
}
Tone Noise(double start, double length, double from, double to, double volume, double decay = 1.5) {
    return Tone{Wave::Noise, start, length, from, to, volume, 0.5, 0.001, decay};
}

// Notes one after another, each lasting beats x beat seconds.
void Melody(std::vector<Tone>* tones, Wave wave, double start, double beat, double volume,
            std::initializer_list<std::pair<int, int>> notes, double duty = 0.5) {
    double t = start;
    for (auto [note, beats] : notes) {
        double length = beats * beat;
        // The tone sounds for 95% of its time, which leaves a small gap so that repeated notes
        // stay apart. The next start moves on by the full length, so the gaps do not shift the
        // beat: with beat 0.1, lengths of 1 and 2 beats start at 0 and 0.1 and the tune ends at
        // 0.3.
        tones->push_back(Tone{wave, t, length * 0.95, Note(note), Note(note), volume, duty, 0.003, 0.6});
        t += length;
    }
}

}  // namespace

// The order of the tones in the list carries no timing, as each has its own start. Only Brick
// looks at brickColour.
std::vector<Tone> Design(Event event, int brickColour) {
    std::vector<Tone> t;
    switch (event) {
        case Event::Brick: {
            // A short blip on a pentatonic note chosen by the brick's colour,
            // so a run of bricks makes a tune rather than one beep again and again.
            static constexpr int notes[6] = {E5, G5, A5, C6, C6 + 2, E6};
            // A colour outside 1 to 6 plays as colour 1, which also keeps the index below within
            // the table.
            int c = brickColour >= 1 && brickColour <= 6 ? brickColour : 1;
            double f = Note(notes[c - 1]);
            // Colour 1 is E5, about 659 Hz, and sinks by 3% while it sounds; the triangle below
            // lies an octave under it.
            t.push_back(Square(0.0, 0.06, f, f * 0.97, 0.13, 2.0));
            t.push_back(Triangle(0.0, 0.07, f / 2, f / 2, 0.12, 2.0));
            break;
        }
        case Event::HardHit:
            t.push_back(Triangle(0.0, 0.07, 220.0, 180.0, 0.2, 2.0));
            t.push_back(Noise(0.0, 0.03, 4000.0, 3000.0, 0.05, 3.0));
            break;
        case Event::HardBreak:
            t.push_back(Noise(0.0, 0.25, 6000.0, 1500.0, 0.13, 1.5));
            t.push_back(Square(0.0, 0.2, 330.0, 110.0, 0.08, 1.5));
            t.push_back(Triangle(0.0, 0.25, 165.0, 55.0, 0.15, 1.5));
            break;
        case Event::Paddle:
            t.push_back(Square(0.0, 0.05, Note(G4), Note(G4), 0.1, 1.5));
            t.push_back(Triangle(0.0, 0.07, Note(G4) / 2, Note(G4) / 2, 0.18, 1.5));
            break;
        case Event::Wall:
            t.push_back(Triangle(0.0, 0.04, 300.0, 290.0, 0.16, 2.0));
            t.push_back(Square(0.0, 0.02, 600.0, 600.0, 0.04, 2.0));
            break;
        case Event::Top:
            // Built like Wall but about a fifth higher in frequency, so the two can be told apart.
            t.push_back(Triangle(0.0, 0.04, 360.0, 350.0, 0.16, 2.0));
            t.push_back(Square(0.0, 0.02, 720.0, 720.0, 0.04, 2.0));
            break;
        case Event::ItemLong:  // rises as the paddle grows
            // Both tones climb to three times their first pitch, the triangle an octave below the
            // square throughout. ItemShort uses the same pairs swapped, so a change here belongs
            // there too.
            t.push_back(Square(0.0, 0.18, 330.0, 990.0, 0.11, 0.7));
            t.push_back(Triangle(0.0, 0.18, 165.0, 495.0, 0.12, 0.7));
            break;
        case Event::ItemShort:  // falls as it shrinks
            t.push_back(Square(0.0, 0.18, 990.0, 330.0, 0.11, 0.7));
            t.push_back(Triangle(0.0, 0.18, 495.0, 165.0, 0.12, 0.7));
            break;
        case Event::ItemSpeed:  // slows down
            Melody(&t, Wave::Triangle, 0.0, 0.06, 0.2, {{G5, 1}, {D5, 1}, {G4, 2}});
            // The same notes at the same beat as the triangle, only quieter, so the two waves
            // sound as one voice.
            Melody(&t, Wave::Square, 0.0, 0.06, 0.05, {{G5, 1}, {D5, 1}, {G4, 2}});
            break;
        case Event::ItemFreeze:  // glitters
            Melody(&t, Wave::Square, 0.0, 0.05, 0.07, {{E6, 1}, {B5, 1}, {E6, 1}, {B5, 1}}, 0.125);
            // Lasts 0.22 seconds, just past the four notes of 0.05 above it.
            t.push_back(Triangle(0.0, 0.22, Note(E5), Note(E5), 0.14, 0.5));
            break;
        case Event::ItemThrough:
            t.push_back(Noise(0.0, 0.2, 2000.0, 12000.0, 0.06, 1.0));
            Melody(&t, Wave::Square, 0.0, 0.045, 0.11, {{C5, 1}, {E5, 1}, {G5, 1}, {C6, 1}});
            break;
        case Event::BallLost:
            t.push_back(Triangle(0.0, 0.5, 660.0, 110.0, 0.22, 0.8));
            t.push_back(Square(0.0, 0.5, 330.0, 55.0, 0.06, 1.0));
            break;
        case Event::BonusLife:
            Melody(&t, Wave::Square, 0.0, 0.06, 0.11, {{C5, 1}, {E5, 1}, {G5, 1}, {C6, 1}, {E6, 3}});
            t.push_back(Triangle(0.0, 0.3, Note(C4), Note(C4), 0.12, 0.8));
            break;
        case Event::Banner:
            Melody(&t, Wave::Square, 0.0, 0.1, 0.11, {{G4, 1}, {C5, 2}});
            t.push_back(Triangle(0.0, 0.3, Note(C4), Note(C4), 0.14, 0.8));
            break;
        case Event::Clear:
            Melody(&t, Wave::Square, 0.0, 0.1, 0.11, {{C5, 1}, {E5, 1}, {G5, 1}, {C6, 3}});
            // The beat is twice that of the tune above, so its four beats take 0.8 seconds and the
            // last low note rings on after the tune's 0.6.
            Melody(&t, Wave::Triangle, 0.0, 0.2, 0.14, {{C4, 1}, {G3, 1}, {C4, 2}});
            break;
        case Event::FieldDown:
            t.push_back(Noise(0.0, 0.6, 1200.0, 300.0, 0.1, 0.8));
            t.push_back(Square(0.0, 0.6, 110.0, 55.0, 0.06, 1.0));
            t.push_back(Triangle(0.0, 0.6, 82.0, 41.0, 0.16, 0.8));
            break;
        case Event::GameOver:
            Melody(&t, Wave::Square, 0.0, 0.27, 0.11, {{G4, 1}, {Eb4, 1}, {C4, 2}});
            // Four beats of 0.27 like the upper voice, so both change notes together; keep the two
            // lists equal in length.
            Melody(&t, Wave::Triangle, 0.0, 0.27, 0.14, {{C4, 1}, {Ab3, 1}, {C3, 2}});
            break;
        case Event::Countdown:  // a soft tick every 45 frames
            t.push_back(Square(0.0, 0.03, 1000.0, 1000.0, 0.06, 2.0));
            t.push_back(Triangle(0.0, 0.03, 500.0, 500.0, 0.1, 2.0));
            break;
        case Event::Button:
            t.push_back(Square(0.0, 0.035, 880.0, 1320.0, 0.08, 1.5));
            t.push_back(Triangle(0.0, 0.04, 440.0, 440.0, 0.1, 1.5));
            break;
        case Event::Credits:
            // After a rest, so that the clear of the last stage is heard first.
            Melody(&t, Wave::Square, 0.6, 0.15, 0.09,
                   {{C5, 1}, {E5, 1}, {G5, 1}, {C6, 2}, {B5, 1}, {G5, 1}, {A5, 2}, {F5, 1}, {A5, 1}, {G5, 4}}, 0.25);
            // Sixteen beats against the tune's fifteen: from 0.6 the tune runs to 2.85 seconds and
            // the bass to 3.0.
            Melody(&t, Wave::Triangle, 0.6, 0.15, 0.13, {{C4, 4}, {G3, 4}, {F3, 4}, {C4, 4}});
            break;
        // No tones, so the list comes back empty.
        case Event::Count:
            break;
    }
    return t;
}

Bank::Bank(int rate) : rate_(rate) {
    // The cast relies on the events being numbered from 0 without gaps, so that each sound's place
    // is its event's value.
    for (int e = 0; e < eventCount; ++e) sounds_.push_back(Render(Design(static_cast<Event>(e)), rate));
    // The further brick colours follow behind the events, five sounds in rising order.
    for (int c = 2; c <= 6; ++c) sounds_.push_back(Render(Design(Event::Brick, c), rate));
}

int SoundIndex(Event event, int brickColour) {
    // Brick colours 2 to 6 map to eventCount up to eventCount + 4. Colour 1 and any colour out of
    // range fall through to the event's own place, in step with how Design treats them.
    if (event == Event::Brick && brickColour >= 2 && brickColour <= 6) return eventCount + brickColour - 2;
    return static_cast<int>(event);
}

// The colour may be passed with any event, since SoundIndex ignores it for all but Brick.
const std::vector<float>& Bank::Sound(Event event, int brickColour) const { return Sound(SoundIndex(event, brickColour)); }

}  // namespace sound
