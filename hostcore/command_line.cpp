/*
 * Walks the arguments with two positions: at_ stays on the current option while next_ moves past
 * any value taken.
 */
#include "command_line.h"

namespace hostcore {

CommandLine::CommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) args_.emplace_back(argv[i]);
}

bool CommandLine::Next() {
    if (next_ >= args_.size()) return false;
    at_ = next_++;
    const std::string& a = args_[at_];
    size_t eq = a.find('=');
    // "--a=b=c" splits into "--a" and "b=c"; "x=1" stays whole.
    joined_ = a.rfind("--", 0) == 0 && eq != std::string::npos;
    name_ = joined_ ? a.substr(0, eq) : a;
    joinedValue_ = joined_ ? a.substr(eq + 1) : std::string();
    return true;
}

bool CommandLine::Value(std::string* value) {
    if (joined_) {
        *value = joinedValue_;
        return true;
    }
    // Even an argument that starts with "--" is taken as the value.
    if (next_ >= args_.size()) return false;
    *value = args_[next_++];
    return true;
}

}  // namespace hostcore
