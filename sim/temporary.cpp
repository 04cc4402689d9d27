#include "temporary.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The folder the signal handler removes; written before the handler is
// installed, so the handler only reads it.
char signalRoot[4096];
const int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The game's files in a root folder: the progress file, and the temporary
// file of a save that the signal cut short.
void RemoveFiles(const char* root) {
    int dir = open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
#if defined(SYS_getdents64) && !defined(__EMSCRIPTEN__)
    // Read with getdents64, not opendir (which allocates): only
    // async-signal-safe calls here.
    alignas(8) char buffer[4096];
    for (long n; (n = syscall(SYS_getdents64, dir, buffer, sizeof buffer)) > 0;) {
        for (long at = 0; at < n;) {
            // struct linux_dirent64: inode, offset, record length, type, name.
            unsigned short length;
            std::memcpy(&length, buffer + at + 16, sizeof length);
            const char* name = buffer + at + 19;
            if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) unlinkat(dir, name, 0);
            at += length;
        }
    }
#else
    // Where the folder cannot be read safely here, the file the game keeps.
    unlinkat(dir, "dazED.dat", 0);
#endif
    close(dir);
}

void RemoveOnSignal(int signal) {
    if (signalRoot[0]) {
        RemoveFiles(signalRoot);
        rmdir(signalRoot);
    }
    ::signal(signal, SIG_DFL);
    raise(signal);
}

}  // namespace

std::string MakeTemporaryRoot(const std::string& prefix) {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

void RemoveTemporaryRoot(const std::string& path) {
    if (path.empty()) return;
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") unlink((path + "/" + name).c_str());
        }
        closedir(d);
    }
    rmdir(path.c_str());
}

void RemoveTemporaryRootOnSignals(const std::string& path) {
    signalRoot[0] = 0;
    if (path.empty() || path.size() >= sizeof signalRoot) return;
    std::memcpy(signalRoot, path.c_str(), path.size() + 1);
    struct sigaction action {};
    action.sa_handler = RemoveOnSignal;
    sigemptyset(&action.sa_mask);
    for (int s : endingSignals) sigaddset(&action.sa_mask, s);
    // A signal the caller chose to ignore (nohup, a SIGPIPE ignored to get
    // EPIPE instead) stays ignored.
    for (int s : endingSignals) {
        struct sigaction old {};
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(s, &action, nullptr);
    }
}

void HoldClosedStandardStreams(bool closed[3]) {
    for (int fd = 0; fd < 3; ++fd) {
        closed[fd] = fcntl(fd, F_GETFD) < 0 && errno == EBADF;
        if (!closed[fd]) continue;
        int held = open("/dev/null", O_RDWR | O_CLOEXEC);
        if (held >= 0 && held != fd) close(held);  // a lower one was free after all
    }
}
