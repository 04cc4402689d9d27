#include "fuzz.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "sim/temporary.h"

namespace {

std::string root;

// The whole folder: the engine's harness keeps a root of its own in it for
// each of its runs.
void RemoveRoot() {
    std::error_code e;
    std::filesystem::remove_all(root, e);
}

}  // namespace

const std::string& FuzzRoot() {
    if (root.empty()) {
        root = MakeTemporaryRoot("brickplay-fuzz-");
        if (root.empty()) FuzzFail("cannot make a temporary folder");
        atexit(RemoveRoot);
    }
    return root;
}

void FuzzFail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::fflush(stderr);
    abort();
}
