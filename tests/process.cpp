// A fresh process and a temporary folder: all the blitter's tables need of
// the fixtures, so they also build alone for targets without the simulator.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "game/flow/variables.h"
#include "graphics/surfaces.h"
#include "device/device.h"
#include "support.h"

namespace {

// Every folder a test made goes when its process ends, with the files a
// test named after it beside it (NAME.err, NAME.sim), so runs of the suite
// leave nothing behind in the temporary folder.
std::vector<std::string> made;

void RemoveMade() {
    std::error_code e;
    for (const std::string& folder : made) {
        std::filesystem::remove_all(folder, e);
        for (const char* beside : {".err", ".sim"}) std::filesystem::remove(folder + beside, e);
    }
}

}  // namespace

std::string TempFolder() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/brickplay-test-XXXXXX";
    if (!mkdtemp(pattern.data())) return "/tmp";
    if (made.empty()) atexit(RemoveMade);
    made.push_back(pattern);
    return pattern;
}

std::string FreshProcess() {
    headless::Reset();
    ResetGameVariables();
    std::string root = TempFolder();
    device::SetRootFolder(root);
    LoadImages();
    return root;
}
