// The soak: brickplay-sim on a generated script of 1,000,000 frames that
// mixes every command over its whole value range, and on the same script
// closed after 100,000 frames. Both must run to their last frame without a word on
// stderr, and the long run's peak memory must not exceed the short one's
// by more than a little: nothing grows with the length of a game.
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A small generator of our own, so the script is the same on every host.
struct Random {
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    uint64_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    int64_t Between(int64_t lo, int64_t hi) { return lo + static_cast<int64_t>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
    bool Chance(int percent) { return static_cast<int>(Next() % 100) < percent; }
};

// A point anywhere in the script's range, or near the screen most of the time.
void Point(Random& r, int64_t* x, int64_t* y) {
    if (r.Chance(20)) {
        *x = r.Between(-32768, 65535);
        *y = r.Between(-32768, 65535);
    } else {
        *x = r.Between(-20, 260);
        *y = r.Between(-40, 320);
    }
}

// The title's exit button: a tap there ends the game (and the soak) early.
bool OnExitButton(int64_t x, int64_t y) { return x >= 89 && x <= 154 && y >= 243 && y <= 253; }

// Games one after another: now and then the option screen (a preset,
// continue or back), the start, then a stretch of play in which every
// command comes with values from its whole range, and now and then the
// quit dialog. Long idle stretches let games run out on their own.
// *cut is where the first checkFrames frames end.
std::string Script(uint64_t totalFrames, uint64_t checkFrames, size_t* cut) {
    Random r;
    std::string s = "# generated soak script\n";
    uint64_t frames = 0;
    auto line = [&](const std::string& text) { s += text + "\n"; };
    auto tap = [&](int64_t x, int64_t y) { line("tap " + std::to_string(x) + " " + std::to_string(y)); };
    auto run = [&](uint64_t n) {
        n = std::min<uint64_t>(n, totalFrames - frames);
        if (frames < checkFrames && frames + n >= checkFrames) {
            uint64_t first = checkFrames - frames;
            line("frames " + std::to_string(first));
            *cut = s.size();
            frames += first;
            n -= first;
        }
        if (n == 0) return;
        line("frames " + std::to_string(n));
        frames += n;
    };
    const int presets[][2] = {{120, 95}, {120, 125}, {120, 155}};
    while (frames < totalFrames) {
        if (r.Chance(30)) {
            tap(120, 230);  // option
            run(r.Between(1, 5));
            const int* p = presets[r.Between(0, 2)];
            tap(p[0], p[1]);
            run(r.Between(1, 5));
            if (r.Chance(50)) tap(120, 190);  // continue
            else tap(200, 255);               // back
            run(r.Between(1, 5));
        }
        tap(120, 214);  // start
        run(r.Between(1, 40));
        for (int64_t k = r.Between(10, 80); k > 0 && frames < totalFrames; --k) {
            int64_t x, y;
            switch (r.Between(0, 15)) {
                case 0:
                case 1:
                case 2:
                case 3:
                    Point(r, &x, &y);
                    if (r.Chance(70)) x = r.Between(0, 240), y = r.Between(200, 260);  // steering
                    line("move " + std::to_string(x) + " " + std::to_string(y));
                    break;
                case 4:
                    if (!r.Chance(40)) break;
                    do Point(r, &x, &y);
                    while (OnExitButton(x, y));
                    tap(x, y);
                    break;
                case 5:
                case 6: {
                    int64_t code = r.Chance(60) ? 38 : r.Chance(20) ? r.Between(0, 255) : r.Between(0, 4294967295LL);
                    line((r.Chance(50) ? "keydown " : "keyup ") + std::to_string(code));
                    break;
                }
                case 7: line(r.Chance(50) ? "buttona down" : "buttona up"); break;
                case 8:
                    // Without the focus frames run but are not shown.
                    line(r.Chance(50) ? "focus lost" : "focus gained");
                    if (r.Chance(50)) run(r.Between(1, 5)), line("focus gained");
                    break;
                case 9: line(r.Chance(50) ? "activate 0" : "activate 1"); break;
                default:
                    // Mostly short stretches, now and then a long one.
                    run(static_cast<uint64_t>(r.Between(0, 999) < 3 ? r.Between(1000, 20000) : r.Between(1, 60)));
                    break;
            }
        }
        if (r.Chance(20)) {
            tap(25, 255);  // the quit button
            run(r.Between(1, 500));
            if (r.Chance(50)) tap(75, 160);  // yes
            else tap(145, 160);              // no
            run(r.Between(1, 5));
        }
    }
    // The run goes past the last frame asked for only if close fails to end it.
    return s + "close\n";
}

struct Outcome {
    int status = -1;
    long peakKb = 0;
    double seconds = 0;
    std::string err;
};

Outcome Run(const std::string& sim, const std::string& folder, const std::string& text, uint64_t frames) {
    std::string script = folder + "/soak-" + std::to_string(frames) + ".sim";
    std::ofstream(script, std::ios::binary) << text;
    std::string root = folder + "/root-" + std::to_string(frames);
    std::string errPath = folder + "/err-" + std::to_string(frames) + ".txt";
    std::string shot = std::to_string(frames) + "=" + folder + "/last-" + std::to_string(frames) + ".png";
    mkdir(root.c_str(), 0755);
    Outcome o;
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        if (!freopen(errPath.c_str(), "w", stderr)) _exit(127);
        execl(sim.c_str(), sim.c_str(), "--no-fb", "--root", root.c_str(), "--shot", shot.c_str(), script.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    rusage usage{};
    int status = 0;
    if (child > 0 && wait4(child, &status, 0, &usage) == child) {
        o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        o.peakKb = usage.ru_maxrss;
    }
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ifstream in(errPath);
    std::ostringstream e;
    e << in.rdbuf();
    o.err = e.str();
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: brickplay_soak BRICKPLAY-SIM\n");
        return 2;
    }
    char pattern[] = "/tmp/brickplay-soak-XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    // The short run has the same script with a close after its first
    // 100,000 frames: the simulator holds the same commands in both runs, so
    // only what the game does for the further 900,000 frames can differ.
    size_t cut = 0;
    std::string text = Script(1000000, 100000, &cut);
    Outcome small = Run(argv[1], pattern, text.substr(0, cut) + "close\n" + text.substr(cut), 100000);
    Outcome big = Run(argv[1], pattern, text, 1000000);
    bool ok = true;
    for (const Outcome* o : {&small, &big}) {
        if (o->status != 0 || !o->err.empty()) {
            std::fprintf(stderr, "soak: brickplay-sim ended with %d, stderr:\n%s", o->status, o->err.c_str());
            ok = false;
        }
    }
    std::printf("soak: 1000000 frames in %.1f s, peak RSS %ld KB; 100000 frames: %ld KB\n", big.seconds, big.peakKb,
                small.peakKb);
    // Half a megabyte of slack for pages of code and data first touched
    // late in the run; a leak of a byte a frame would pass it.
    if (big.peakKb > small.peakKb + 512) {
        std::fprintf(stderr, "soak: memory grew with the run (%ld KB over %ld KB)\n", big.peakKb, small.peakKb);
        ok = false;
    }
    if (ok) std::system(("rm -rf '" + std::string(pattern) + "'").c_str());
    else std::fprintf(stderr, "soak: the scripts are in %s\n", pattern);
    return ok ? 0 : 1;
}
