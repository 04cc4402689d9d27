// The program's arguments as UTF-8, whatever the system gives.
#pragma once

#include <string>
#include <vector>

// Every argument, the program's name first.
std::vector<std::string> Arguments(int argc, char** argv);
