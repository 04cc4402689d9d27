// The output service's opening and system calls on POSIX systems (the
// rest is output.cpp), and the fault hook its steps share with the progress
// file's service.
#include "output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "native_files.h"

namespace {

output::FileStepHook stepHook = nullptr;
std::string stepPath;  // what the step in the hook acts on

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What is at the target when it is not a plain file; empty for a plain file.
const char* KindOf(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISLNK(mode)) return "is a symbolic link, which is never followed";
    if (S_ISDIR(mode)) return "is a folder, not a plain file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a plain file";
    if (S_ISFIFO(mode)) return "is a FIFO, not a plain file";
    return "is not a plain file";
}

// A missing name in a folder that exists: the folder's file system (/proc,
// /sys) makes no files, which ENOENT alone does not say.
std::string Why(int error, const std::string& folder) {
    struct stat st;
    if (error == ENOENT && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return "its folder's file system makes no new files";
    return std::strerror(error);
}

// A new file beside the target, never an old one and never through a link.
int MakeTemporary(const std::string& folder, const std::string& name, std::string* temp) {
    static uint64_t counter = 0;
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        uint64_t v = (static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(getpid()) << 32)) + 0x9E3779B97F4A7C15ULL * ++counter;
        std::string suffix;
        for (int i = 0; i < 6; ++i, v /= 62) suffix += letters[v % 62];
        *temp = folder + "/." + name + "." + suffix;
        if (!output::Step("create", *temp)) return -1;
        int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

namespace output {
const std::string& FileStepPath() { return stepPath; }

bool Step(const char* name, const std::string& path) {
    stepPath = path;
    int e = stepHook ? stepHook(name) : 0;
    if (e != 0) errno = e;
    return e == 0;
}
}  // namespace output

namespace output {

void SetFileStepHook(FileStepHook hook) { stepHook = hook; }

bool Output::Open(const std::string& path, Kind kind, unsigned mode) {
    if (Begin(path, kind)) return !Failed();
    folder_ = FolderOf(path);
    struct stat st;
    if (!Step("check", path)) return Fail("cannot look at it");
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return error_ = KindOf(st.st_mode), false;
        mode = st.st_mode & 07777u;
    } else if (errno == ENOENT) {
        mode_t mask = umask(0);
        umask(mask);
        mode &= ~static_cast<unsigned>(mask);
    } else {
        return Fail("cannot look at it");
    }
    fd_ = MakeTemporary(folder_, NameOf(path), &temp_);
    if (fd_ < 0) return temp_.clear(), Fail("cannot create a temporary file");
    if (fchmod(fd_, static_cast<mode_t>(mode)) != 0) {
        Fail("cannot set the temporary file's permissions");
        Abandon();
        return false;
    }
    if (kind_ == Stream) {
        // In place at once, so that what is flushed survives the program.
        if (!Step("check", path)) {
            Fail("cannot look at it");
            Abandon();
            return false;
        }
        if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            error_ = KindOf(st.st_mode);
            Abandon();
            return false;
        }
        if (!Step("rename", path) || rename(temp_.c_str(), path.c_str()) != 0) {
            Fail("cannot put the new file in place");
            Abandon();
            return false;
        }
        temp_.clear();
    }
    return true;
}


std::string OutputProblem(const std::string& path) {
    struct stat st;
    if (path == "-") return fstat(1, &st) == 0 ? "" : std::string("standard output: ") + std::strerror(errno);
    std::string folder = FolderOf(path);
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return KindOf(st.st_mode);
        // A file kept read-only says it is not to be replaced.
        if (access(path.c_str(), W_OK) != 0) return std::string("cannot be written (") + std::strerror(errno) + ")";
    } else if (errno != ENOENT) {
        return std::strerror(errno);
    }
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "no folder " + folder;
    // Whether files can be made there, found the only sure way: by making
    // one (permission bits say nothing for root or a read-only mount).
    std::string probe;
    int fd = MakeTemporary(folder, "brickplay-probe", &probe);
    if (fd < 0) return "cannot be written (" + Why(errno, folder) + ")";
    close(fd);
    unlink(probe.c_str());
    return "";
}

FileIdentity IdentityOf(const std::string& path) {
    FileIdentity id;
    struct stat st;
    if (path == "-" ? fstat(1, &st) == 0 : stat(path.c_str(), &st) == 0) {
        id.known = true;
        id.device = st.st_dev;
        id.inode = st.st_ino;
    } else if (path != "-" && stat(FolderOf(path).c_str(), &st) == 0) {
        id.known = true;
        id.device = st.st_dev;
        id.inode = st.st_ino;
        id.name = NameOf(path);
    }
    return id;
}

}  // namespace output

namespace output {

bool StandardOutputOpen() {
    struct stat st;
    return fstat(1, &st) == 0;
}

std::string ErrorText(int error, const std::string& folder) { return Why(error, folder); }

long WriteSome(int fd, const char* data, size_t size) {
    if (!Step("write")) return -1;
    for (;;) {
        ssize_t n = write(fd, data, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

bool Cut(int fd, int64_t size) {
    return ftruncate(fd, static_cast<off_t>(size)) == 0 && lseek(fd, static_cast<off_t>(size), SEEK_SET) >= 0;
}

bool Sync(int fd) { return Step("sync") && fsync(fd) == 0; }

bool CloseOutput(int fd) { return Step("close") && close(fd) == 0; }

void DropOutput(int fd) { close(fd); }

std::string TargetProblem(const std::string& path) {
    struct stat st;
    if (!Step("check", path)) return std::string("cannot look at it (") + std::strerror(errno) + ")";
    return lstat(path.c_str(), &st) == 0 ? KindOf(st.st_mode) : "";
}

bool MoveOver(const std::string& temp, const std::string& path, const std::string& folder, std::string* why) {
    if (Step("rename", path) && rename(temp.c_str(), path.c_str()) == 0) return true;
    *why = Why(errno, folder);
    return false;
}

bool SyncFolder(const std::string& folder) {
    int dir = Step("syncdir", folder) ? open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    bool synced = dir >= 0 && fsync(dir) == 0;
    int error = errno;
    if (dir >= 0) close(dir);
    errno = error;
    return synced;
}

void Remove(const std::string& path) { unlink(path.c_str()); }

}  // namespace output
