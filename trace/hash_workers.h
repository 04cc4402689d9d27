// Frame hashes made on threads of their own while the game goes on. Each
// frame's hash starts afresh, so frames need not wait on each other: worker w
// of K hashes every K-th frame with a hasher of its own. A worker keeps its
// own copy of the frame and is sent only the chunks that changed since its
// last one, as a frame differs little from the one K before.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class FrameHashWorkers {
public:
    // How many workers this machine gives the game a core beside: none on
    // one core (the caller hashes), at most two.
    static int ThreadsForThisMachine();

    FrameHashWorkers(size_t frameBytes, int threads);
    ~FrameHashWorkers();
    FrameHashWorkers(const FrameHashWorkers&) = delete;
    FrameHashWorkers& operator=(const FrameHashWorkers&) = delete;

    // Frames submitted and not yet taken can be at most this many.
    size_t Capacity() const { return workers.size() * depth; }
    // Copies the frame; seq counts the submitted frames from 1.
    void Submit(uint64_t seq, const unsigned char* frame);
    bool Done(uint64_t seq) const;
    // Waits for the frame's hash; frames are taken in the order submitted.
    uint64_t Take(uint64_t seq);

private:
    enum State : int { Free, Submitted, Hashed, Stop };
    // A slot's state changes under its worker's lock; Done reads it without.
    // (A mutex and condition variables rather than atomic waits, which GCC 12
    // can leave waiting for ever where there is no futex, as on Windows.)
    struct Slot {
        std::vector<uint32_t> chunks;     // the chunks that changed, by number
        std::vector<unsigned char> bytes;  // their bytes, one after another
        std::atomic<int> state{Free};
        uint64_t hash = 0;
    };
    struct Worker {
        std::unique_ptr<Slot[]> slots;
        std::vector<unsigned char> frame;  // the worker's: its last frame
        uint64_t submitted = 0;
        std::mutex lock;
        std::condition_variable submittedOne, hashedOne;
        std::thread thread;
    };
    static constexpr size_t depth = 8;  // frames in flight for each worker
    Slot& SlotOf(uint64_t seq) const;
    void Run(Worker& worker);

    size_t bytes;
    std::vector<std::unique_ptr<Worker>> workers;
    // The caller's side: the last frame submitted, and for each of the last
    // K frames, which of its chunks differed from the one before.
    static constexpr size_t chunk = 512;
    std::vector<unsigned char> last;
    std::vector<std::vector<uint64_t>> changed;  // [seq % K][chunk / 64]
};
