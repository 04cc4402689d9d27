// Resource embedder: compiles the bitmaps listed in a resource script into a
// C++ table, dropping each .bmp file's 14-byte file header as a resource
// compiler does. Usage: embed SCRIPT OUTPUT.cpp
// A script line reads: ID BITMAP "file.bmp"; // comments and blank lines are skipped.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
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
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string where = script + ":" + std::to_string(number);
        std::string t = Trim(line);
        if (t.empty() || t.rfind("//", 0) == 0) continue;
        std::istringstream words(t);
        std::string idText, kind;
        words >> idText >> kind;
        std::string rest;
        std::getline(words, rest);
        rest = Trim(rest);
        bool digits = !idText.empty() && idText.size() <= 5;
        for (char c : idText) digits = digits && std::isdigit(static_cast<unsigned char>(c));
        if (!digits || std::stoi(idText) > 65535) Fail(where, "expected a resource id from 0 to 65535, got '" + idText + "'");
        if (kind != "BITMAP") Fail(where, "expected the word BITMAP after the id, got '" + kind + "'");
        if (rest.size() < 3 || rest.front() != '"' || rest.back() != '"' || rest.find('"', 1) != rest.size() - 1)
            Fail(where, "expected a file name in double quotes, got '" + rest + "'");
        std::string file = rest.substr(1, rest.size() - 2);
        if (file.find("..") != std::string::npos || file.front() == '/')
            Fail(where, "the file must lie inside the resource folder: '" + file + "'");
        for (const Entry& e : entries)
            if (e.id == std::stoi(idText)) Fail(where, "resource id " + idText + " is listed twice");
        std::ifstream bmp(folder + file, std::ios::binary);
        if (!bmp) Fail(where, "cannot read '" + folder + file + "'");
        std::string bytes((std::istreambuf_iterator<char>(bmp)), std::istreambuf_iterator<char>());
        if (bytes.size() < 14 || bytes[0] != 'B' || bytes[1] != 'M') Fail(where, "'" + file + "' is not a .bmp file");
        entries.push_back({std::stoi(idText), file, bytes.substr(14)});
    }

    std::ostringstream out;
    out << "// Made by tools/embed from " << script.substr(folder.size()) << "; do not edit.\n";
    out << "#include \"embedded.h\"\n\nnamespace {\n";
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
