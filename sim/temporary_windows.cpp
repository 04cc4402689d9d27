// The temporary root folder on Windows: under the user's temporary folder,
// made new (a name already taken is never reused).
#include <fcntl.h>
#include <io.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <system_error>

#include "temporary.h"

namespace fs = std::filesystem;

namespace {
// Paths are UTF-8 here, as everywhere in the program; a narrow path would
// be taken in the system's code page, which cannot hold every name.
fs::path PathOf(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }
std::string TextOf(const fs::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
}  // namespace

std::string MakeTemporaryRoot(const std::string& prefix) {
    std::error_code e;
    fs::path base = fs::temp_directory_path(e);
    if (e) return std::string();
    std::random_device device;
    std::mt19937 pick(device());
    const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 8; ++i) name += letters[pick() % (sizeof letters - 1)];
        if (fs::create_directory(base / name, e)) return TextOf(base / name);
        if (e) return std::string();
    }
    return std::string();
}

void RemoveTemporaryRoot(const std::string& path) {
    if (path.empty()) return;
    std::error_code e;
    for (const auto& entry : fs::directory_iterator(PathOf(path), e))
        if (!entry.is_directory(e)) fs::remove(entry.path(), e);
    fs::remove(PathOf(path), e);
}

namespace {
std::string signalRoot;
void RemoveOnSignal(int signal) {
    RemoveTemporaryRoot(signalRoot);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
}  // namespace

// Windows runs a console's Ctrl-C handler on a thread of its own, so the
// folder can be removed there as it would be at the end of the run.
void RemoveTemporaryRootOnSignals(const std::string& path) {
    signalRoot = path;
    if (path.empty()) return;
    std::signal(SIGINT, RemoveOnSignal);
    std::signal(SIGTERM, RemoveOnSignal);
}

void HoldClosedStandardStreams(bool closed[3]) {
    for (int fd = 0; fd < 3; ++fd) {
        closed[fd] = _get_osfhandle(fd) < 0;
        if (!closed[fd]) continue;
        int held = _open("NUL", _O_RDWR);
        if (held >= 0 && held != fd) _close(held);
    }
}
