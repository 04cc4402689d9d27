// The device's root folder is the page's localStorage. The game's file
// functions work on a folder of the page's in-memory file system; the
// progress file is put there from storage at the start, and stored back
// (its exact bytes) whenever the game has changed it.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "browser.h"
#include "device/device.h"
#include "output/output.h"

namespace {

const std::string progressPath = std::string(browser::rootFolder) + "/dazED.dat";
std::string stored;      // the bytes storage holds
bool storedExists = false;
bool storageWorks = true;  // false once the page said it has none (it says so once)

// The whole file, or false when it does not exist.
bool ReadProgress(std::string* bytes) {
    std::FILE* f = std::fopen(progressPath.c_str(), "rb");
    if (!f) return false;
    bytes->clear();
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes->append(buf, n);
    std::fclose(f);
    return true;
}

}  // namespace

namespace browser {

void LoadStoredProgress() {
    // The in-memory file system starts with a mask that leaves new files
    // unreadable; files are made as on any host.
    umask(022);
    mkdir(rootFolder, 0700);
    device::SetRootFolder(rootFolder);
    // The page's console is where a failed save is told (the game goes on).
    device::SetFileFailureHook([](const std::string& message) { std::fprintf(stderr, "BrickPlay: %s\n", message.c_str()); });
    // All the stored bytes, however many: a longer file from elsewhere keeps
    // its tail, as on the device.
    std::vector<uint8_t> buffer(256);
    int n = brickplay_storage_read(buffer.data(), static_cast<int>(buffer.size()));
    if (n > static_cast<int>(buffer.size())) {
        buffer.resize(static_cast<size_t>(n));
        n = std::min(n, brickplay_storage_read(buffer.data(), n));
    }
    if (n == -2) storageWorks = false;
    if (n < 0) return;
    stored.assign(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(n));
    storedExists = true;
    output::Output file;
    if (!file.Open(progressPath, output::Output::Whole) || !file.Write(stored) || !file.Close())
        std::fprintf(stderr, "BrickPlay: cannot put the stored progress in place: %s\n", file.Error().c_str());
}

void StoreProgress() {
    if (!storageWorks) return;
    std::string now;
    if (!ReadProgress(&now) || (storedExists && now == stored)) return;
    if (!brickplay_storage_write(reinterpret_cast<const uint8_t*>(now.data()), static_cast<int>(now.size()))) {
        storageWorks = false;  // the game goes on without saves
        return;
    }
    stored = now;
    storedExists = true;
}

}  // namespace browser
