#include "script.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <sstream>
#include <string_view>

#include "limits.h"

namespace session {

namespace {

bool ParseInteger(const std::string& word, long long lo, long long hi, long long* out) {
    if (word.empty()) return false;
    size_t i = (word[0] == '-' || word[0] == '+') ? 1 : 0;
    if (i == word.size() || word.size() > 12) return false;
    for (size_t k = i; k < word.size(); ++k)
        if (word[k] < '0' || word[k] > '9') return false;
    long long v = std::strtoll(word.c_str(), nullptr, 10);
    if (v < lo || v > hi) return false;
    *out = v;
    return true;
}

LPARAM Pack(long long x, long long y) {
    uint32_t v = (static_cast<uint32_t>(x) & 0xFFFF) | ((static_cast<uint32_t>(y) & 0xFFFF) << 16);
    return static_cast<LPARAM>(v);
}

}  // namespace

namespace {

// A word as an error quotes it: its first bytes only, escaped.
std::string Quoted(const std::string& word) {
    if (word.size() <= session::quotedWordBytes) return Printable(word);
    return Printable(word.substr(0, session::quotedWordBytes)) + "...";
}

// The words of a line, split where the stream reader would split them.
void SplitWords(std::string_view line, std::vector<std::string>* words) {
    words->clear();
    constexpr std::string_view space = " \t\v\f\r\n";
    for (size_t at = line.find_first_not_of(space); at != std::string_view::npos; at = line.find_first_not_of(space, at)) {
        size_t end = std::min(line.find_first_of(space, at), line.size());
        words->emplace_back(line.substr(at, end - at));
        at = end;
    }
}

// One line of a script, its command added to commands.
bool ParseLine(std::string_view raw, int number, const std::string& name, std::vector<std::string>* words,
               uint64_t* totalFrames, std::vector<ScriptCommand>* commands, std::string* error) {
    auto fail = [&](const std::string& what) {
        *error = Printable(name) + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    if (raw.size() > session::maxLineBytes)
        return fail("the line is longer than " + std::to_string(session::maxLineBytes) + " bytes");
    SplitWords(raw.substr(0, raw.find('#')), words);
    const std::vector<std::string>& w = *words;
    if (w.empty()) return true;
    ScriptCommand c;
    c.kind = ScriptCommand::Message;
    c.line = number;
    const std::string& cmd = w[0];
    const std::string shown = Quoted(cmd);
    long long a = 0, b = 0;
    if (cmd == "tap" || cmd == "move") {
        if (w.size() != 3 || !ParseInteger(w[1], -32768, 65535, &a) || !ParseInteger(w[2], -32768, 65535, &b))
            return fail("expected '" + cmd + " X Y' with X and Y integers from -32768 to 65535");
        c.message = cmd == "tap" ? WM_LBUTTONDOWN : WM_MOUSEMOVE;
        c.lParam = Pack(a, b);
    } else if (cmd == "keydown" || cmd == "keyup") {
        if (w.size() != 2 || !ParseInteger(w[1], 0, 4294967295LL, &a))
            return fail("expected '" + cmd + " CODE' with CODE an integer from 0 to 4294967295");
        c.message = cmd == "keydown" ? WM_KEYDOWN : WM_KEYUP;
        c.wParam = static_cast<WPARAM>(a);
    } else if (cmd == "buttona") {
        if (w.size() != 2 || (w[1] != "down" && w[1] != "up")) return fail("expected 'buttona down' or 'buttona up'");
        c.message = w[1] == "down" ? WM_KEYDOWN : WM_KEYUP;
        c.buttonA = true;
    } else if (cmd == "focus") {
        if (w.size() != 2 || (w[1] != "lost" && w[1] != "gained")) return fail("expected 'focus lost' or 'focus gained'");
        c.message = w[1] == "lost" ? WM_KILLFOCUS : WM_SETFOCUS;
    } else if (cmd == "activate") {
        if (w.size() != 2 || (w[1] != "0" && w[1] != "1")) return fail("expected 'activate 0' or 'activate 1'");
        c.message = WM_ACTIVATE;
        c.wParam = w[1] == "1" ? 1 : 0;
    } else if (cmd == "close") {
        if (w.size() != 1) return fail("expected 'close' alone");
        c.message = WM_CLOSE;
    } else if (cmd == "frames") {
        const std::string most = std::to_string(session::maxFramesPerLine);
        if (w.size() != 2 || !ParseInteger(w[1], 1, session::maxFramesPerLine, &a))
            return fail("expected 'frames N' with N an integer from 1 to " + most);
        c.kind = ScriptCommand::Frames;
        c.frames = static_cast<uint32_t>(a);
        *totalFrames += c.frames;
        if (*totalFrames > session::maxFrames)
            return fail("more than " + std::to_string(session::maxFrames) + " frames in all, the most a script may run");
    } else {
        return fail("unknown command '" + shown +
                    "'; expected tap, move, keydown, keyup, buttona, focus, activate, close or frames");
    }
    commands->push_back(c);
    return true;
}

}  // namespace

bool ParseScript(const std::string& text, const std::string& name, std::vector<ScriptCommand>* out,
                 std::string* error, std::string* notice) {
    if (notice) notice->clear();
    // Editors that add one hide it; the first command would read as unknown.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        *error = Printable(name) + ":1: the script starts with a UTF-8 byte-order mark (bytes ef bb bf); save it without one";
        return false;
    }
    if (text.size() > session::maxBytes) {
        *error = Printable(name) + ": longer than " + std::to_string(session::maxBytes) + " bytes, the most a script may hold";
        return false;
    }
    // A recording that promises an end mark and lacks it was cut short (a
    // crash, a full disk): what it holds replays, and a last line the
    // recorder did not finish is left out. The lines are walked twice
    // rather than kept: a script of blank lines may hold 64 million.
    bool promised = false, endMarked = false, cutMarked = false;
    size_t count = 0;
    const bool ended = ForEachLine(text, [&](std::string_view line) {
        if (count++ < 4 && line == session::SessionScript::endPromise) promised = true;
        if (line == session::SessionScript::endMark) endMarked = true;
        if (line.substr(0, session::SessionScript::cutMark.size()) == session::SessionScript::cutMark) cutMarked = true;
    });
    size_t usable = count;
    if ((promised && !endMarked) || cutMarked) {
        if (!ended && usable > 0) --usable;
        if (notice)
            *notice = Printable(name) + ": the recording was cut short after line " + std::to_string(usable) +
                      "; replaying what it holds";
    }
    std::vector<ScriptCommand> commands;
    uint64_t totalFrames = 0;
    size_t index = 0;
    bool ok = true;
    std::vector<std::string> w;
    ForEachLine(text, [&](std::string_view raw) {
        if (!ok || index >= usable) return;
        int number = static_cast<int>(++index);
        ok = ParseLine(raw, number, name, &w, &totalFrames, &commands, error);
    });
    if (!ok) return false;
    *out = std::move(commands);
    return true;
}

bool ReadScript(const std::string& path, std::string* text, std::string* error) {
    text->clear();
    const bool standard = path == "-";
    const std::string name = standard ? "standard input" : Printable(path);
    std::FILE* in = stdin;
    if (!standard) {
        std::error_code e;
        const std::filesystem::path where(std::u8string(path.begin(), path.end()));
        std::filesystem::file_status link = std::filesystem::symlink_status(where, e);
        // A folder opens, but reads as nothing (or fails oddly): refused, not run as an empty script.
        if (std::filesystem::is_directory(where, e))
            return *error = name + ": cannot be read (it is a folder)", false;
#ifdef _WIN32
        // The narrow calls take the system's code page, which cannot name every file.
        in = _wfopen(where.c_str(), L"rb");
#else
        in = std::fopen(path.c_str(), "rb");
#endif
        if (!in) {
            int why = errno;
            // Opening says only "no such file" for a link to nothing.
            if (why == ENOENT && link.type() == std::filesystem::file_type::symlink)
                return *error = name + ": cannot be read (a symbolic link to a missing file)", false;
            return *error = name + ": cannot be read (" + std::strerror(why) + ")", false;
        }
    }
    // Read no further than one byte past the limit, whatever the source
    // (a device or a pipe that never ends).
    static char chunk[65536];
    bool ok = true;
    while (text->size() <= session::maxBytes) {
        size_t want = std::min(sizeof chunk, session::maxBytes + 1 - text->size());
        size_t n = std::fread(chunk, 1, want, in);
        text->append(chunk, n);
        if (n < want) {
            if (std::ferror(in)) {
                *error = name + ": cannot be read (" + std::strerror(errno) + ")";
                ok = false;
            }
            break;
        }
    }
    if (!standard) std::fclose(in);
    if (ok && text->size() > session::maxBytes) {
        *error = name + ": longer than " + std::to_string(session::maxBytes) + " bytes, the most a script may hold";
        ok = false;
    }
    if (!ok) text->clear();
    return ok;
}

}  // namespace session
