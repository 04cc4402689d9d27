// The one way the programs write a file: shots, traces, sound events,
// recordings and the progress file. Game code never includes this header.
//
// Only a plain file is ever written, and never through a link: the bytes go
// to a new name in the target's folder, made with O_EXCL and O_NOFOLLOW,
// which is renamed over the target only when the target is a plain file or
// nothing. A device, a FIFO, a folder or a link at the target is refused.
// Every write, the final flush and the close are checked; the first failure
// is kept with its errno, and nothing after it is written. "-" is standard
// output, checked the same way (it is never renamed or closed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>

namespace output {

// For fault tests: called before each step of the file service's work,
// named "check" (the target is looked at), "open", "create", "read",
// "write", "sync", "close", "rename" or "syncdir"; a non-zero result makes
// that step fail with that errno. While it runs, FileStepPath() is the path
// the step is about to act on ("create": the temporary name; empty where the
// step acts on an open file), so a test may change what is there mid-save.
using FileStepHook = int (*)(const char* step);
void SetFileStepHook(FileStepHook hook);
const std::string& FileStepPath();

class Output {
public:
    enum Kind {
        Whole,   // the new file replaces the target at Close, all at once (a shot, the progress file)
        Stream,  // the new file takes the target's place at Open and grows there (a trace, a recording)
    };

    Output() = default;
    ~Output();  // an output still open is dropped: a Whole one leaves the target as it was
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Starts the file; false with the reason in Error(). mode is the new
    // file's permissions when there is no target (an old target's are kept).
    bool Open(const std::string& path, Kind kind, unsigned mode = 0666);
    // Adds bytes; they reach the file when the buffer fills, at Flush and at
    // Close. False once anything has failed.
    bool Write(const char* data, size_t size);
    bool Write(const std::string& text) { return Write(text.data(), text.size()); }
    // Hands what is buffered to the system, so that a crash of the program
    // keeps it.
    bool Flush();
    // Flushes, closes and (Whole) puts the file in place; durable also asks
    // the disk to keep it and, for Whole, the folder's new name. False with
    // the reason in Error() when any step failed; a Whole target is then untouched.
    bool Close(bool durable = false);
    // Drops an open output: a Whole one's new file goes, a Stream keeps what
    // it has flushed.
    void Abandon();
    // Cuts a Stream back to size bytes (what it had flushed at a known-good
    // point), so a line half written by a failed write does not stay, and
    // lets it be written again (the error is forgotten).
    bool Rewind(int64_t size);

    bool IsOpen() const { return fd_ >= 0; }
    bool Failed() const { return !error_.empty(); }
    // "what failed (strerror)"; empty while all went well.
    const std::string& Error() const { return error_; }
    // Bytes handed to the system so far (Stream: the file's size).
    int64_t Flushed() const { return flushed_; }

private:
    bool Fail(const char* what);
    bool Drain();
    // Open's first part on every system: the last file forgotten and, for
    // "-", standard output taken. True when that is all Open has to do, its
    // result then !Failed().
    bool Begin(const std::string& path, Kind kind);

    int fd_ = -1;
    bool standard_ = false;
    Kind kind_ = Whole;
    std::string path_, temp_, folder_;
    std::string buffer_;
    int64_t flushed_ = 0;
    std::string error_;
};

// Whether path can be an output: a plain file or nothing in a folder that
// exists, or "-". Empty when it can; otherwise why not ("is a device", "no
// folder DIR", "Permission denied" ...). Looks only; nothing is made.
std::string OutputProblem(const std::string& path);

// What names one file on this machine, so two outputs given as different
// texts (./y and y, a hard link, /dev/stdout and -) are caught: the file's
// device and inode when it exists, else its folder's and its name (on
// Windows, which has no inode here: the full path without links, in one case).
struct FileIdentity {
    bool known = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    std::string name;  // empty when device and inode are the file's own
    bool operator==(const FileIdentity& o) const {
        return known && o.known && device == o.device && inode == o.inode && name == o.name;
    }
};
FileIdentity IdentityOf(const std::string& path);

// The text with every byte outside printable ASCII written as \xNN, so a
// message naming a file never sends raw bytes to a terminal.
std::string Printable(const std::string& text);

// An Output as a stream buffer, for code that writes with <<. Failures stay
// in the Output; the stream itself goes bad at the first one.
class OutputBuffer : public std::streambuf {
public:
    explicit OutputBuffer(Output* out) : out_(out) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    Output* out_;
};

}  // namespace output
