// Trace lines written in frame order to a stream, with the frame hashes made
// on threads of their own while the game goes on (hash_workers.h); with no
// threads, each line is written as its frame ends, as TraceLine makes it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <vector>

#include "hash_workers.h"
#include "trace.h"

class TraceStream {
public:
    TraceStream(std::ostream& out, int hashThreads);
    ~TraceStream();  // writes what waits
    TraceStream(const TraceStream&) = delete;
    TraceStream& operator=(const TraceStream&) = delete;

    // After each frame, as TraceLine.
    void Frame(uint32_t frame, DWORD tick, bool hashes);
    // Writes every line that waits for its fb.
    void Flush();

private:
    void WriteFront();

    std::ostream& out;
    std::unique_ptr<FrameHashWorkers> workers;
    std::deque<TraceLineStart> waiting;
    size_t waitingHashed = 0;
    // The fb of the last hashed lines written, by number: a waiting line's
    // display names a line that was waiting when it was started.
    std::vector<uint64_t> made;
};
