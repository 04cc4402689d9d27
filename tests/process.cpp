// A fresh process and a temporary folder: all the blitter's tables need of
// the fixtures, so they also build alone for targets without the simulator.
#include <stdlib.h>

#include <string>

#include "game/flow/variables.h"
#include "graphics/surfaces.h"
#include "device/device.h"
#include "support.h"

std::string TempFolder() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/brickplay-test-XXXXXX";
    if (!mkdtemp(pattern.data())) return "/tmp";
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
