// The progress file service's system calls on Windows (see native_files.h).
#include "native_files.h"

#include <windows.h>

#include <algorithm>

namespace output {
namespace {

// Opens, reads and replaces a file through Win32, taking UTF-8 paths and returning failures as
// text. Paths become UTF-16 first; text that cannot be converted comes out empty, and OpenPlain
// and Replace refuse it. A caller opens the old file with OpenPlain, reads it with ReadAt and
// hands its handle to Replace, which builds the new content in a temporary file beside the target
// and moves it into place. Steps ask the fault hook through Fails before they touch the system, so
// a simulated failure takes the same path as a real one.
std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    // The first call only measures and the second fills. MB_ERR_INVALID_CHARS makes bad UTF-8 fail
    // instead of being replaced, so a damaged path never names some other file.
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// "what (the system's reason)", from the last error.
std::string Reason(const char* what, DWORD error = GetLastError()) {
    // The default error is read at the call, so Reason must come before anything else that may
    // change the last error. "Access is denied." with its line end becomes "cannot open it (Access
    // is denied)".
    char text[256] = "";
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                             sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ' || text[n - 1] == '.')) text[--n] = 0;
    std::string reason = n > 0 ? text : "error " + std::to_string(error);
    return std::string(what) + " (" + reason + ")";
}

HANDLE H(File f) { return reinterpret_cast<HANDLE>(f); }

// A failed step of a fault test, as the system would report it.
bool Fails(const char* step) {
    if (Step(step)) return false;
    // Step reports through errno, but Reason reads the last error, so one is set here.
    SetLastError(ERROR_WRITE_FAULT);
    return true;
}

// Writes at an explicit offset, whatever the file pointer says, in pieces of at most 1 MiB. No
// bytes to write is a success without any step.
bool WriteAll(HANDLE out, const char* data, size_t size, uint64_t offset) {
    while (size > 0) {
        if (Fails("write")) return false;
        OVERLAPPED at{};
        // The offset is split into two halves: 5 GiB is 0x140000000, so Offset gets 0x40000000 and
        // OffsetHigh gets 1.
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 20)), n = 0;
        if (!WriteFile(out, data, chunk, &n, &at)) return false;
        // A write that succeeds with no bytes would loop for ever, so it counts as a full disk.
        if (n == 0) return SetLastError(ERROR_DISK_FULL), false;
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

}  // namespace

std::string Join(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

Found OpenPlain(const std::string& path, bool write, File* file, uint64_t* size, std::string* why) {
    *file = noFile;
    std::wstring name = Wide(path);
    if (name.empty()) return *why = "the folder's name is not valid UTF-8", Found::refused;
    if (Fails("open")) return *why = Reason("cannot open it"), Found::refused;
    DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Kept at once and passed to Reason, so both use the same error.
        DWORD e = GetLastError();
        // Only the file itself may be absent. A missing folder reports a different error and is
        // refused.
        if (e == ERROR_FILE_NOT_FOUND) return Found::missing;
        return *why = Reason("cannot open it", e), Found::refused;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return *why = "it is a link, which is never followed", Found::refused;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return *why = "it is not a plain file", Found::refused;
    // Shared for deletion too, so the replacement can be moved over it while it is open.
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | (write ? GENERIC_WRITE : 0),
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return *why = Reason("cannot open it"), Found::refused;
    // It may have been swapped for something else since it was looked at.
    BY_HANDLE_FILE_INFORMATION info;
    // FILE_FLAG_OPEN_REPARSE_POINT opened a link itself rather than its target, so a link put
    // there in the meantime shows in these attributes. The type check rejects pipes and consoles.
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
        CloseHandle(h);
        return *why = "it is not a plain file", Found::refused;
    }
    *size = static_cast<uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    *file = reinterpret_cast<File>(h);
    return Found::plain;
}

bool ReadAt(File file, void* buffer, size_t size, uint64_t offset, size_t* got) {
    *got = 0;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD n = 0;
    // One call reads at most 1 MiB, so a caller wanting more must go on from offset + *got.
    // Reading past the end fails with ERROR_HANDLE_EOF, which is reported as success with *got 0.
    if (!ReadFile(H(file), buffer, static_cast<DWORD>(std::min<size_t>(size, 1u << 20)), &n, &at))
        return GetLastError() == ERROR_HANDLE_EOF;
    *got = n;
    return true;
}

void Close(File file) { CloseHandle(H(file)); }

// The target is untouched until the final move, and every byte is written and flushed before that.
// The chunk buffer and the counter are static, so only one call may run at a time.
bool Replace(const std::string& path, const std::string& folder, const std::string& name, File* old, uint64_t oldSize,
             const Writes& writes, std::string* why) {
    std::wstring target = Wide(path);
    if (target.empty()) return *why = "the folder's name is not valid UTF-8", false;
    // A new name beside it; CREATE_NEW never opens what is already there.
    static unsigned counter = 0;
    std::wstring temp;
    HANDLE out = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && out == INVALID_HANDLE_VALUE; ++attempt) {
        if (Fails("create")) return *why = Reason("cannot create a temporary file"), false;
        char suffix[32];
        // For the name progress.dat in process 0x1a2c, the first try is .progress.dat.1a2c.1. The
        // counter goes on across calls, so each try has a new name.
        snprintf(suffix, sizeof suffix, ".%lx.%x", GetCurrentProcessId(), ++counter);
        temp = Wide(folder + "\\." + name + suffix);
        // Hidden, as the device makes the progress file.
        out = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, nullptr);
        // Only a name already taken is worth another try; other errors would come back each time.
        if (out == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return *why = Reason("cannot create a temporary file"), false;
    }
    if (out == INVALID_HANDLE_VALUE) return *why = Reason("cannot create a temporary file"), false;
    // For failures while out is still open. The reason is taken first, since closing and deleting
    // can change the last error.
    auto fail = [&](const char* what) {
        *why = Reason(what);
        CloseHandle(out);
        DeleteFileW(temp.c_str());
        return false;
    };
    static char chunk[65536];
    // With no old file nothing is copied and the new one consists of the writes alone.
    for (uint64_t at = 0; *old != noFile && at < oldSize;) {
        size_t n = 0;
        if (Fails("read") || !ReadAt(*old, chunk, static_cast<size_t>(std::min<uint64_t>(sizeof chunk, oldSize - at)), at, &n))
            return fail("cannot read the old file");
        if (n == 0) break;  // it became shorter since it was opened
        if (!WriteAll(out, chunk, n, at)) return fail("cannot write the temporary file");
        at += n;
    }
    // In order, so later writes win where they overlap: "abcdef" with "XY" at 2 and then "Z" at 3
    // becomes "abXZef".
    for (const auto& w : writes)
        if (!WriteAll(out, w.second.data(), w.second.size(), w.first)) return fail("cannot write the temporary file");
    if (Fails("sync") || !FlushFileBuffers(out)) return fail("cannot flush the temporary file");
    if (Fails("close") || !CloseHandle(out)) {
        *why = Reason("cannot close the temporary file");
        DeleteFileW(temp.c_str());
        return false;
    }
    // From here the caller's handle is gone even if the move fails; noFile tells it not to close
    // it again.
    if (*old != noFile) Close(*old);
    *old = noFile;
    // Write-through: the move is on disk when it returns, as the POSIX
    // service's flush of the folder makes it.
    if (Fails("rename") || !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        *why = Reason("cannot move the temporary file over it");
        DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace output
