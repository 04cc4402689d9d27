// The few calls the Windows file service needs from the system, behind a
// header free of <windows.h>: the game's own spellings of CreateFileW and
// its types (platform.h) would clash with the system's in one file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace native {

using File = intptr_t;  // a system handle; noFile when there is none
constexpr File noFile = -1;

enum class Found { plain, missing, refused };

// Opens the file at path (UTF-8) for reading, and for writing when write,
// only when it is a plain file: a link (reparse point), a folder or a
// device in its place is refused with *why, and is never followed.
Found OpenPlain(const std::string& path, bool write, File* file, uint64_t* size, std::string* why);
// Reads up to size bytes at offset; *got is 0 at the end.
bool ReadAt(File file, void* buffer, size_t size, uint64_t offset, size_t* got);
void Close(File file);

// Puts a new file in path's place: the first oldSize bytes of *old (noFile:
// none) with the writes laid over them in order. It is written beside path
// in folder, flushed, and moved over path with write-through, so path holds
// the old bytes or the new ones, never a mixture. *old is closed before the
// move (Windows moves nothing over an open file) and set to noFile. False
// with *why, path untouched.
using Writes = std::vector<std::pair<uint64_t, std::string>>;
bool Replace(const std::string& path, const std::string& folder, const std::string& name, File* old, uint64_t oldSize,
             const Writes& writes, std::string* why);

// The fault tests' hook (host::SetFileStepHook): false when it fails the step.
bool Step(const char* name);

}  // namespace native
