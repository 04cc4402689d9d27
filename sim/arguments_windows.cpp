// On Windows the narrow arguments are in the system's code page, which
// turns names it cannot hold into others (Ω into O): the wide command line
// has them all.
#include <windows.h>
#include <shellapi.h>

#include "arguments.h"

std::vector<std::string> Arguments(int, char**) {
    std::vector<std::string> out;
    int n = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!wide) return out;
    for (int i = 0; i < n; ++i) {
        int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<size_t>(size > 0 ? size : 1), '\0');
        if (size > 0) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), size, nullptr, nullptr);
        text.pop_back();
        out.push_back(text);
    }
    LocalFree(wide);
    return out;
}
