// The benchmarks' main: Google Benchmark's console output, then each
// measured cost over its floor (medians when run with repetitions).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Ratio {
    const char* what;
    const char* measured;
    const char* floor;
    double goal;
};

// Pairs of benchmark names: what a frame or a present costs over what it must cost.
constexpr Ratio ratios[] = {
    {"play frame over the copy floor", "BM_PlayFrame", "BM_PlayFrameFloor", 1.3},
    {"portrait present over one memcpy", "BM_Present/2/480", "BM_PresentFloor", 1.2},
    {"rotated present over the portrait one", "BM_Present/-640/2", "BM_Present/2/480", 1.5},
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") medians_[name] = run.GetAdjustedRealTime();
            } else {
                times_[name].push_back(run.GetAdjustedRealTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Ratio& r : ratios) {
            double a = 0, b = 0;
            if (!Time(r.measured, &a) || !Time(r.floor, &b) || b <= 0) continue;
            std::printf("%-40s %s / %s = %.2f (goal <= %.1f)\n", r.what, r.measured, r.floor, a / b, r.goal);
        }
        std::fflush(stdout);
    }

private:
    // The median aggregate when there is one, else the median of the runs.
    bool Time(const std::string& name, double* out) {
        if (auto m = medians_.find(name); m != medians_.end()) return *out = m->second, true;
        auto t = times_.find(name);
        if (t == times_.end() || t->second.empty()) return false;
        std::vector<double> v = t->second;
        std::sort(v.begin(), v.end());
        *out = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        return true;
    }
    std::map<std::string, double> medians_;
    std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    // Another output format goes without the ratios.
    bool console = true;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0 && std::strcmp(argv[i] + 19, "console") != 0)
            console = false;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (console) {
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
