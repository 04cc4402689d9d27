// Linked into brickplay_traced only: when $BRICKPLAY_SOUND_LATENCY names a
// file, the game writes there at exit how many frames queued sounds and how
// long, in milliseconds, they waited for the audio callback that started
// them ("count mean max").
#include <cstdio>
#include <cstdlib>

#include "hosts/desktop/desktop.h"

namespace {

struct LatencyFile {
    ~LatencyFile() {
        const char* path = std::getenv("BRICKPLAY_SOUND_LATENCY");
        if (!path || !*path) return;
        desktop::SoundLatency l = desktop::MeasuredSoundLatency();
        if (std::FILE* f = std::fopen(path, "w")) {
            std::fprintf(f, "%d %.3f %.3f\n", l.count, l.count ? l.totalMs / l.count : 0.0, l.maxMs);
            std::fclose(f);
        }
    }
} latencyFile;

}  // namespace
