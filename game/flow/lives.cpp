// The lives step of the held-ball and flight steps: game-over wait and cap.
#include "flow.h"
#include "game/score/score.h"
#include "variables.h"

void LivesStep() {
    if (lives <= 0) {
        deathTimer += 1.0;
        // The 51st counted frame; the rest of the play frame still runs.
        if (deathTimer > 50.0) GameOver();
    }
    // A bonus life beyond 4 is lost here.
    if (lives >= 4) lives = 4;
    ChooseLivesGlyph();
}
