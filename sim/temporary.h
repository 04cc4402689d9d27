// A temporary root folder for a run of the game, under $TMPDIR (or /tmp),
// for the simulator and the fuzz harnesses, and what the simulator's
// process needs of the system around it.
#pragma once

#include <string>

// Makes a new folder whose name starts with prefix; "" when it cannot be made.
std::string MakeTemporaryRoot(const std::string& prefix);
// Removes the folder and its files: the game makes only plain files in a
// root folder. Does nothing for "".
void RemoveTemporaryRoot(const std::string& path);
// Removes the folder also when SIGINT, SIGTERM, SIGHUP or SIGPIPE ends the
// process, which then dies of that signal as it would have (so the shell
// sees 130, 143 ...). One folder at a time; "" forgets it.
void RemoveTemporaryRootOnSignals(const std::string& path);
// Which of standard input, output and error the caller left closed
// (closed[0..2]). Each is held open on the null device meanwhile, so no file
// the run opens takes its number and receives what was meant for standard output.
void HoldClosedStandardStreams(bool closed[3]);
