// Linked into brickplay_traced only: the desktop game that also writes the
// simulator's trace of the live session to $BRICKPLAY_TRACE, so that the
// X-server tests can compare a recording's replay with it line by line. It
// follows the frames as a listener of the host core; the trace reads the
// display as the window last got it.
#include <cstdio>
#include <cstdlib>

#include "hosts/desktop/desktop.h"
#include "trace/trace.h"

namespace {

std::FILE* trace = nullptr;
uint32_t frames = 0;

void OnFrame(DWORD tick) {
    ++frames;
    std::fprintf(trace, "%s\n", TraceLine(frames, tick, true).c_str());
    std::fflush(trace);  // a test may count the frames while the game runs
}

// Before main runs, so the listener is in place when the window opens.
struct TraceFile {
    TraceFile() {
        const char* path = std::getenv("BRICKPLAY_TRACE");
        if (!path || !*path) return;
        trace = std::fopen(path, "w");
        if (!trace) {
            std::fprintf(stderr, "brickplay: cannot write the trace %s\n", path);
            std::exit(1);
        }
        hostcore::AddFrameListener(OnFrame);
    }
    ~TraceFile() {
        if (trace) std::fclose(trace);
    }
} traceFile;

}  // namespace
