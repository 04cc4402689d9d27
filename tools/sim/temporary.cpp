/*
 * Makes a uniquely named folder and later deletes it, going one level deep.
 */
#include "temporary.h"

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

std::string MakeTemporaryRoot(const std::string& prefix) {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
    // mkdtemp writes the chosen name over the six X's, so pattern itself becomes the path.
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
    // Works only on an empty folder, so the entries go first.
    rmdir(path.c_str());
}
