// Resource embedder: compiles the bitmaps listed in a resource script into a
// C++ table, dropping each .bmp file's 14-byte file header as a resource
// compiler does. Usage: embed SCRIPT OUTPUT.cpp
// A script line reads: ID BITMAP "file.bmp", the id a number or a name; the
// names come from #include "header.h" lines, whose headers hold only
// #define NAME NUMBER lines (the ids the game's code uses by name), #pragma
// once and comments. // comments and blank lines are skipped.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
    int id;
    std::string file;
    std::string bytes;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    std::cerr << where << ": " << what << "\n";
    std::exit(2);
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

bool IsNumber(const std::string& s) {
    bool digits = !s.empty() && s.size() <= 5;
    for (char c : s) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    return digits;
}

bool IsName(const std::string& s) {
    bool ok = !s.empty() && !std::isdigit(static_cast<unsigned char>(s[0]));
    for (char c : s) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    return ok;
}

// The file name between double quotes that is all of rest, inside the
// resource folder.
std::string QuotedFile(const std::string& where, const std::string& rest) {
    if (rest.size() < 3 || rest.front() != '"' || rest.back() != '"' || rest.find('"', 1) != rest.size() - 1)
        Fail(where, "expected a file name in double quotes, got '" + rest + "'");
    std::string file = rest.substr(1, rest.size() - 2);
    if (file.find("..") != std::string::npos || file.front() == '/')
        Fail(where, "the file must lie inside the resource folder: '" + file + "'");
    return file;
}

// The line without a trailing // comment.
std::string Code(const std::string& line) { return Trim(line.substr(0, line.find("//"))); }

// Reads the #define NAME NUMBER lines of an included header into names.
void ReadHeader(const std::string& where, const std::string& folder, const std::string& file,
                std::map<std::string, int>& names) {
    std::ifstream in(folder + file);
    if (!in) Fail(where, "cannot read '" + folder + file + "'");
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string at = file + ":" + std::to_string(number);
        std::string t = Code(line);
        if (t.empty() || t == "#pragma once") continue;
        std::istringstream words(t);
        std::string directive, name, value, extra;
        words >> directive >> name >> value >> extra;
        if (directive != "#define" || !IsName(name) || !IsNumber(value) || !extra.empty() || std::stoi(value) > 65535)
            Fail(at, "expected #define NAME ID with an id from 0 to 65535, got '" + t + "'");
        if (names.count(name) && names[name] != std::stoi(value)) Fail(at, name + " is defined twice");
        names[name] = std::stoi(value);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: embed SCRIPT.rc OUTPUT.cpp\n";
        return 2;
    }
    std::string script = argv[1];
    std::string folder = script.substr(0, script.find_last_of('/') == std::string::npos ? 0 : script.find_last_of('/') + 1);
    std::ifstream in(script);
    if (!in) Fail(script, "cannot be read");
    std::vector<Entry> entries;
    std::map<std::string, int> names;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string where = script + ":" + std::to_string(number);
        std::string t = Trim(line);
        if (t.empty() || t.rfind("//", 0) == 0) continue;
        if (t.rfind("#include", 0) == 0) {
            ReadHeader(where, folder, QuotedFile(where, Trim(t.substr(8))), names);
            continue;
        }
        std::istringstream words(t);
        std::string idText, kind;
        words >> idText >> kind;
        std::string rest;
        std::getline(words, rest);
        rest = Trim(rest);
        int id = -1;
        if (IsNumber(idText) && std::stoi(idText) <= 65535)
            id = std::stoi(idText);
        else if (names.count(idText))
            id = names[idText];
        else
            Fail(where, "expected a resource id from 0 to 65535 or a name an included header defines, got '" + idText +
                            "'");
        if (kind != "BITMAP") Fail(where, "expected the word BITMAP after the id, got '" + kind + "'");
        std::string file = QuotedFile(where, rest);
        for (const Entry& e : entries)
            if (e.id == id) Fail(where, "resource id " + std::to_string(id) + " is listed twice");
        std::ifstream bmp(folder + file, std::ios::binary);
        if (!bmp) Fail(where, "cannot read '" + folder + file + "'");
        std::string bytes((std::istreambuf_iterator<char>(bmp)), std::istreambuf_iterator<char>());
        if (bytes.size() < 14 || bytes[0] != 'B' || bytes[1] != 'M') Fail(where, "'" + file + "' is not a .bmp file");
        entries.push_back({id, file, bytes.substr(14)});
    }

    std::ostringstream out;
    out << "// Made by tools/embed from " << script.substr(folder.size()) << "; do not edit.\n";
    out << "#include \"device/embedded.h\"\n\nnamespace {\n";
    for (const Entry& e : entries) {
        out << "// " << e.file << "\nconst unsigned char resource" << e.id << "[] = {";
        for (size_t i = 0; i < e.bytes.size(); ++i) {
            if (i % 24 == 0) out << "\n";
            out << static_cast<unsigned>(static_cast<unsigned char>(e.bytes[i])) << ",";
        }
        out << "\n};\n";
    }
    out << "}  // namespace\n\nconst EmbeddedResource embeddedResources[] = {\n";
    for (const Entry& e : entries)
        out << "    {" << e.id << ", 2, resource" << e.id << ", " << e.bytes.size() << "},\n";
    if (entries.empty()) out << "    {0, 0, nullptr, 0},\n";
    out << "};\nconst int embeddedResourceCount = " << entries.size() << ";\n";

    std::string tmp = std::string(argv[2]) + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary);
        o << out.str();
        if (!o) Fail(argv[2], "cannot be written");
    }
    if (std::rename(tmp.c_str(), argv[2]) != 0) Fail(argv[2], "cannot be written");
    return 0;
}
