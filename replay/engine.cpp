// Replays.
//
// The desktop program links the desktop backend and the simulator the
// headless one; they define the same platform functions, so no program has
// both. A replay must draw what the simulator draws, and what makes a script
// replay exactly is the headless clock (1 ms for every empty poll). So the
// replay runs the game on the headless backend, as brickplay-sim does, and
// the viewers (brickplay-replay, which brickplay --replay starts, and the
// page's replay module) show the headless display memory and read the
// variable index after each frame, for their bar and their sounds. The
// viewer is called from the frame hook, inside the game's own loop, so it
// may wait, pace and draw there; the game never knows.
//
// Seeking: playing a 10-minute game on Hard (75,000 frames) again from the
// start takes over half a second, so the engine keeps snapshots as it goes,
// at frame 1 and every SnapshotInterval() frames: the game's variables (but
// the three image surfaces, which only the start-up writes), the stand-in's
// state and the progress file in the replay's root. A seek restores the
// latest snapshot at or before the frame asked for and runs on to that frame
// without showing the ones between. A snapshot is taken and restored at the
// same point of the frame hook, so the loop goes on from it exactly as it
// went on the first time. The interval grows with the recording so that at
// most maxSnapshots (each about 310 KB) are kept.
#include "engine.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "hostcore/pacing.h"
#include "hostcore/snapshot.h"
#include "game/flow/game.h"
#include "game/flow/variables.h"
#include "device/headless/headless.h"
#include "device/device.h"
#include "sim/sim.h"

namespace replay {
namespace {

constexpr size_t maxSnapshots = 64;
constexpr uint64_t leastInterval = 1000;

// Where the replay is in the recording; part of every snapshot.
struct Cursor {
    size_t next = 0;          // next command to queue
    uint64_t framesLeft = 0;  // frames of the current "frames N" still to run
    uint64_t frame = 0;       // frames finished
    bool started = false;     // the first commands are queued
    bool exhausted = false;   // no command is left: this frame is the last
    int lastState = 0;        // gameState after the frame before: the screen this frame ran
    int earlierState = 0;     // gameState after the frame before that
    DWORD tick = 0;           // the clock the last frame's FrameTick read
};

struct Snapshot {
    Cursor cursor;
    std::vector<unsigned char> variables;
    std::shared_ptr<const headless::PlatformState> platform;
    bool fileExists = false;
    std::string fileBytes;
};

struct Engine {
    const session::Recording* recording = nullptr;
    const Viewer* viewer = nullptr;
    std::string file;  // the progress file in the replay's root
    uint64_t interval = leastInterval;
    uint32_t deviceGap = hostcore::deviceFrameMs;  // the host's device speed, as the recording notes it
    std::vector<Snapshot> snapshots;  // by frame
    std::vector<uint32_t> times;      // start of frame n at the game's pace; [0] unused
    std::vector<uint64_t> stageStarts;  // the stage starts among the frames played so far
    Cursor cursor;
    sound::Listener listener;
    uint64_t end = 0;                 // the game's last frame, once a play has reached it (0: not yet)
    std::optional<uint64_t> target;  // a seek on its way
    bool nextStage = false;          // running on to the next stage's start
    bool stageStart = false;         // the frame just run is a stage's start
    bool landed = false;
    bool restart = false;  // the seek needs the game started again
    bool stopped = false;
};
Engine* engine = nullptr;

bool ReadFile(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *bytes = s.str();
    return true;
}

void PutFile(const std::string& path, bool exists, const std::string& bytes) {
    if (!exists) {
        unlink(path.c_str());
        return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Take() {
    Snapshot s;
    s.cursor = engine->cursor;
    hostcore::SaveGameVariables(&s.variables);
    s.platform = headless::SavePlatformState();
    s.fileExists = ReadFile(engine->file, &s.fileBytes);
    engine->snapshots.push_back(std::move(s));
}

void Restore(const Snapshot& s) {
    hostcore::RestoreGameVariables(s.variables);
    headless::RestorePlatformState(*s.platform);
    PutFile(engine->file, s.fileExists, s.fileBytes);
    engine->cursor = s.cursor;
    engine->listener.Start();
}

// Queues commands up to the next "frames N"; with none left the frame just
// run is the recording's last.
void QueueUntilFrames() {
    const auto& script = engine->recording->script;
    Cursor& c = engine->cursor;
    while (c.next < script.size()) {
        const session::ScriptCommand& command = script[c.next++];
        if (command.kind == session::ScriptCommand::Frames) {
            c.framesLeft = command.frames;
            return;
        }
        PostScriptMessage(command);
    }
    c.exhausted = true;
}

void OnPoll() {
    if (engine->cursor.started) return;
    engine->cursor.started = true;
    QueueUntilFrames();
}

const Snapshot* LatestAtOrBefore(uint64_t frame) {
    const Snapshot* best = nullptr;
    for (const Snapshot& s : engine->snapshots)
        if (s.cursor.frame <= frame) best = &s;
    return best;
}

// The frames the game runs: its own count once known, which is less than
// the recording's when the game ends itself (its exit button, a close).
uint64_t Total() { return engine->end ? engine->end : engine->recording->frames; }

// Whether the frame just run is the game's last.
bool AtEnd() { return engine->cursor.exhausted || (engine->end && engine->cursor.frame >= engine->end); }

Frame Describe(bool ended) {
    Engine& e = *engine;
    Frame f;
    f.number = e.cursor.frame;
    f.total = Total();
    f.ms = e.times[static_cast<size_t>(f.number)];
    f.gapMs = hostcore::FrameGap(frameInterval, e.deviceGap);
    f.tick = e.cursor.tick;
    f.ended = ended;
    f.landed = e.landed;
    return f;
}

// After a frame: run on towards a seek, or ask the viewer.
void Decide(const sound::Heard& heard) {
    Engine& e = *engine;
    bool again = false;
    for (;;) {
        if (e.target) {
            uint64_t t = *e.target;
            const Snapshot* s = LatestAtOrBefore(t);
            if (s && (t < e.cursor.frame || s->cursor.frame > e.cursor.frame)) {
                // The last frame of a game that ended itself runs inside the
                // display's closing: the game is started again instead.
                if (game.quit == 1) {
                    e.restart = true;
                    return;
                }
                Restore(*s);
            }
            if (e.cursor.frame < t && !AtEnd()) return;
            e.target.reset();
            e.landed = true;
        }
        if (e.nextStage) {
            if (!e.stageStart && !AtEnd()) return;
            e.nextStage = false;
            e.landed = true;
        }
        bool ended = AtEnd();
        Frame f = Describe(ended);
        f.heard = e.landed || again ? sound::Heard{} : heard;
        f.again = again;
        e.landed = false;
        again = false;
        Request r = (*e.viewer)(f);
        if (r.kind == Request::Next && !ended) return;
        if (r.kind == Request::NextStage) {
            // A stage start among the frames played is sought; past them the
            // game runs on to one. With none ahead in a game played to its
            // end the frame stays, said as such, rather than hop a frame on.
            auto ahead = std::upper_bound(e.stageStarts.begin(), e.stageStarts.end(), e.cursor.frame);
            if (ahead != e.stageStarts.end()) {
                e.target = *ahead;
                continue;
            }
            if (!ended && !e.end) {
                e.nextStage = true;
                return;
            }
            again = true;
            continue;
        }
        if (r.kind == Request::Seek) {
            e.target = std::clamp<uint64_t>(r.frame, 1, Total());
            continue;
        }
        e.stopped = true;
        device::RequestQuit(0);
        return;
    }
}

void OnFrame(DWORD tick) {
    Engine& e = *engine;
    Cursor& c = e.cursor;
    ++c.frame;
    c.tick = tick;
    if (c.framesLeft > 0 && --c.framesLeft == 0) QueueUntilFrames();
    if (c.exhausted) e.end = c.frame;
    // A stage starts in the first frame that draws its play, after the
    // setup's frames, which draw nothing (the frame that enters the setup
    // still shows the screen before).
    e.stageStart = c.lastState == PlayState && IsSetupState(c.earlierState);
    if (c.frame + 1 == e.times.size()) {
        e.times.push_back(e.times[static_cast<size_t>(c.frame)] + hostcore::FrameGap(frameInterval, e.deviceGap));
        if (e.stageStart) e.stageStarts.push_back(c.frame);
    }
    sound::Heard heard = e.listener.AfterFrame();
    bool due = c.frame == 1 || c.frame % e.interval == 0;
    if (due && game.quit != 1 && (e.snapshots.empty() || e.snapshots.back().cursor.frame < c.frame)) Take();
    if (!e.stopped) Decide(heard);
    e.cursor.earlierState = e.cursor.lastState;
    e.cursor.lastState = gameState;
}

}  // namespace

int Play(const session::Recording& recording, const std::string& root, const Viewer& viewer, uint64_t snapshotEvery) {
    Engine e;
    engine = &e;
    e.recording = &recording;
    e.viewer = &viewer;
    e.file = root + "/dazED.dat";
    e.interval = std::max<uint64_t>(snapshotEvery ? snapshotEvery : leastInterval,
                                    (recording.frames + maxSnapshots - 2) / (maxSnapshots - 1));
    e.times = {0, 0};
    // The game's own pace is the one its host ran it at: on Hard the device
    // speed, not the game's interval, sets it.
    if (recording.deviceSpeedNoted) e.deviceGap = recording.deviceFrameMs;
    int code = 0;
    for (;;) {
        headless::Reset();
        ResetGameVariables();
        device::SetRootFolder(root);
        PutFile(e.file, recording.progressExists, recording.progressBytes);
        e.cursor = Cursor{};
        e.restart = false;
        e.listener.Start();
        device::SetPollHook(OnPoll);
        device::SetFrameHook(OnFrame);
        code = WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, SW_SHOW);
        device::SetPollHook(nullptr);
        device::SetFrameHook(nullptr);
        if (e.restart) continue;
        if (e.stopped || e.cursor.frame == 0) break;
        // The game ended itself (its exit button, a close) after this frame,
        // which the viewer has seen already, unless a seek or a stage jump
        // ran past it: it is shown again as the end.
        e.cursor.exhausted = true;
        e.end = e.cursor.frame;
        Frame f = Describe(true);
        f.landed = e.target.has_value() || e.nextStage;
        e.target.reset();
        e.nextStage = false;
        Request r = viewer(f);
        // No stage lies after the end: the frame stays, said as such.
        while (r.kind == Request::NextStage) {
            f.landed = false;
            f.again = true;
            r = viewer(f);
        }
        if (r.kind != Request::Seek) break;
        e.target = std::clamp<uint64_t>(r.frame, 1, e.end);
    }
    engine = nullptr;
    return code;
}

void Picture(uint16_t* pixels) {
    bool written = device::DisplayWritten();
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) pixels[y * 240 + x] = written ? device::DisplayPixel(x, y) : 0;
}

uint64_t FrameAfter(uint64_t frame, int64_t deltaMs) {
    const std::vector<uint32_t>& t = engine->times;
    size_t known = t.size() - 2;  // frames whose start and pace are known
    size_t from = static_cast<size_t>(std::clamp<uint64_t>(frame, 1, known));
    int64_t want = std::max<int64_t>(0, static_cast<int64_t>(t[from]) + deltaMs);
    auto first = t.begin() + 1, last = t.begin() + static_cast<std::ptrdiff_t>(known) + 1;
    if (deltaMs < 0) {
        // Back: the first frame that starts at or after that time.
        return static_cast<uint64_t>(std::lower_bound(first, last, static_cast<uint32_t>(want)) - t.begin());
    }
    if (want <= static_cast<int64_t>(t[known])) {
        // On: the last frame that starts at or before that time.
        return static_cast<uint64_t>(std::upper_bound(first, last, static_cast<uint32_t>(want)) - t.begin()) - 1;
    }
    uint32_t gap = std::max<uint32_t>(1, t[known + 1] - t[known]);
    return known + static_cast<uint64_t>(want - t[known]) / gap;
}

uint64_t SnapshotInterval() { return engine ? engine->interval : 0; }
size_t SnapshotCount() { return engine ? engine->snapshots.size() : 0; }

}  // namespace replay
