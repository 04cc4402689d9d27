// The output service's opening and system calls on Windows (its rules are
// output.cpp's): a plain file only, never through a link, a
// new name beside the target made exclusively, through the C runtime's
// descriptors and std::filesystem, whose rename replaces a file already
// there. It keeps the fault hook its steps share with the progress file's
// service.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "native_files.h"
#include "output.h"

namespace fs = std::filesystem;

namespace {

output::FileStepHook stepHook = nullptr;
std::string stepPath;

fs::path PathOf(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// Whether the last part of a path is one of the names Windows keeps for its
// devices in every folder (NUL, CON, COM1, aux.txt, LPT1.json, CONIN$ ...):
// the file system would report nothing there, and the write would go to
// the device.
bool DeviceName(const std::string& path) {
    size_t slash = path.find_last_of("/\\:");
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    name = name.substr(0, name.find('.'));  // the device's name with any extension
    while (!name.empty() && name.back() == ' ') name.pop_back();
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL" || name == "CONIN$" || name == "CONOUT$")
        return true;
    if (name.rfind("COM", 0) != 0 && name.rfind("LPT", 0) != 0) return false;
    const std::string number = name.substr(3);
    // A digit, or the superscript one, two or three.
    return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\xC2\xB9" ||
           number == "\xC2\xB2" || number == "\xC2\xB3";
}

// What is at the target when it is not a plain file or nothing; empty when it may be written.
std::string KindOf(const std::string& path) {
    if (DeviceName(path)) return "is a device, not a plain file";
    std::error_code e;
    fs::file_status st = fs::symlink_status(PathOf(path), e);
    if (st.type() == fs::file_type::not_found || st.type() == fs::file_type::regular) return "";
    if (e) return e.message();
    if (st.type() == fs::file_type::symlink) return "is a symbolic link, which is never followed";
    if (st.type() == fs::file_type::directory) return "is a folder, not a plain file";
    return "is not a plain file";
}

int MakeTemporary(const std::string& folder, const std::string& name, std::string* temp) {
    static uint64_t counter = 0;
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        uint64_t v = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) +
                     0x9E3779B97F4A7C15ULL * ++counter;
        std::string suffix;
        for (int i = 0; i < 6; ++i, v /= 36) suffix += letters[v % 36];
        *temp = folder + "/." + name + "." + suffix;
        int fd = _wopen(PathOf(*temp).wstring().c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                        _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

namespace output {
bool Step(const char* name, const std::string& path) {
    stepPath = path;
    return !stepHook || stepHook(name) == 0;
}
const std::string& FileStepPath() { return stepPath; }
}  // namespace output

namespace output {

void SetFileStepHook(FileStepHook hook) { stepHook = hook; }

bool Output::Open(const std::string& path, Kind kind, unsigned) {
    if (Begin(path, kind)) return !Failed();
    folder_ = FolderOf(path);
    std::string kindError = KindOf(path);
    if (!kindError.empty()) return error_ = kindError, false;
    if (!output::Step("create")) return errno = EIO, Fail("cannot create a temporary file");
    size_t slash = path.find_last_of("/\\");
    fd_ = MakeTemporary(folder_, slash == std::string::npos ? path : path.substr(slash + 1), &temp_);
    if (fd_ < 0) return temp_.clear(), Fail("cannot create a temporary file");
    if (kind_ == Stream) {
        // Windows moves no file that is open: the new, empty file is closed,
        // moved into place and opened again there, once it is the plain file.
        _close(fd_);
        fd_ = -1;
        std::error_code e;
        if (!output::Step("rename")) e = std::make_error_code(std::errc::io_error);
        else fs::rename(PathOf(temp_), PathOf(path), e);
        if (e) {
            error_ = "cannot put the new file in place (" + e.message() + ")";
            Abandon();
            return false;
        }
        temp_.clear();
        kindError = KindOf(path);
        if (!kindError.empty()) return error_ = kindError, false;
        fd_ = _wopen(PathOf(path).wstring().c_str(), _O_WRONLY | _O_APPEND | _O_BINARY | _O_NOINHERIT);
        if (fd_ < 0) return Fail("cannot open the new file");
    }
    return true;
}


std::string OutputProblem(const std::string& path) {
    if (path == "-") {
        struct _stat64 st;
        return _fstat64(1, &st) == 0 ? "" : std::string("standard output: ") + std::strerror(errno);
    }
    std::string kindError = KindOf(path);
    if (!kindError.empty()) return kindError;
    std::error_code e;
    std::string folder = FolderOf(path);
    if (!fs::is_directory(PathOf(folder), e)) return "no folder " + folder;
    std::string probe;
    int fd = MakeTemporary(folder, "brickplay-probe", &probe);
    if (fd < 0) return std::string("cannot be written (") + std::strerror(errno) + ")";
    _close(fd);
    _wunlink(PathOf(probe).wstring().c_str());
    return "";
}

FileIdentity IdentityOf(const std::string& path) {
    FileIdentity id;
    if (path == "-") {
        id.known = true;
        id.name = "<standard output>";
        return id;
    }
    std::error_code e;
    fs::path full = fs::weakly_canonical(fs::absolute(PathOf(path), e), e);
    if (e) return id;
    id.known = true;
    std::u8string u8 = full.u8string();
    std::string text(u8.begin(), u8.end());
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    id.name = text;
    return id;
}

}  // namespace output

namespace output {

bool StandardOutputOpen() {
    struct _stat64 st;
    return _fstat64(1, &st) == 0;
}

std::string ErrorText(int error, const std::string&) { return std::strerror(error); }

long WriteSome(int fd, const char* data, size_t size) {
    if (!Step("write")) return errno = ENOSPC, -1;
    return _write(fd, data, static_cast<unsigned>(std::min<size_t>(size, 1u << 30)));
}

bool Cut(int fd, int64_t size) { return _chsize_s(fd, size) == 0 && _lseeki64(fd, size, SEEK_SET) >= 0; }

bool Sync(int fd) { return Step("sync") && _commit(fd) == 0; }

bool CloseOutput(int fd) { return Step("close") && _close(fd) == 0; }

void DropOutput(int fd) { _close(fd); }

std::string TargetProblem(const std::string& path) { return KindOf(path); }

bool MoveOver(const std::string& temp, const std::string& path, const std::string&, std::string* why) {
    std::error_code e;
    if (!Step("rename")) e = std::make_error_code(std::errc::io_error);
    else fs::rename(PathOf(temp), PathOf(path), e);
    if (e) *why = e.message();
    return !e;
}

// MoveOver's rename is all Windows offers here.
bool SyncFolder(const std::string&) { return true; }

void Remove(const std::string& path) { _wunlink(PathOf(path).wstring().c_str()); }

}  // namespace output
