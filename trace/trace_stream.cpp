/*
 * Queues each frame's line and writes the queue from its front as far as the hashes are done, so
 * output keeps frame order; without workers a line goes straight out.
 */
#include "trace_stream.h"

#include "game/flow/variables.h"

TraceStream::TraceStream(std::ostream& stream, int hashThreads) : out(stream) {
    if (hashThreads > 0) {
        workers = std::make_unique<FrameHashWorkers>(sizeof backBuffer, hashThreads);
        made.resize(workers->Capacity() + 1);
    }
}

TraceStream::~TraceStream() { Flush(); }

void TraceStream::Frame(uint32_t frame, DWORD tick, bool hashes) {
    if (!workers) {
        out << TraceLine(frame, tick, hashes) << '\n';
        return;
    }
    // Makes room before submitting, so at most Capacity() hashed lines wait at once.
    if (hashes)
        while (waitingHashed >= workers->Capacity()) WriteFront();
    TraceLineStart line = StartTraceLine(frame, tick, hashes);
    if (line.hashedLine) {
        workers->Submit(line.hashedLine, reinterpret_cast<const unsigned char*>(backBuffer));
        ++waitingHashed;
    }
    // A line without a hash queues too, since earlier hashed lines may still be waiting.
    waiting.push_back(std::move(line));
    while (!waiting.empty() && (!waiting.front().hashedLine || workers->Done(waiting.front().hashedLine))) WriteFront();
}

void TraceStream::Flush() {
    while (!waiting.empty()) WriteFront();
}

void TraceStream::WriteFront() {
    TraceLineStart& line = waiting.front();
    uint64_t fb = 0, displayFb = 0;
    if (line.hashedLine) {
        fb = workers->Take(line.hashedLine);
        --waitingHashed;
        made[line.hashedLine % made.size()] = fb;
        if (line.display == TraceLineStart::LineFb) displayFb = made[line.displayValue % made.size()];
    }
    out << FinishTraceLine(std::move(line), fb, displayFb) << '\n';
    waiting.pop_front();
}
