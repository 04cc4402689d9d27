// The process's command line and standard streams on Windows.
#include <windows.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <cstdio>

#include "win32.h"

namespace windows {
namespace {

// A program of the Windows subsystem has no console of its own: its output
// goes where it was sent (a file, a pipe), or else to the console of the
// command prompt that started it.
HANDLE Stream(bool error) {
    static bool attached = false;
    HANDLE h = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (h && h != INVALID_HANDLE_VALUE) return h;
    if (!attached) {
        attached = true;
        AttachConsole(ATTACH_PARENT_PROCESS);
    }
    h = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    return h && h != INVALID_HANDLE_VALUE ? h : nullptr;
}

std::wstring Wide(const std::string& utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

}  // namespace

std::string Utf8(const wchar_t* text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.pop_back();
    return out;
}

std::vector<std::string> Arguments() {
    std::vector<std::string> out;
    int n = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!argv) return out;
    for (int i = 1; i < n; ++i) out.push_back(Utf8(argv[i]));
    LocalFree(argv);
    return out;
}

void Write(bool error, const std::string& text) {
    HANDLE h = Stream(error);
    if (!h) return;
    DWORD mode, written;
    if (GetConsoleMode(h, &mode)) {
        std::wstring w = Wide(text);
        WriteConsoleW(h, w.data(), static_cast<DWORD>(w.size()), &written, nullptr);
    } else {
        WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}

void PreciseTimers() {
    // The system's timers tick every 15.6 ms unless asked otherwise, which
    // would make every wait for the next frame that long.
    timeBeginPeriod(1);
}

}  // namespace windows
