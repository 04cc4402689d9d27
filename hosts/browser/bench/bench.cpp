// The cost of one play frame in the page: the benchmarks' play frame (stage
// 9's full field, the ball in flight, all five items), run as the page runs
// it, one per animation frame: GameFrame, Present, then the frame put on
// the canvas by the page's own picture code (uploaded to WebGL as it is and
// drawn, or turned into RGBA for the 2D canvas). The same frames are also
// run back to back, as the native BM_PlayFrame runs them. Each part is
// timed with the page's clock; a round's figure is its mean over the
// round's frames, so the clock's coarse steps average out, and the result
// is the median round. It goes to window.benchResult (bench.html shows it).
#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "hosts/browser/browser.h"
#include "game/flow/game.h"
#include "device/headless/headless.h"
#include "bench/play_frame.h"
#include "shell/shell.h"

// The benchmarks' setup is written for the headless display; the browser's
// display is a fresh process's and has the plain layout already.
namespace headless {
void Reset() {}
void SetDisplayLayout(int, int, int) {}
}  // namespace headless

namespace {

// Where the frames go: 0 nowhere, 1 the WebGL canvas, 2 WebGL and its
// commands sent on at once (the browser sends them once the task ends), 3
// WebGL waiting until the GPU has drawn it, 4 the 2D canvas.
constexpr int targets = 5;
// A run's parts, nanoseconds a frame.
enum Part { GameFramePart, PresentPart, CanvasPart, parts };

}  // namespace

// The medians: for each pacing (one an animation frame, then back to back)
// and target, GameFrame, Present and the canvas's part.
EM_JS(void, ReportBench, (int shownFrames, int loopFrames, int rounds, const double* medians), {
    var names = ['none', 'webgl', 'webglFlushed', 'webglFinished', 'canvas2d'];
    var at = medians >> 3;
    var result = {shownFrames: shownFrames, loopFrames: loopFrames, rounds: rounds, kinds: window.benchKinds};
    ['shown', 'loop'].forEach(function(pacing) {
        result[pacing] = {};
        names.forEach(function(name) {
            result[pacing][name] = {gameFrameNs: HEAPF64[at], presentNs: HEAPF64[at + 1], canvasNs: HEAPF64[at + 2]};
            at += 3;
        });
    });
    window.benchResult = result;
});
EM_JS(void, SetTarget, (int target), { window.benchTarget = target; });

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// n play frames shown on the target, each in an animation frame of its own
// or back to back: the mean nanoseconds of each part into out.
void Round(int n, int target, bool eachAnimationFrame, double out[parts]) {
    SetTarget(target);
    double sums[parts] = {};
    for (int i = 0; i < n; ++i) {
        if (eachAnimationFrame) brickplay_wait_frame();
        double t0 = emscripten_get_now();
        ResetPlayFrame();
        game.GameFrame();
        double t1 = emscripten_get_now();
        Present();
        browser::ForgetCanvas();
        double t2 = emscripten_get_now();
        browser::ShowFrame();
        double t3 = emscripten_get_now();
        sums[GameFramePart] += t1 - t0;
        sums[PresentPart] += t2 - t1;
        sums[CanvasPart] += t3 - t2;
    }
    for (int k = 0; k < parts; ++k) out[k] = sums[k] * 1e6 / n;
}

}  // namespace

int main() {
    StartPlayFrame();
    constexpr int shownFrames = 60, loopFrames = 2000, rounds = 15;
    // Warm up: the engine's optimising tiers, every canvas.
    double ignored[parts];
    for (int target = 0; target < targets; ++target) {
        Round(500, target, false, ignored);
        Round(20, target, true, ignored);
    }
    // The runs take turns within each round, so a change in the machine's
    // load falls on all of them alike.
    std::vector<double> runs[2][targets][parts];
    for (int r = 0; r < rounds; ++r)
        for (int pacing = 0; pacing < 2; ++pacing)
            for (int target = 0; target < targets; ++target) {
                double out[parts];
                Round(pacing == 0 ? shownFrames : loopFrames, target, pacing == 0, out);
                for (int k = 0; k < parts; ++k) runs[pacing][target][k].push_back(out[k]);
            }
    std::vector<double> medians;
    for (auto& pacing : runs)
        for (auto& target : pacing)
            for (auto& part : target) medians.push_back(Median(part));
    ReportBench(shownFrames, loopFrames, rounds, medians.data());
    return 0;
}
