// Files of the device's root folder, kept in one host folder. A device path
// "\name" maps to that folder's file "name"; anything that could leave the
// folder (separators, "..", empty or odd names) is refused.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "host.h"

namespace {

std::string rootFolder = ".";

// A HANDLE is the POSIX descriptor plus one, so descriptor 0 is not null.
HANDLE ToHandle(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd) + 1); }
int ToFd(HANDLE h) { return static_cast<int>(reinterpret_cast<intptr_t>(h) - 1); }

bool HostPath(LPCWSTR path, std::string* out) {
    if (!path || path[0] != u'\\') return false;
    std::string name;
    for (const WCHAR* p = path + 1; *p; ++p) {
        WCHAR c = *p;
        // Plain printable ASCII only; no separators, no drive letters.
        if (c < 0x20 || c > 0x7E || c == u'\\' || c == u'/' || c == u':') return false;
        name.push_back(static_cast<char>(c));
    }
    if (name.empty() || name == "." || name == "..") return false;
    *out = rootFolder + "/" + name;
    return true;
}

}  // namespace

namespace host {
void SetRootFolder(const std::string& folder) { rootFolder = folder.empty() ? "." : folder; }
const std::string& RootFolder() { return rootFolder; }
}  // namespace host

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, void*, DWORD disposition, DWORD, HANDLE) {
    std::string file;
    if (!HostPath(path, &file)) return INVALID_HANDLE_VALUE;
    int flags = O_CLOEXEC | O_NOFOLLOW;
    bool read = access & GENERIC_READ, write = access & GENERIC_WRITE;
    flags |= (read && write) ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    switch (disposition) {
        case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
        case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
        case OPEN_ALWAYS: flags |= O_CREAT; break;  // never truncates
        case OPEN_EXISTING: break;
        default: return INVALID_HANDLE_VALUE;
    }
    int fd = open(file.c_str(), flags, 0644);
    if (fd < 0) return INVALID_HANDLE_VALUE;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    return ToHandle(fd);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD toRead, DWORD* read, void*) {
    if (read) *read = 0;
    if (file == INVALID_HANDLE_VALUE || !file) return 0;
    DWORD total = 0;
    while (total < toRead) {
        ssize_t n = ::read(ToFd(file), static_cast<char*>(buffer) + total, toRead - total);
        if (n < 0) return 0;
        if (n == 0) break;
        total += static_cast<DWORD>(n);
    }
    if (read) *read = total;
    return 1;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD toWrite, DWORD* written, void*) {
    if (written) *written = 0;
    if (file == INVALID_HANDLE_VALUE || !file) return 0;
    DWORD total = 0;
    while (total < toWrite) {
        ssize_t n = ::write(ToFd(file), static_cast<const char*>(buffer) + total, toWrite - total);
        if (n <= 0) return 0;
        total += static_cast<DWORD>(n);
    }
    if (written) *written = total;
    return 1;
}

BOOL CloseHandle(HANDLE object) {
    if (object == INVALID_HANDLE_VALUE || !object) return 0;
    return close(ToFd(object)) == 0;
}
