#include "fuzz.h"

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

namespace {

std::string root;

void RemoveRoot() {
    if (root.empty()) return;
    if (DIR* d = opendir(root.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") unlink((root + "/" + name).c_str());
        }
        closedir(d);
    }
    rmdir(root.c_str());
}

}  // namespace

const std::string& FuzzRoot() {
    if (root.empty()) {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/brickplay-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) FuzzFail("cannot make a temporary folder");
        root = pattern;
        atexit(RemoveRoot);
    }
    return root;
}

void FuzzFail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::fflush(stderr);
    abort();
}
