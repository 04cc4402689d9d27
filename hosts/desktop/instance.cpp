// One running copy per user. The copy that runs holds an flock on a file in
// the user's runtime folder (released by the kernel when the process ends,
// so a crashed copy leaves nothing that blocks) and listens on a datagram
// socket beside it, which a second copy uses to ask for the window to be raised.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "device/backend.h"
#include "desktop.h"

namespace {

int lockFd = -1;
int socketFd = -1;
std::string socketPath;
bool warned = false;

void Warn(const std::string& what) {
    if (warned) return;
    warned = true;
    std::fprintf(stderr, "brickplay: %s; a second copy will not be noticed\n", what.c_str());
}

// $XDG_RUNTIME_DIR, or a private folder brickplay-UID in $TMPDIR (or /tmp)
// that must be ours and closed to others; empty when neither can be had.
std::string RuntimeFolder() {
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (run && run[0] == '/' && stat(run, &st) == 0 && S_ISDIR(st.st_mode)) return run;
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/brickplay-" + std::to_string(getuid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077)) {
        Warn(dir + " is not a private folder of this user");
        return std::string();
    }
    return dir;
}

bool SocketAddress(const std::string& path, sockaddr_un* address) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof address->sun_path) return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// This copy is the one that runs: the raise requests come in here.
void Listen() {
    sockaddr_un address;
    if (!SocketAddress(socketPath, &address)) return;
    socketFd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socketFd < 0) return;
    unlink(socketPath.c_str());  // left by a copy that ended without cleaning up; we hold the lock
    if (bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(socketFd);
        socketFd = -1;
    }
}

}  // namespace

namespace desktop {

bool OtherCopyRuns() {
    if (lockFd >= 0) return false;
    std::string dir = RuntimeFolder();
    if (dir.empty()) return false;
    std::string lockPath = dir + "/brickplay.lock";
    socketPath = dir + "/brickplay.sock";
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Warn("cannot open " + lockPath + " (" + std::strerror(errno) + ")");
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        close(fd);
        if (e == EWOULDBLOCK) return true;
        Warn("cannot lock " + lockPath + " (" + std::strerror(e) + ")");
        return false;
    }
    lockFd = fd;
    Listen();
    return false;
}

void SendRaiseRequest() {
    sockaddr_un address;
    if (socketPath.empty() || !SocketAddress(socketPath, &address)) return;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // Nothing to do when the running copy has not opened its socket yet.
    sendto(fd, "raise", 5, 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
    close(fd);
}

bool TakeRaiseRequest() {
    if (socketFd < 0) return false;
    bool raise = false;
    char buffer[16];
    while (recv(socketFd, buffer, sizeof buffer, 0) >= 0) raise = true;
    return raise;
}

void ReleaseInstance() {
    if (socketFd >= 0) {
        close(socketFd);
        unlink(socketPath.c_str());
        socketFd = -1;
    }
    if (lockFd >= 0) {
        close(lockFd);
        lockFd = -1;
    }
}

}  // namespace desktop

namespace device {

// Windows of another process are known only through the lock: a handle
// that is no window of this process, so SetForegroundWindow comes back here.
HWND FindOtherInstance(LPCWSTR, LPCWSTR) {
    return desktop::OtherCopyRuns() ? reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FFF0000)) : nullptr;
}

void RaiseOtherInstance(HWND) { desktop::SendRaiseRequest(); }

}  // namespace device
