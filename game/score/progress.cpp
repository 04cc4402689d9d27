// The progress file: two decimal numbers as UTF-16LE text, "%d %d".
#include <bit>

#include "game/flow/variables.h"
#include "device/platform.h"
#include "score.h"

// The text goes to the file as the buffer holds it in memory.
static_assert(std::endian::native == std::endian::little, "the progress file is UTF-16 little-endian");

void SaveProgress(const WCHAR* path) {
    // OPEN_ALWAYS never truncates: a shorter text leaves the old tail in place.
    progressFile = CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, nullptr);
    swprintf(progressText, u"%d %d", saveStage, saveValue2);
    DWORD written = 0;
    // The text without its terminator; a file that could not be opened gets nothing.
    WriteFile(progressFile, progressText, static_cast<DWORD>(2 * wcslen(progressText)), &written, nullptr);
    CloseHandle(progressFile);
}

void LoadProgress(const WCHAR* path) {
    progressFile = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, nullptr);
    DWORD bytesRead = 0;
    // Only the bytes just read are scanned: a failed open or read leaves both
    // values as they were, and a zero after the last whole character ends the
    // text (an odd last byte is dropped). At most 100 of the 200 characters
    // are read, so the terminator always lands inside the buffer.
    if (ReadFile(progressFile, progressText, 200, &bytesRead, nullptr)) {
        progressText[bytesRead / 2] = 0;
        swscanf(progressText, u"%d %d", &savedStageCode, &savedValue2);
    }
    CloseHandle(progressFile);
}
