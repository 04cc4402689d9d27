// The trace's numbers as text, the same bytes on every host (native,
// WebAssembly, Windows, arm64).
#pragma once

#include <cstdint>

// Room for any double WriteDouble writes (at most 24 characters) and more.
constexpr int doubleTextSize = 32;

// The shortest decimal that reads back as exactly v (of those, the closest
// to v, an even last digit on a tie), in plain notation unless scientific is
// shorter ("340", "0.1", "1e+06", "1.23e-05", "-0"); an integer in plain
// notation is its exact value ("123456789012345683968"). This is what
// std::to_chars(first, last, v) gives. Writes no terminating NUL; returns
// the end of the text.
char* WriteDouble(char* out, double v);

// v as 16 lowercase hexadecimal digits; returns the end.
char* WriteHex64(char* out, uint64_t v);
