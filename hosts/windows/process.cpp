// The process's command line and standard streams on Windows.
#include <windows.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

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

}  // namespace

std::wstring Wide(const std::string& utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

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

namespace {

// One argument as CommandLineToArgvW reads it back: quoted, with the
// backslashes before a quote (and before the closing quote) doubled.
std::wstring Quoted(const std::wstring& a) {
    std::wstring out = L"\"";
    size_t slashes = 0;
    for (wchar_t c : a) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, L'\\');
    return out + L"\"";
}

}  // namespace

int RunBeside(const std::string& program, const std::vector<std::string>& args, std::string* why) {
    // This program's own folder, never the PATH or the current folder.
    std::wstring self(32768, L'\0');
    DWORD n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (n == 0 || n >= self.size()) return *why = "cannot find its own folder", -1;
    self.resize(n);
    std::wstring path = self.substr(0, self.find_last_of(L"\\/") + 1) + Wide(program);
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return *why = program + " is not in " + Utf8(self.substr(0, self.find_last_of(L"\\/")).c_str()), -1;
    std::wstring line = Quoted(path);
    for (const std::string& a : args) line += L" " + Quoted(Wide(a));
    STARTUPINFOW start{};
    start.cb = sizeof start;
    // The child writes where this program would: its streams, when it has them.
    HANDLE out = Stream(false), err = Stream(true);
    BOOL inherit = FALSE;
    if (out && err) {
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        start.hStdOutput = out;
        start.hStdError = err;
        inherit = TRUE;
    }
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, inherit, 0, nullptr, nullptr, &start, &child))
        return *why = "cannot start " + Utf8(path.c_str()) + " (error " + std::to_string(GetLastError()) + ")", -1;
    CloseHandle(child.hThread);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hProcess);
    return static_cast<int>(code);
}

void PreciseTimers() {
    // The system's timers tick every 15.6 ms unless asked otherwise, which
    // would make every wait for the next frame that long.
    timeBeginPeriod(1);
}

}  // namespace windows
