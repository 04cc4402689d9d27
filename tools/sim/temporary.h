// A temporary root folder for a run of the game, under $TMPDIR (or /tmp),
// for the simulator and the fuzz harnesses.
#pragma once

#include <string>

// Makes a new folder whose name starts with prefix; "" when it cannot be made.
std::string MakeTemporaryRoot(const std::string& prefix);
// Removes the folder and its files: the game makes only plain files in a
// root folder. Does nothing for "".
void RemoveTemporaryRoot(const std::string& path);
