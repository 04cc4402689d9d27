// The output service of output.h: the rules every system shares (the
// buffer, every write, flush and close checked, the first failure kept, a
// Whole file put over the target only while that is a plain file or
// nothing). Opening and the system calls are each system's:
// output_posix.cpp and output_windows.cpp (native_files.h).
#include "output.h"

#include <cerrno>

#include "native_files.h"

namespace {

// Handed to the system in pieces of this size; a trace line or a recorded
// message is far smaller.
constexpr size_t bufferSize = 65536;

}  // namespace

namespace output {

Output::~Output() { Abandon(); }

bool Output::Fail(const char* what) {
    if (error_.empty()) error_ = std::string(what) + " (" + output::ErrorText(errno, folder_) + ")";
    return false;
}

bool Output::Begin(const std::string& path, Kind kind) {
    Abandon();
    standard_ = false;
    flushed_ = 0;
    error_.clear();
    path_ = path;
    kind_ = kind;
    if (path != "-") return false;
    // Standard output is whatever the caller was given; only its writes are ours to check.
    if (!output::StandardOutputOpen()) return Fail("standard output cannot be written"), true;
    standard_ = true;
    kind_ = Stream;
    fd_ = 1;
    return true;
}

bool Output::Drain() {
    size_t done = 0;
    while (done < buffer_.size()) {
        long n = output::WriteSome(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            break;
        }
        done += static_cast<size_t>(n);
        flushed_ += n;
    }
    bool ok = done == buffer_.size();
    buffer_.clear();
    if (!ok) return Fail(kind_ == Whole ? "cannot write the temporary file" : "cannot write");
    return true;
}

bool Output::Write(const char* data, size_t size) {
    if (fd_ < 0 || Failed()) return false;
    buffer_.append(data, size);
    return buffer_.size() < bufferSize || Drain();
}

bool Output::Flush() {
    if (fd_ < 0 || Failed()) return false;
    return Drain();
}

bool Output::Rewind(int64_t size) {
    if (fd_ < 0 || standard_ || kind_ != Stream) return false;
    buffer_.clear();
    error_.clear();
    if (!output::Cut(fd_, size)) return false;
    flushed_ = size;
    return true;
}

bool Output::Close(bool durable) {
    if (fd_ < 0) return !Failed();
    bool ok = !Failed() && Drain();
    if (ok && durable && !standard_ && !output::Sync(fd_))
        ok = Fail(kind_ == Whole ? "cannot flush the temporary file" : "cannot flush");
    if (standard_) {
        fd_ = -1;
        return ok;
    }
    bool closed = output::CloseOutput(fd_);
    fd_ = -1;
    if (ok && !closed) ok = Fail(kind_ == Whole ? "cannot close the temporary file" : "cannot close");
    if (kind_ == Whole) {
        std::string kindError = ok ? output::TargetProblem(path_) : "";
        if (!kindError.empty()) {
            error_ = kindError;
            ok = false;
        }
        std::string why;
        if (ok && !output::MoveOver(temp_, path_, folder_, &why)) {
            error_ = "cannot rename the temporary file over it (" + why + ")";
            ok = false;
        }
        if (!ok) output::Remove(temp_);
        temp_.clear();
    }
    // The new name lasts only once the folder is on disk too.
    if (ok && durable && !output::SyncFolder(folder_)) ok = Fail("written, but the folder could not be flushed");
    return ok;
}

void Output::Abandon() {
    if (fd_ >= 0 && !standard_) output::DropOutput(fd_);
    fd_ = -1;
    if (!temp_.empty()) output::Remove(temp_);
    temp_.clear();
    buffer_.clear();
}

}  // namespace output
