#include "fuzz.h"

#include <stdlib.h>

#include <cstdio>

#include "sim/temporary.h"

namespace {

std::string root;

void RemoveRoot() { RemoveTemporaryRoot(root); }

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
