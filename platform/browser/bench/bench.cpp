// The cost of one play frame in the page: the benchmarks' play frame (stage
// 9's full field, the ball in flight, all five items), run as the loop runs
// it, GameFrame then Present, and then put on the canvas as the page does
// after every animation frame. Rounds of frames timed with the page's clock;
// the result goes to window.benchResult (bench.html shows it).
#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "../browser.h"
#include "host.h"
#include "play_frame.h"

// The benchmarks' setup is written for the headless display; the browser's
// display is a fresh process's and has the plain layout already.
namespace host {
void Reset() {}
void SetDisplayLayout(int, int, int) {}
}  // namespace host

EM_JS(void, ReportBench, (int frames, int rounds, double frameNs, double convertNs, double withUploadNs), {
    window.benchResult = {frames: frames, rounds: rounds, frameNs: frameNs, convertNs: convertNs, withUploadNs: withUploadNs};
});
// The page skips putImageData while this is set: the conversion alone.
EM_JS(void, SkipPut, (int skip), { window.benchNoPut = skip != 0; });

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Nanoseconds a frame over rounds of n frames; with the canvas upload or not.
double Round(int n, bool upload) {
    double start = emscripten_get_now();
    for (int i = 0; i < n; ++i) {
        ResetPlayFrame();
        RunPlayFrame();
        if (upload) browser::ShowFrame();
    }
    return (emscripten_get_now() - start) * 1e6 / n;
}

}  // namespace

int main() {
    StartPlayFrame();
    constexpr int frames = 3000, rounds = 7;
    Round(500, true);  // warm up: the engine's optimising tiers, the canvas
    std::vector<double> frame, convert, full;
    for (int r = 0; r < rounds; ++r) {
        frame.push_back(Round(frames, false));
        SkipPut(1);
        convert.push_back(Round(frames, true));
        SkipPut(0);
        full.push_back(Round(frames, true));
    }
    ReportBench(frames, rounds, Median(frame), Median(convert), Median(full));
    return 0;
}
