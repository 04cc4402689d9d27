// Files of the device's root folder, kept in one host folder. A device path
// "\name" maps to that folder's file "name"; anything that could leave the
// folder (separators, "..", empty or odd names) is refused.
//
// Opening never blocks and never follows a link: only a plain file is
// opened, so a FIFO or a device in its place is refused without waiting for
// a peer.
//
// A handle with write access never writes the file in place. Its writes are
// kept until CloseHandle, which writes the whole new content (the old bytes
// with the writes laid over them, so a shorter text keeps the old tail, as
// an in-place write without truncation leaves it) to a temporary file in the
// same folder, flushes it and puts it over the old file. A crash or a full
// disk at any point leaves the old bytes or the new ones, never a mixture.
//
// These rules are every system's; the system calls are behind
// native_files.h.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "device.h"
#include "output/native_files.h"

namespace {

std::string rootFolder = ".";
device::FileFailureHook failureHook = nullptr;
bool held = false;  // device::HoldFiles

struct OpenFile {
    bool used = false;
    bool read = false, write = false;
    output::File file = output::noFile;  // the file as it was at open; none when it is still to be made
    uint64_t oldSize = 0;                // its bytes that count (0 after CREATE_ALWAYS)
    bool changed = false;                // CloseHandle has something to commit
    uint64_t position = 0;
    output::Writes writes;  // in order; later ones win
    std::string path, name;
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

void Report(const std::string& path, const std::string& what) {
    if (failureHook && !held) failureHook("cannot save the progress file " + path + ": " + what);
}

}  // namespace

namespace device {
void SetRootFolder(const std::string& folder) { rootFolder = folder.empty() ? "." : folder; }
const std::string& RootFolder() { return rootFolder; }
void SetFileFailureHook(FileFailureHook hook) { failureHook = hook; }
void HoldFiles(bool hold) { held = hold; }
}  // namespace device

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
    std::string file = output::Join(rootFolder, name);
    auto refuse = [&](const std::string& why) {
        if (saving) Report(file, why);
        return INVALID_HANDLE_VALUE;
    };
    size_t slot = 0;
    while (slot < sizeof files / sizeof files[0] && files[slot].used) ++slot;
    if (slot == sizeof files / sizeof files[0]) return refuse("too many open files");

    OpenFile f;
    f.used = true;
    f.read = read || !write;
    f.write = write;
    f.path = file;
    f.name = name;
    std::string why;
    uint64_t size = 0;
    output::Found found = output::OpenPlain(file, write, &f.file, &size, &why);
    if (found == output::Found::refused) return refuse(why);
    if (found == output::Found::plain) {
        if (disposition == CREATE_NEW) {
            output::Close(f.file);
            return refuse("cannot create it (it exists)");
        }
        f.oldSize = disposition == CREATE_ALWAYS ? 0 : size;
        f.changed = disposition == CREATE_ALWAYS && size > 0;
    } else {
        if (!creates) return INVALID_HANDLE_VALUE;
        if (!write) return refuse("cannot create it without write access");
        f.changed = true;  // made by CloseHandle, empty if nothing is written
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
        size_t n = 0;
        if (!output::ReadAt(f->file, out + total, old - total, f->position + total, &n)) return 0;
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
    if (f->write && f->changed && !held) {
        std::string why;
        ok = output::Replace(f->path, rootFolder, f->name, &f->file, f->oldSize, f->writes, &why);
        if (!ok) Report(f->path, why);
    }
    if (f->file != output::noFile) output::Close(f->file);
    *f = OpenFile{};
    return ok;
}
