/*
 * Turns script text into a list of ScriptCommand records: frames becomes a count of frames to run,
 * and the other commands become window messages. Each line loses its # comment, is split at white
 * space and is matched on its first word, with numbers range-checked before they are narrowed. The
 * first bad line ends the parse with its name, number and reason, escaped by Printable so that odd
 * bytes cannot upset a terminal.
 */
#include "script.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace {

// Accepts decimal digits after an optional sign, within lo to hi inclusive; *out changes only on
// success.
bool ParseInteger(const std::string& word, long long lo, long long hi, long long* out) {
    if (word.empty()) return false;
    size_t i = (word[0] == '-' || word[0] == '+') ? 1 : 0;
    // Refuses a bare sign, and caps the length so that strtoll cannot overflow: twelve characters
    // fit easily in a long long.
    if (i == word.size() || word.size() > 12) return false;
    for (size_t k = i; k < word.size(); ++k)
        if (word[k] < '0' || word[k] > '9') return false;
    long long v = std::strtoll(word.c_str(), nullptr, 10);
    if (v < lo || v > hi) return false;
    *out = v;
    return true;
}

// Puts x in the low 16 bits and y in the high 16 bits, so x -1 and y 5 give 0x0005FFFF. The mask
// keeps a negative x from spilling into y; -1 and 65535 therefore pack alike.
LPARAM Pack(long long x, long long y) {
    uint32_t v = (static_cast<uint32_t>(x) & 0xFFFF) | ((static_cast<uint32_t>(y) & 0xFFFF) << 16);
    return static_cast<LPARAM>(v);
}

}  // namespace

std::string Printable(const std::string& text) {
    std::string out;
    // The unsigned type matters: a negative char would index before the hex table. Byte 0x1B comes
    // out as \x1b.
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool ParseScript(const std::string& text, const std::string& name, std::vector<ScriptCommand>* out,
                 std::string* error) {
    // Editors that add one hide it; the first command would read as unknown.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        *error = Printable(name) + ":1: the script starts with a UTF-8 byte-order mark (bytes ef bb bf); save it without one";
        return false;
    }
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    std::vector<ScriptCommand> commands;
    while (std::getline(in, raw)) {
        ++number;
        std::string line = raw.substr(0, raw.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        // Splitting at white space also drops the carriage return of a CRLF line.
        for (std::string s; words >> s;) w.push_back(s);
        // Blank and comment-only lines are skipped but already counted, so reported line numbers
        // match the file.
        if (w.empty()) continue;
        // Returns false each time, so a branch can report and leave in one statement.
        auto fail = [&](const std::string& what) {
            *error = Printable(name) + ":" + std::to_string(number) + ": " + Printable(what);
            return false;
        };
        ScriptCommand c;
        c.kind = ScriptCommand::Message;
        c.line = number;
        const std::string& cmd = w[0];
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
            // wParam stays 0 here; the flag marks that the key code is to come from the key list.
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
            if (w.size() != 2 || !ParseInteger(w[1], 1, 10000000, &a))
                return fail("expected 'frames N' with N an integer from 1 to 10000000");
            c.kind = ScriptCommand::Frames;
            c.frames = static_cast<uint32_t>(a);
        } else {
            return fail("unknown command '" + cmd +
                        "'; expected tap, move, keydown, keyup, buttona, focus, activate, close or frames");
        }
        // Commands gather in a local list, so a bad line leaves *out as it was.
        commands.push_back(c);
    }
    *out = std::move(commands);
    return true;
}
