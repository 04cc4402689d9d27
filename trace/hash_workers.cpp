#include "hash_workers.h"

#include <bit>
#include <chrono>
#include <cstring>

#include "frame_hash.h"

namespace {

// Frames come every few tens of microseconds, less than the kernel takes to
// put a thread to sleep and wake it: a wait first watches the state for a
// while, and only then sleeps on the lock.
template <class Ready>
bool Watch(Ready ready) {
    auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
    for (int i = 0;; ++i) {
        if (ready()) return true;
        if (i % 64 == 63 && std::chrono::steady_clock::now() > until) return false;
    }
}

}  // namespace

int FrameHashWorkers::ThreadsForThisMachine() {
#ifdef __EMSCRIPTEN__
    return 0;  // built without threads
#else
    unsigned cores = std::thread::hardware_concurrency();
    return cores >= 3 ? 2 : cores == 2 ? 1 : 0;
#endif
}

FrameHashWorkers::FrameHashWorkers(size_t frameBytes, int threads) : bytes(frameBytes), last(frameBytes) {
    for (int i = 0; i < threads; ++i) {
        auto worker = std::make_unique<Worker>();
        worker->slots = std::make_unique<Slot[]>(depth);
        worker->frame.resize(bytes);
        for (size_t s = 0; s < depth; ++s) {
            worker->slots[s].bytes.resize(bytes);
            worker->slots[s].chunks.reserve((bytes + chunk - 1) / chunk);
        }
        workers.push_back(std::move(worker));
    }
    changed.assign(workers.size(), std::vector<uint64_t>((bytes + chunk * 64 - 1) / (chunk * 64)));
    for (auto& worker : workers) worker->thread = std::thread([this, w = worker.get()] { Run(*w); });
}

FrameHashWorkers::~FrameHashWorkers() {
    // What was submitted is hashed first, so every worker waits on its next
    // slot, which then tells it to stop.
    for (auto& worker : workers) {
        {
            std::unique_lock<std::mutex> hold(worker->lock);
            worker->hashedOne.wait(hold, [&] {
                for (size_t s = 0; s < depth; ++s)
                    if (worker->slots[s].state == Submitted) return false;
                return true;
            });
            worker->slots[worker->submitted % depth].state = Stop;
        }
        worker->submittedOne.notify_all();
        worker->thread.join();
    }
}

FrameHashWorkers::Slot& FrameHashWorkers::SlotOf(uint64_t seq) const {
    uint64_t i = seq - 1;
    return workers[i % workers.size()]->slots[(i / workers.size()) % depth];
}

void FrameHashWorkers::Submit(uint64_t seq, const unsigned char* frame) {
    Worker& worker = *workers[(seq - 1) % workers.size()];
    Slot& slot = SlotOf(seq);
    // A free slot is the caller's alone. The worker's frame is the one
    // submitted K frames ago (or zeros, as last was at first): the slot gets
    // the chunks that changed in the K frames since, found against the last
    // frame, which is at hand.
    std::vector<uint64_t>& now = changed[seq % changed.size()];
    for (uint64_t& word : now) word = 0;
    for (size_t at = 0, c = 0; at < bytes; at += chunk, ++c) {
        size_t n = bytes - at < chunk ? bytes - at : chunk;
        if (std::memcmp(&last[at], frame + at, n) != 0) {
            std::memcpy(&last[at], frame + at, n);
            now[c / 64] |= uint64_t{1} << (c % 64);
        }
    }
    slot.chunks.clear();
    unsigned char* to = slot.bytes.data();
    for (size_t w = 0; w < now.size(); ++w) {
        uint64_t since = 0;
        for (const auto& frameChanged : changed) since |= frameChanged[w];
        for (; since; since &= since - 1) {
            size_t c = w * 64 + static_cast<size_t>(std::countr_zero(since)), at = c * chunk;
            size_t n = bytes - at < chunk ? bytes - at : chunk;
            std::memcpy(to, frame + at, n);
            to += n;
            slot.chunks.push_back(static_cast<uint32_t>(c));
        }
    }
    {
        std::lock_guard<std::mutex> hold(worker.lock);
        ++worker.submitted;
        slot.state = Submitted;
    }
    worker.submittedOne.notify_one();
}

bool FrameHashWorkers::Done(uint64_t seq) const { return SlotOf(seq).state == Hashed; }

uint64_t FrameHashWorkers::Take(uint64_t seq) {
    Worker& worker = *workers[(seq - 1) % workers.size()];
    Slot& slot = SlotOf(seq);
    // Nothing waits for a slot to be free, so it is freed without the lock.
    if (!Watch([&] { return slot.state == Hashed; })) {
        std::unique_lock<std::mutex> hold(worker.lock);
        worker.hashedOne.wait(hold, [&] { return slot.state == Hashed; });
    }
    uint64_t hash = slot.hash;
    slot.state = Free;
    return hash;
}

void FrameHashWorkers::Run(Worker& worker) {
    FrameHasher hasher(bytes);
    for (uint64_t i = 0;; ++i) {
        Slot& slot = worker.slots[i % depth];
        // A slot the caller has not taken yet from the last round is still
        // Hashed: only a new frame or the stop is for this round.
        auto mine = [&] { return slot.state == Submitted || slot.state == Stop; };
        if (!Watch(mine)) {
            std::unique_lock<std::mutex> hold(worker.lock);
            worker.submittedOne.wait(hold, mine);
        }
        if (slot.state == Stop) return;
        const unsigned char* from = slot.bytes.data();
        for (uint32_t c : slot.chunks) {
            size_t at = c * chunk, n = bytes - at < chunk ? bytes - at : chunk;
            std::memcpy(&worker.frame[at], from, n);
            from += n;
        }
        uint64_t hash = hasher.Hash(worker.frame.data());
        {
            std::lock_guard<std::mutex> hold(worker.lock);
            slot.hash = hash;
            slot.state = Hashed;
        }
        worker.hashedOne.notify_all();
    }
}
