// The few calls the progress file's service (files.cpp) and the output
// service (output.cpp) need from the system; the build picks
// native_files_posix.cpp and output_posix.cpp, or the Windows
// native_files_windows.cpp and output_windows.cpp. The header is free of system headers:
// the game's own spellings of CreateFileW and its types (platform.h) would
// clash with the Windows ones in one file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace output {

using File = intptr_t;  // a system handle; noFile when there is none
constexpr File noFile = -1;

enum class Found { plain, missing, refused };

// The file name in folder, spelt as the system spells it.
std::string Join(const std::string& folder, const std::string& name);

// Opens the file at path (UTF-8) for reading, and for writing when write,
// only when it is a plain file: a link, a folder, a FIFO or a device in its
// place is refused with *why without waiting for a peer, and is never
// followed. missing: there is nothing at path.
Found OpenPlain(const std::string& path, bool write, File* file, uint64_t* size, std::string* why);
// Reads up to size bytes at offset; *got is 0 at the end.
bool ReadAt(File file, void* buffer, size_t size, uint64_t offset, size_t* got);
void Close(File file);

// Puts a new file in path's place: the first oldSize bytes of *old (noFile:
// none) with the writes laid over them in order. It is written beside path
// in folder, flushed, and put over path so that path holds the old bytes or
// the new ones, never a mixture. *old may be closed before the move (Windows
// moves nothing over an open file) and is then set to noFile. False with
// *why, path untouched.
using Writes = std::vector<std::pair<uint64_t, std::string>>;
bool Replace(const std::string& path, const std::string& folder, const std::string& name, File* old, uint64_t oldSize,
             const Writes& writes, std::string* why);

// The fault tests' hook (SetFileStepHook): false, with errno set, when it fails the step.
bool Step(const char* name, const std::string& path = std::string());

// ---- the output service's (output.cpp); an output is a C runtime descriptor

// Standard output is there to be written (a descriptor 1 is open), false with errno.
bool StandardOutputOpen();
// "the system's reason" for error (an errno) met in folder.
std::string ErrorText(int error, const std::string& folder);
// Writes some of size bytes; the count, 0 when nothing could be, or -1 with errno.
long WriteSome(int fd, const char* data, size_t size);
// Cuts the file to size bytes and writes on from there.
bool Cut(int fd, int64_t size);
// Asks the disk to keep what was written (false with errno).
bool Sync(int fd);
// A checked close (false with errno); DropOutput closes without a word.
bool CloseOutput(int fd);
void DropOutput(int fd);
// What is at path when it is not a plain file or nothing; empty when it may be replaced.
std::string TargetProblem(const std::string& path);
// Moves the temporary file over path; false with the system's reason in *why.
bool MoveOver(const std::string& temp, const std::string& path, const std::string& folder, std::string* why);
// Puts the folder's new names on disk (false with errno); a no-op where a move is enough.
bool SyncFolder(const std::string& folder);
void Remove(const std::string& path);

}  // namespace output
