// The arguments are the system's bytes, taken as they come.
#include "arguments.h"

std::vector<std::string> Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }
