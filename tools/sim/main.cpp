// brickplay-sim: replays a script on the headless backend and writes a trace.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "host.h"
#include "sim.h"
#include "temporary.h"

namespace {

// Goes to standard output for --help and to standard error, after the reason, when Bad refuses the
// command line.
const char* const usage =
    "usage: brickplay-sim [--root DIR] [--oem TEXT] [--pitch XPITCH,YPITCH] [--bpp N] [--trace FILE]\n"
    "                     [--no-fb] [--fb-every N] [--shot FRAME=FILE.png]... [--events FILE] SCRIPT\n"
    "Runs the game headless, driven by SCRIPT (- for standard input), and writes a JSON trace line\n"
    "after every frame to FILE (- for standard output).\n"
    "--no-fb writes null for every frame and display hash; --fb-every N hashes only the frames whose\n"
    "number is a multiple of N and writes null for the others (for long runs).\n"
    "--events FILE writes a line FRAME NAME for every sound event the desktop game would play.\n"
    "--version prints the name and the version.\n";

// Prints the reason and the usage text, and returns exit code 2 so that main can write return
// Bad(...). Only the reason goes through Printable, since it may quote raw argument bytes; the
// usage text needs its line breaks kept.
int Bad(const std::string& what) {
    std::cerr << "brickplay-sim: " << Printable(what) << "\n" << usage;
    return 2;
}

// Stricter than strtol alone: an optional minus and then digits only, so blanks, a plus sign or
// trailing letters are refused. The value must lie within lo to hi, both included, and *out is
// left untouched on failure.
bool ParseLong(const std::string& s, long lo, long hi, long* out) {
    // Eleven characters are just enough for -2147483648.
    if (s.empty() || s.size() > 11) return false;
    size_t i = (s[0] == '-') ? 1 : 0;
    // A lone minus has no digits, and strtol would quietly read it as 0.
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    long v = std::strtol(s.c_str(), nullptr, 10);
    if (v < lo || v > hi) return false;
    *out = v;
    return true;
}

// Well-formed UTF-8 to UTF-16 for the OEM string: no overlong forms (an
// overlong NUL would cut the text short in the comparison), no encoded
// surrogates, nothing above U+10FFFF.
bool Utf16(const std::string& s, std::u16string* out) {
    // A failure further on leaves the units decoded so far in *out, so callers must use the text
    // only when the result is true.
    out->clear();
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp, least;
        size_t n;
        // The lead byte gives the sequence length n, its payload bits and the least code point
        // that needs that length. A continuation byte (0x80 to 0xBF) in lead position matches no
        // case and is refused.
        if (c < 0x80) cp = c, n = 1, least = 0;
        else if ((c >> 5) == 6) cp = c & 0x1F, n = 2, least = 0x80;
        else if ((c >> 4) == 14) cp = c & 0x0F, n = 3, least = 0x800;
        else if ((c >> 3) == 30) cp = c & 0x07, n = 4, least = 0x10000;
        else return false;
        // A sequence cut off by the end of the string is refused here, before the loop below could
        // index past it.
        if (i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d >> 6) != 2) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // The least check catches overlong forms: C0 80 decodes to 0, but two bytes need at least
        // 0x80.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        // Code points above the 16-bit range become a surrogate pair. For U+1F600 the remainder is
        // 0xF600, its top ten bits 0x3D and its low ten bits 0x200, which gives D83D DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out->push_back(static_cast<char16_t>(cp));
        }
        i += n;
    }
    return true;
}

// Whether files can be made in folder, found the only sure way: by making
// one (permission bits say nothing for root or a read-only mount).
bool CanMakeFiles(const std::string& folder, std::string* why) {
    std::string probe = folder + "/.brickplay-sim-XXXXXX";
    // mkstemp replaces the six X characters in place, so it needs the writable buffer, and probe
    // then holds the real name for unlink.
    int fd = mkstemp(probe.data());
    // The comma expression stores the reason and returns false; *why is written on this path only.
    if (fd < 0) return *why = std::strerror(errno), false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

// Gives "a" for "a/b.png", "." for a bare "b.png" and "/" for "/b.png", where cutting at the slash
// would leave an empty name.
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The simulator's own temporary root folder goes when the run ends; the
// game makes only plain files in it.
struct TemporaryRoot {
    std::string path;
    // Runs on each return from main after the object is declared, so a refused output file also
    // cleans up the folder.
    ~TemporaryRoot() { RemoveTemporaryRoot(path); }
};

// Installed as the file failure hook for the length of the run, so a failed save is told on
// standard error and does not mix with a trace on standard output.
void ReportFailedSave(const std::string& message) { std::cerr << "brickplay-sim: " << Printable(message) << "\n"; }

}  // namespace

// Works in stages: options, script, path checks, root folder, output files, run. Refused input
// returns 2 before the simulation starts; afterwards the simulation's own code is returned, or 1
// if that was 0 and a requested picture is missing.
int main(int argc, char** argv) {
    SimOptions options;
    std::string tracePath, eventsPath, scriptPath;
    bool rootGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string value;
        bool hasValue = false;
        size_t eq = a.find('=');
        // Splits --name=value at the first equals sign, so --shot=5=a.png leaves the value
        // 5=a.png. A script name containing an equals sign stays whole because it lacks the two
        // dashes.
        if (a.rfind("--", 0) == 0 && eq != std::string::npos && a != "--") {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
            hasValue = true;
        }
        // Fetches an option's value from after the equals sign or else from the next argument,
        // which it consumes by advancing i. It returns false when the arguments have run out.
        auto take = [&](std::string* v) {
            if (hasValue) {
                *v = value;
                return true;
            }
            if (i + 1 >= argc) return false;
            *v = argv[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            std::cout << usage;
            return 0;
        } else if (a == "--version") {
            if (hasValue) return Bad("--version takes no value");
            std::cout << "brickplay-sim " << BRICKPLAY_VERSION << "\n";
            return 0;
        } else if (a == "--root") {
            // take accepts the empty value of --root=, so emptiness is tested separately.
            if (!take(&options.root) || options.root.empty()) return Bad("--root needs a folder");
            rootGiven = true;
        } else if (a == "--oem") {
            std::string text;
            if (!take(&text) || !Utf16(text, &options.oem)) return Bad("--oem needs well-formed UTF-8 text");
        } else if (a == "--pitch") {
            std::string v;
            long x, y;
            size_t comma;
            // The order matters: comma is set inside the condition, and x and y are read only
            // after both ParseLong calls have succeeded.
            if (!take(&v) || (comma = v.find(',')) == std::string::npos ||
                !ParseLong(v.substr(0, comma), -100000, 100000, &x) || !ParseLong(v.substr(comma + 1), -100000, 100000, &y))
                return Bad("--pitch needs XPITCH,YPITCH, two integers in bytes (write --pitch=-640,2 for a negative one)");
            // The remainder of a negative odd number is -1, which is also nonzero, so -641 is
            // refused like 641.
            if (x % 2 || y % 2) return Bad("--pitch values must be even: pixels are 2 bytes");
            options.xPitch = static_cast<int>(x);
            options.yPitch = static_cast<int>(y);
        } else if (a == "--bpp") {
            std::string v;
            long n;
            if (!take(&v) || !ParseLong(v, 1, 32, &n)) return Bad("--bpp needs bits per pixel from 1 to 32");
            options.bitsPerPixel = static_cast<int>(n);
        } else if (a == "--trace") {
            if (!take(&tracePath) || tracePath.empty()) return Bad("--trace needs a file (- for standard output)");
        } else if (a == "--events") {
            if (!take(&eventsPath) || eventsPath.empty()) return Bad("--events needs a file (- for standard output)");
        } else if (a == "--no-fb") {
            if (hasValue) return Bad("--no-fb takes no value");
            options.hashes = false;
        } else if (a == "--fb-every") {
            std::string v;
            long n;
            // The upper bound keeps the value within uint32_t for the cast below.
            if (!take(&v) || !ParseLong(v, 1, 2147483647, &n)) return Bad("--fb-every needs a frame count from 1");
            options.hashEvery = static_cast<uint32_t>(n);
        } else if (a == "--shot") {
            std::string v;
            long frame;
            size_t e;
            // The first equals sign ends the frame number, so 120=a=b.png means frame 120 and the
            // file a=b.png. An empty file name is refused.
            if (!take(&v) || (e = v.find('=')) == std::string::npos || !ParseLong(v.substr(0, e), 1, 2147483647, &frame) ||
                e + 1 >= v.size())
                return Bad("--shot needs FRAME=FILE.png with FRAME a frame number from 1");
            options.shots.push_back({static_cast<uint32_t>(frame), v.substr(e + 1)});
        } else if (a.size() > 1 && a[0] == '-' ) {
            return Bad("unknown option '" + a + "'");
        } else {
            if (!scriptPath.empty()) return Bad("only one SCRIPT may be given");
            // A lone - also arrives here, because the option test above wants more than one
            // character; it selects standard input below.
            scriptPath = a;
        }
    }
    if (scriptPath.empty()) return Bad("no SCRIPT given");
    // Compares the paths as text, which also refuses - for both, where the two outputs would mix
    // on standard output.
    if (!eventsPath.empty() && eventsPath == tracePath) return Bad("--events and --trace need two files");

    std::string text;
    if (scriptPath == "-") {
        std::ostringstream s;
        s << std::cin.rdbuf();
        text = s.str();
    } else {
        // A folder opens as a stream but reads as nothing: refused, not run as an empty script.
        struct stat st;
        std::ifstream in(scriptPath, std::ios::binary);
        if (!in || (stat(scriptPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) return Bad(scriptPath + ": cannot be read");
        std::ostringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    std::vector<ScriptCommand> script;
    std::string error;
    if (!ParseScript(text, scriptPath == "-" ? "<stdin>" : scriptPath, &script, &error)) {
        // ParseScript has already put the name and line into the message and escaped it, and the
        // usage text would not help with a bad script line, so Bad is not used.
        std::cerr << "brickplay-sim: " << error << "\n";
        return 2;
    }

    // Paths that cannot be used are refused before the run, not found out
    // in the middle of it.
    std::string why;
    struct stat st;
    if (rootGiven) {
        if (stat(options.root.c_str(), &st) != 0) return Bad("--root " + options.root + ": " + std::strerror(errno));
        if (!S_ISDIR(st.st_mode)) return Bad("--root " + options.root + ": not a folder");
        if (!CanMakeFiles(options.root, &why))
            return Bad("--root " + options.root + ": the progress file cannot be written there (" + why + ")");
    }
    // WritePng writes PATH.tmp beside the target and renames it, so the folder must accept new
    // files.
    for (const auto& shot : options.shots) {
        const std::string& path = shot.second;
        std::string folder = FolderOf(path);
        if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Bad("--shot " + path + ": is a folder");
        if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return Bad("--shot " + path + ": no folder " + folder);
        // A rename can replace even a read-only file, so the target's own permission is asked for
        // separately. In that case why is still empty and the message leaves out the brackets.
        if (!CanMakeFiles(folder, &why) || (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0))
            return Bad("--shot " + path + ": cannot be written" + (why.empty() ? "" : " (" + why + ")"));
    }

    // Declared before the output streams, so it is destroyed after them, and made only once the
    // script and the given paths have passed their checks.
    TemporaryRoot temporary;
    if (!rootGiven) {
        temporary.path = MakeTemporaryRoot("brickplay-sim-");
        if (temporary.path.empty()) return Bad("cannot make a temporary root folder");
        options.root = temporary.path;
        // Told on standard error, because standard output may be carrying the trace or the events.
        std::cerr << "brickplay-sim: root folder " << options.root << " (temporary, removed at the end)\n";
    }

    std::ofstream eventsFile;
    // Stays null without --events, as trace does without --trace; RunSimulation is handed the
    // pointers as they are.
    std::ostream* events = nullptr;
    if (eventsPath == "-") {
        events = &std::cout;
    } else if (!eventsPath.empty()) {
        // Opening truncates an existing file, so this waits until the script has parsed and the
        // shot paths have been checked.
        eventsFile.open(eventsPath, std::ios::binary | std::ios::trunc);
        if (!eventsFile) return Bad(eventsPath + ": cannot be written");
        events = &eventsFile;
    }
    std::ofstream file;
    std::ostream* trace = nullptr;
    if (tracePath == "-") {
        trace = &std::cout;
    } else if (!tracePath.empty()) {
        file.open(tracePath, std::ios::binary | std::ios::trunc);
        if (!file) return Bad(tracePath + ": cannot be written");
        trace = &file;
    }
    host::SetFileFailureHook(ReportFailedSave);
    SimResult result;
    int code = RunSimulation(options, script, trace, events, &result);
    // Takes the hook away again once the run is over.
    host::SetFileFailureHook(nullptr);
    bool shotsMissed = false;
    // Frame numbers start at 1, so after a run of 100 frames a shot at 100 was reached and one at
    // 101 was not.
    for (const auto& shot : options.shots)
        if (shot.first > result.frames) {
            std::cerr << "brickplay-sim: --shot " << shot.first << "=" << Printable(shot.second) << ": the run ended after "
                      << result.frames << " frames\n";
            shotsMissed = true;
        }
    // A picture asked for and not made is a failure, whatever the game's code.
    if ((shotsMissed || result.shotsFailed > 0) && code == 0) return 1;
    // A nonzero code from the simulation wins over the 1 for missing pictures.
    return code;
}
