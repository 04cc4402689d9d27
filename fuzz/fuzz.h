// What the fuzz harnesses share: a root folder of their own for the
// progress file, removed when the harness ends.
#pragma once

#include <string>

// The folder, made on first use; the progress file is its only content.
const std::string& FuzzRoot();
// Stops the harness with a message when a checked rule does not hold, so
// libFuzzer (or the corpus replay) keeps the input that broke it.
[[noreturn]] void FuzzFail(const std::string& what);
#define FUZZ_CHECK(condition, what) \
    do {                            \
        if (!(condition)) FuzzFail(std::string(#condition) + ": " + (what)); \
    } while (0)
