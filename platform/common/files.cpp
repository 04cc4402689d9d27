// Files of the device's root folder, kept in one host folder. A device path
// "\name" maps to that folder's file "name"; anything that could leave the
// folder (separators, "..", empty or odd names) is refused.
//
// Opening never blocks and never follows a link: only a plain file is
// opened, and it is looked at before it is opened, so a FIFO or a device
// in its place is refused without waiting for a peer.
//
// A handle with write access never writes the file in place. Its writes are
// kept until CloseHandle, which writes the whole new content (the old bytes
// with the writes laid over them, so a shorter text keeps the old tail, as
// an in-place write without truncation leaves it) to a temporary file in the
// same folder through the output service (output.h), flushes it, renames
// it over the old file and flushes the folder. A crash or a full disk at any
// point leaves the old bytes or the new ones, never a mixture.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "backend.h"
#include "host.h"
#include "output.h"

namespace {

std::string rootFolder = ".";
host::FileFailureHook failureHook = nullptr;

struct OpenFile {
    bool used = false;
    bool read = false, write = false;
    int fd = -1;          // the file as it was at open; -1 when it is still to be made
    uint64_t oldSize = 0;  // its bytes that count (0 after CREATE_ALWAYS)
    mode_t mode = 0;      // its permissions, kept by the replacement
    bool changed = false;  // CloseHandle has something to commit
    uint64_t position = 0;
    std::vector<std::pair<uint64_t, std::string>> writes;  // in order; later ones win
    std::string path, folder, name;
};

// A handle is a slot number plus one; the game keeps at most one file open.
OpenFile files[8];

HANDLE ToHandle(size_t slot) { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(slot) + 1); }

OpenFile* FromHandle(HANDLE h) {
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    if (v == 0 || v > sizeof files / sizeof files[0] || !files[v - 1].used) return nullptr;
    return &files[v - 1];
}

bool HostPath(LPCWSTR path, std::string* name) {
    if (!path || path[0] != u'\\') return false;
    name->clear();
    for (const WCHAR* p = path + 1; *p; ++p) {
        WCHAR c = *p;
        // Plain printable ASCII only; no separators, no drive letters.
        if (c < 0x20 || c > 0x7E || c == u'\\' || c == u'/' || c == u':') return false;
        name->push_back(static_cast<char>(c));
    }
    return !name->empty() && *name != "." && *name != "..";
}

bool Step(const char* name) { return common::FileStep(name); }

void Report(const std::string& path, const std::string& what) {
    if (failureHook) failureHook("cannot save the progress file " + path + ": " + what);
}

std::string Reason(const char* what) { return std::string(what) + " (" + std::strerror(errno) + ")"; }

// Makes the new content and puts it in the old file's place through the
// output service; on failure the old file is untouched and the reason is in *why.
bool Commit(const OpenFile& f, std::string* why) {
    host::Output out;
    if (!out.Open(f.path, host::Output::Whole, f.mode)) return *why = out.Error(), false;
    uint64_t oldSize = f.oldSize, end = 0;
    for (const auto& w : f.writes) end = std::max<uint64_t>(end, w.first + w.second.size());
    // Chunk by chunk: the old bytes with the writes laid over them, later
    // ones winning, as in place.
    static char chunk[65536];
    for (uint64_t at = 0; at < std::max(oldSize, end);) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof chunk, std::max(oldSize, end) - at));
        std::memset(chunk, 0, want);
        for (size_t got = 0; at + got < oldSize && got < want;) {
            if (!Step("read")) return *why = Reason("cannot read the old file"), false;
            size_t ask = static_cast<size_t>(std::min<uint64_t>(want - got, oldSize - at - got));
            ssize_t n = pread(f.fd, chunk + got, ask, static_cast<off_t>(at + got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return *why = Reason("cannot read the old file"), false;
            if (n == 0) {
                oldSize = at + got;  // it became shorter since it was opened
                break;
            }
            got += static_cast<size_t>(n);
        }
        want = static_cast<size_t>(std::min<uint64_t>(want, std::max(oldSize, end) - at));
        for (const auto& w : f.writes) {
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

}  // namespace

namespace host {
void SetRootFolder(const std::string& folder) { rootFolder = folder.empty() ? "." : folder; }
const std::string& RootFolder() { return rootFolder; }
void SetFileFailureHook(FileFailureHook hook) { failureHook = hook; }
}  // namespace host

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, void*, DWORD disposition, DWORD, HANDLE) {
    bool read = access & GENERIC_READ, write = access & GENERIC_WRITE;
    bool creates = disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    if (!creates && disposition != OPEN_EXISTING) return INVALID_HANDLE_VALUE;
    // Only an open that may make the file is a save; a missing file on
    // loading is the normal first run and not worth a word.
    bool saving = write && creates;
    std::string name;
    if (!HostPath(path, &name)) {
        if (saving) Report("\\" + name, "not a plain file name in the root folder");
        return INVALID_HANDLE_VALUE;
    }
    std::string file = rootFolder + "/" + name;
    auto refuse = [&](const std::string& why) {
        if (saving) Report(file, why);
        return INVALID_HANDLE_VALUE;
    };
    size_t slot = 0;
    while (slot < sizeof files / sizeof files[0] && files[slot].used) ++slot;
    if (slot == sizeof files / sizeof files[0]) return errno = EMFILE, refuse(Reason("too many open files"));

    OpenFile f;
    f.used = true;
    f.read = read || !write;
    f.write = write;
    f.path = file;
    f.folder = rootFolder;
    f.name = name;
    struct stat st;
    if (!Step("open")) return refuse(Reason("cannot open it"));
    if (lstat(file.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) return refuse("it is a symbolic link, which is never followed");
        if (!S_ISREG(st.st_mode)) return refuse("it is not a plain file");
        if (disposition == CREATE_NEW) return errno = EEXIST, refuse(Reason("cannot create it"));
        int fd = open(file.c_str(), (write ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return refuse(Reason("cannot open it"));
        // It may have been swapped for something else since it was looked at.
        if (fstat(fd, &st) != 0) {
            HANDLE h = refuse(Reason("cannot look at it"));
            close(fd);
            return h;
        }
        if (!S_ISREG(st.st_mode)) {
            close(fd);
            return refuse("it is not a plain file");
        }
        f.fd = fd;
        f.oldSize = disposition == CREATE_ALWAYS ? 0 : static_cast<uint64_t>(st.st_size);
        f.mode = st.st_mode & 07777;
        f.changed = disposition == CREATE_ALWAYS && st.st_size > 0;
    } else if (errno == ENOENT && creates) {
        // Made by CloseHandle, empty if nothing is written.
        mode_t mask = umask(0);
        umask(mask);
        f.mode = 0644 & ~mask;
        f.changed = write;
        if (!write) return refuse(Reason("cannot create it without write access"));
    } else {
        return refuse(Reason("cannot open it"));
    }
    files[slot] = std::move(f);
    return ToHandle(slot);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD toRead, DWORD* read, void*) {
    if (read) *read = 0;
    OpenFile* f = FromHandle(file);
    if (!f || !f->read) return 0;
    uint64_t end = f->oldSize;
    for (const auto& w : f->writes) end = std::max<uint64_t>(end, w.first + w.second.size());
    if (f->position >= end) return 1;
    DWORD count = static_cast<DWORD>(std::min<uint64_t>(toRead, end - f->position));
    char* out = static_cast<char*>(buffer);
    std::memset(out, 0, count);
    DWORD old = static_cast<DWORD>(f->oldSize > f->position ? std::min<uint64_t>(count, f->oldSize - f->position) : 0);
    for (DWORD total = 0; total < old;) {
        ssize_t n = pread(f->fd, out + total, old - total, static_cast<off_t>(f->position + total));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return 0;
        if (n == 0) {
            count = total;  // it became shorter since it was opened
            break;
        }
        total += static_cast<DWORD>(n);
    }
    // This handle's own writes show through, as they would in place.
    for (const auto& w : f->writes) {
        uint64_t from = std::max(w.first, f->position), to = std::min<uint64_t>(w.first + w.second.size(), f->position + count);
        if (from < to)
            std::memcpy(out + static_cast<size_t>(from - f->position), w.second.data() + static_cast<size_t>(from - w.first),
                        static_cast<size_t>(to - from));
    }
    f->position += count;
    if (read) *read = count;
    return 1;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD toWrite, DWORD* written, void*) {
    if (written) *written = 0;
    OpenFile* f = FromHandle(file);
    if (!f || !f->write) return 0;
    if (toWrite > 0) {
        f->writes.emplace_back(f->position, std::string(static_cast<const char*>(buffer), toWrite));
        f->position += toWrite;
        f->changed = true;
    }
    if (written) *written = toWrite;
    return 1;
}

BOOL CloseHandle(HANDLE object) {
    OpenFile* f = FromHandle(object);
    if (!f) return 0;
    bool ok = true;
    if (f->write && f->changed) {
        std::string why;
        ok = Commit(*f, &why);
        if (!ok) Report(f->path, why);
    }
    if (f->fd >= 0) close(f->fd);
    *f = OpenFile{};
    return ok;
}
