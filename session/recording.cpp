#include "recording.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace session {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes after the progress comment: "none", or two hex digits each.
bool ParseProgress(const std::string& rest, Recording* out) {
    std::istringstream words(rest);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.size() == 1 && w[0] == "none") {
        out->progressExists = false;
        out->progressBytes.clear();
        return true;
    }
    // The game reads at most 200 bytes; a recording notes no more.
    if (w.size() > 200) return false;
    std::string bytes;
    for (const std::string& b : w) {
        if (b.size() != 2 || HexDigit(b[0]) < 0 || HexDigit(b[1]) < 0) return false;
        bytes += static_cast<char>(HexDigit(b[0]) * 16 + HexDigit(b[1]));
    }
    out->progressExists = true;
    out->progressBytes = bytes;
    return true;
}

// The words after the device-speed comment, as the writer puts them: "off
// (...)" or "frames at least N ms apart". Anything else is a comment like
// any other, and the speed counts as not noted.
bool ParseDeviceSpeed(std::string_view rest, uint32_t* ms) {
    std::istringstream words{std::string(rest)};
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (!w.empty() && w[0] == "off") return *ms = 0, true;
    if (w.size() != 6 || w[0] != "frames" || w[1] != "at" || w[2] != "least" || w[4] != "ms" || w[5] != "apart")
        return false;
    const std::string& n = w[3];
    if (n.empty() || n.size() > 4 || n[0] == '0' || n.find_first_not_of("0123456789") != std::string::npos) return false;
    *ms = static_cast<uint32_t>(std::stoul(n));
    return *ms <= 1000;
}

}  // namespace

bool ParseRecording(const std::string& text, const std::string& name, Recording* out, std::string* error) {
    std::string shown = Printable(name);
    if (text.size() > maxReplayBytes) {
        *error = shown + ": the recording is " + std::to_string(text.size()) + " bytes, more than the " +
                 std::to_string(maxReplayBytes) + " a replay takes";
        return false;
    }
    Recording r;
    r.name = name;
    if (!ParseScript(text, name, &r.script, error, &r.notice)) {
        // A session cut short (a crash, a copy that stopped) ends in the middle
        // of its last line, which then reads as a bad command.
        size_t lines = 0;
        const bool ended = ForEachLine(text, [&](std::string_view) { ++lines; });
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on
        // the literal + std::string&& that would read as one expression.
        std::string last = ":";
        last += std::to_string(lines);
        last += ':';
        if (!ended && error->rfind(shown + last, 0) == 0)
            *error = shown + last + " the recording is cut short in the middle of this line (truncated)";
        return false;
    }
    // The progress comment, wherever it is among the opening comments, on
    // lines ended the way the script reader ends them.
    int number = 0;
    bool found = false, good = true;
    ForEachLine(text, [&](std::string_view line) {
        ++number;
        if (!r.deviceSpeedNoted && line.rfind(deviceSpeedComment, 0) == 0)
            r.deviceSpeedNoted = ParseDeviceSpeed(line.substr(std::strlen(deviceSpeedComment)), &r.deviceFrameMs);
        if (found || line.rfind(progressComment, 0) != 0) return;
        found = true;
        good = ParseProgress(std::string(line.substr(std::strlen(progressComment))), &r);
        if (!good)
            *error = shown + ":" + std::to_string(number) +
                     ": the progress file's bytes must be 'none' or up to 200 pairs of hex digits";
    });
    if (!good) return false;
    for (const ScriptCommand& c : r.script) {
        if (c.kind != ScriptCommand::Frames) continue;
        r.frames += c.frames;
        if (r.frames > maxReplayFrames) {
            *error = shown + ":" + std::to_string(c.line) + ": the recording runs more than the " +
                     std::to_string(maxReplayFrames) + " frames a replay takes";
            return false;
        }
    }
    if (r.frames == 0) {
        *error = shown + ": the recording runs no frames";
        return false;
    }
    *out = std::move(r);
    return true;
}

bool ReadRecording(const std::string& path, Recording* out, std::string* error) {
    std::string shown = Printable(path);
    // The path is UTF-8 on every host; on Windows the narrow calls would
    // take it in the system's code page, which cannot name every file.
    const std::filesystem::path where(std::u8string(path.begin(), path.end()));
#ifdef _WIN32
    struct _stat64 st;
    if (_wstat64(where.c_str(), &st) != 0) return *error = shown + ": " + std::strerror(errno), false;
    const bool folder = (st.st_mode & _S_IFMT) == _S_IFDIR, plain = (st.st_mode & _S_IFMT) == _S_IFREG;
#else
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return *error = shown + ": " + std::strerror(errno), false;
    const bool folder = S_ISDIR(st.st_mode), plain = S_ISREG(st.st_mode);
#endif
    if (folder) return *error = shown + ": is a folder", false;
    if (plain && static_cast<uint64_t>(st.st_size) > maxReplayBytes) {
        *error = shown + ": the recording is " + std::to_string(st.st_size) + " bytes, more than the " +
                 std::to_string(maxReplayBytes) + " a replay takes";
        return false;
    }
    std::ifstream file(where, std::ios::binary);
    if (!file) return *error = shown + ": cannot be read", false;
    // A FIFO or a device has no size to check: read one byte past the cap.
    std::string text(maxReplayBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(file.gcount()));
    if (file.bad()) return *error = shown + ": cannot be read", false;
    return ParseRecording(text, path, out, error);
}

}  // namespace session
