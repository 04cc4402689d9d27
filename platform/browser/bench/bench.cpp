// The cost of one play frame in the page: the benchmarks' play frame (stage
// 9's full field, the ball in flight, all five items), run as the loop runs
// it, GameFrame then Present, and then put on the canvas as the page does
// after every animation frame: uploaded to WebGL as it is, or turned into
// RGBA for the 2D canvas. Rounds of frames timed with the page's clock; the
// result goes to window.benchResult (bench.html shows it).
#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "../browser.h"
#include "headless/headless.h"
#include "play_frame.h"

// The benchmarks' setup is written for the headless display; the browser's
// display is a fresh process's and has the plain layout already.
namespace host {
void Reset() {}
void SetDisplayLayout(int, int, int) {}
}  // namespace host

EM_JS(void, ReportBench, (int frames, int rounds, double frameNs, double withUploadNs, double with2dNs), {
    window.benchResult = {frames: frames, rounds: rounds, frameNs: frameNs, withUploadNs: withUploadNs, with2dNs: with2dNs,
                          kinds: window.benchKinds};
});
// Where the frames go: 0 nowhere, 1 the WebGL canvas, 2 the 2D canvas.
EM_JS(void, SetTarget, (int target), { window.benchTarget = target; });

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Nanoseconds a frame over rounds of n frames, each shown on the canvas of
// the target (0: none).
double Round(int n, int target) {
    SetTarget(target);
    double start = emscripten_get_now();
    for (int i = 0; i < n; ++i) {
        ResetPlayFrame();
        RunPlayFrame();
        browser::ShowFrame();
    }
    return (emscripten_get_now() - start) * 1e6 / n;
}

}  // namespace

int main() {
    StartPlayFrame();
    constexpr int frames = 3000, rounds = 7;
    Round(500, 1);  // warm up: the engine's optimising tiers, both canvases
    Round(500, 2);
    std::vector<double> frame, webgl, canvas2d;
    for (int r = 0; r < rounds; ++r) {
        frame.push_back(Round(frames, 0));
        webgl.push_back(Round(frames, 1));
        canvas2d.push_back(Round(frames, 2));
    }
    ReportBench(frames, rounds, Median(frame), Median(webgl), Median(canvas2d));
    return 0;
}
