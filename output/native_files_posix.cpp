// The progress file service's system calls on POSIX systems (see
// native_files.h); the new content goes through the output service.
#include "native_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "output.h"

namespace output {
namespace {

std::string Reason(const char* what) { return std::string(what) + " (" + std::strerror(errno) + ")"; }

// Reads at offset, again when a signal interrupts it.
ssize_t ReadSome(File file, void* buffer, size_t size, uint64_t offset) {
    for (;;) {
        ssize_t n = pread(static_cast<int>(file), buffer, size, static_cast<off_t>(offset));
        if (n >= 0 || errno != EINTR) return n;
    }
}

}  // namespace


std::string Join(const std::string& folder, const std::string& name) { return folder + "/" + name; }

Found OpenPlain(const std::string& path, bool write, File* file, uint64_t* size, std::string* why) {
    *file = noFile;
    struct stat st;
    if (!Step("check", path)) return *why = Reason("cannot open it"), Found::refused;
    // Looked at before it is opened, so a FIFO or a device is never waited on.
    if (lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return Found::missing;
        return *why = Reason("cannot open it"), Found::refused;
    }
    if (S_ISLNK(st.st_mode)) return *why = "it is a symbolic link, which is never followed", Found::refused;
    if (!S_ISREG(st.st_mode)) return *why = "it is not a plain file", Found::refused;
    if (!Step("open", path)) return *why = Reason("cannot open it"), Found::refused;
    int fd = open(path.c_str(), (write ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return *why = Reason("cannot open it"), Found::refused;
    // It may have been swapped for something else since it was looked at.
    if (fstat(fd, &st) != 0) {
        *why = Reason("cannot look at it");
        close(fd);
        return Found::refused;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return *why = "it is not a plain file", Found::refused;
    }
    *size = static_cast<uint64_t>(st.st_size);
    *file = fd;
    return Found::plain;
}

bool ReadAt(File file, void* buffer, size_t size, uint64_t offset, size_t* got) {
    *got = 0;
    ssize_t n = ReadSome(file, buffer, size, offset);
    if (n < 0) return false;
    *got = static_cast<size_t>(n);
    return true;
}

void Close(File file) { close(static_cast<int>(file)); }

// Through the output service, which makes the new name beside path, flushes
// it, renames it over path and flushes the folder.
bool Replace(const std::string& path, const std::string&, const std::string&, File* old, uint64_t oldSize,
             const Writes& writes, std::string* why) {
    // The old file's permissions are kept; a new one gets the usual ones.
    mode_t mode;
    struct stat st;
    if (*old != noFile && fstat(static_cast<int>(*old), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0644 & ~mask;
    }
    output::Output out;
    if (!out.Open(path, output::Output::Whole, mode)) return *why = out.Error(), false;
    uint64_t end = 0;
    for (const auto& w : writes) end = std::max<uint64_t>(end, w.first + w.second.size());
    // Chunk by chunk: the old bytes with the writes laid over them, later
    // ones winning, as in place.
    static char chunk[65536];
    for (uint64_t at = 0; at < std::max(oldSize, end);) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof chunk, std::max(oldSize, end) - at));
        std::memset(chunk, 0, want);
        for (size_t got = 0; at + got < oldSize && got < want;) {
            if (!Step("read")) return *why = Reason("cannot read the old file"), false;
            size_t ask = static_cast<size_t>(std::min<uint64_t>(want - got, oldSize - at - got));
            ssize_t n = ReadSome(*old, chunk + got, ask, at + got);
            if (n < 0) return *why = Reason("cannot read the old file"), false;
            if (n == 0) {
                oldSize = at + got;  // it became shorter since it was opened
                break;
            }
            got += static_cast<size_t>(n);
        }
        want = static_cast<size_t>(std::min<uint64_t>(want, std::max(oldSize, end) - at));
        for (const auto& w : writes) {
            uint64_t from = std::max(w.first, at), to = std::min<uint64_t>(w.first + w.second.size(), at + want);
            if (from < to)
                std::memcpy(chunk + static_cast<size_t>(from - at), w.second.data() + static_cast<size_t>(from - w.first),
                            static_cast<size_t>(to - from));
        }
        if (!out.Write(chunk, want)) break;
        at += want;
    }
    if (!out.Close(true)) return *why = out.Error(), false;
    return true;
}

}  // namespace output
