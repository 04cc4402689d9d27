// One running copy per user session, and the folder of the progress file.
#include <windows.h>
#include <shlobj.h>

#include "win32.h"

namespace windows {
namespace {

HANDLE mutex = nullptr;

}  // namespace

bool OtherCopyRuns() {
    if (mutex) return false;
    // Held until the process ends; the system lets it go even after a crash.
    mutex = CreateMutexW(nullptr, FALSE, L"Local\\BrickPlay.Running");
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        mutex = nullptr;
        return true;
    }
    return false;
}

bool RaiseOtherCopy() {
    // The first copy holds the mutex a moment before its window stands.
    for (int attempt = 0; attempt < 40; ++attempt) {
        HWND other = FindWindowW(L"BrickPlay", nullptr);
        if (other) {
            if (IsIconic(other)) ShowWindow(other, SW_RESTORE);
            // On top of the others, and active, as far as the system lets
            // another program ask.
            SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
            SetForegroundWindow(other);
            return true;
        }
        Sleep(50);
    }
    return false;
}

std::string ProgressFolder(std::string* why) {
    PWSTR appData = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &appData) != S_OK || !appData) {
        if (appData) CoTaskMemFree(appData);
        *why = "the system names no application data folder (%APPDATA%)";
        return std::string();
    }
    std::string folder = Utf8(appData) + "\\BrickPlay";
    CoTaskMemFree(appData);
    return folder;
}

bool MakeFolders(const std::string& path) {
    std::wstring w = Wide(path);
    if (w.empty()) return false;
    for (size_t i = 1; i <= w.size(); ++i) {
        if (i < w.size() && w[i] != L'\\' && w[i] != L'/') continue;
        std::wstring part = w.substr(0, i);
        if (part.size() == 2 && part[1] == L':') continue;  // a drive
        CreateDirectoryW(part.c_str(), nullptr);
    }
    DWORD a = GetFileAttributesW(w.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace windows
