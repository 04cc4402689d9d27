#include "hash_workers.h"

#include <cstring>

#include "frame_hash.h"

int FrameHashWorkers::ThreadsForThisMachine() {
#ifdef __EMSCRIPTEN__
    return 0;  // built without threads
#else
    unsigned cores = std::thread::hardware_concurrency();
    return cores >= 3 ? 2 : cores == 2 ? 1 : 0;
#endif
}

FrameHashWorkers::FrameHashWorkers(size_t frameBytes, int threads) : bytes(frameBytes) {
    for (int i = 0; i < threads; ++i) {
        auto worker = std::make_unique<Worker>();
        worker->slots = std::make_unique<Slot[]>(depth);
        for (size_t s = 0; s < depth; ++s) worker->slots[s].bytes.resize(bytes);
        workers.push_back(std::move(worker));
    }
    for (auto& worker : workers) worker->thread = std::thread([this, w = worker.get()] { Run(*w); });
}

FrameHashWorkers::~FrameHashWorkers() {
    // What was submitted is taken first, so every worker waits on its next
    // slot, which then tells it to stop.
    for (auto& worker : workers) {
        for (size_t s = 0; s < depth; ++s) {
            Slot& slot = worker->slots[s];
            int state = slot.state.load(std::memory_order_acquire);
            while (state == Submitted) {
                slot.state.wait(state);
                state = slot.state.load(std::memory_order_acquire);
            }
        }
        Slot& next = worker->slots[worker->submitted % depth];
        next.state.store(Stop, std::memory_order_release);
        next.state.notify_all();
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
    std::memcpy(slot.bytes.data(), frame, bytes);
    ++worker.submitted;
    slot.state.store(Submitted, std::memory_order_release);
    slot.state.notify_all();
}

bool FrameHashWorkers::Done(uint64_t seq) const { return SlotOf(seq).state.load(std::memory_order_acquire) == Hashed; }

uint64_t FrameHashWorkers::Take(uint64_t seq) {
    Slot& slot = SlotOf(seq);
    int state = slot.state.load(std::memory_order_acquire);
    while (state != Hashed) {
        slot.state.wait(state);
        state = slot.state.load(std::memory_order_acquire);
    }
    uint64_t hash = slot.hash;
    slot.state.store(Free, std::memory_order_release);
    return hash;
}

void FrameHashWorkers::Run(Worker& worker) {
    FrameHasher hasher(bytes);
    for (uint64_t i = 0;; ++i) {
        Slot& slot = worker.slots[i % depth];
        // A slot the caller has not taken yet from the last round is still
        // Hashed: only a new frame or the stop is for this round.
        int state = slot.state.load(std::memory_order_acquire);
        while (state != Submitted && state != Stop) {
            slot.state.wait(state);
            state = slot.state.load(std::memory_order_acquire);
        }
        if (state == Stop) return;
        slot.hash = hasher.Hash(slot.bytes.data());
        slot.state.store(Hashed, std::memory_order_release);
        slot.state.notify_all();
    }
}
