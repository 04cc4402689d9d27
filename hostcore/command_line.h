// A host's command line read one argument at a time, as every program of
// the game writes its options: "--name VALUE" or "--name=VALUE". Which
// options there are, and what each one says when it is wrong, stay with
// the program; only the reading is shared. Plain strings, so any host can
// include it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hostcore {

class CommandLine {
public:
    explicit CommandLine(std::vector<std::string> args) : args_(std::move(args)) {}
    // argv as main gets it; the program's own name is skipped.
    CommandLine(int argc, char** argv);

    // Moves on to the next argument; false when none is left.
    bool Next();
    // The argument as it was written, for an "unknown option" line.
    const std::string& Argument() const { return args_[at_]; }
    // The option: the argument up to its first '=' when it starts with
    // "--", else the whole argument.
    const std::string& Name() const { return name_; }
    // A value was joined to the name with '=' (an option that takes none refuses it).
    bool Joined() const { return joined_; }
    // The option's value: the joined one, else the next argument, which is
    // then used up. False, *value untouched, when there is neither.
    bool Value(std::string* value);

private:
    std::vector<std::string> args_;
    size_t next_ = 0, at_ = 0;
    std::string name_, joinedValue_;
    bool joined_ = false;
};

// --scale's value: one digit from 1 to 9.
constexpr bool ParseScale(std::string_view v, int* scale) {
    if (v.size() != 1 || v[0] < '1' || v[0] > '9') return false;
    *scale = v[0] - '0';
    return true;
}
constexpr const char* scaleError = "--scale needs a whole number from 1 to 9";

}  // namespace hostcore
