// brickplay-sim: replays a script on the headless backend and writes a trace.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <filesystem>
#endif

#include "arguments.h"
#include "device/device.h"
#include "output/output.h"
#include "sim.h"
#include "temporary.h"

namespace {

// Runs one headless session in stages: main parses the options into a Command, loads the script,
// checks the paths and starts the run. The first three stages return -1 to let the next begin, or
// an exit status that skips the rest, so nothing is simulated until the whole request has been
// accepted. Run then makes a temporary root folder if none was given, opens the outputs,
// simulates, and folds failed or missing outputs into the exit status. Refused input gives 2; an
// incomplete output gives 1 unless the simulation already returned another non-zero code.
const char* const usage =
    "usage: brickplay-sim [--root DIR] [--oem TEXT] [--pitch XPITCH,YPITCH] [--bpp N] [--trace FILE]\n"
    "                     [--no-fb] [--fb-every N] [--shot FRAME=FILE.png]... [--raw FRAME=FILE]...\n"
    "                     [--events FILE] SCRIPT\n"
    "Runs the game headless, driven by SCRIPT (- for standard input), and writes a JSON trace line\n"
    "after every frame to FILE (- for standard output).\n"
    "--no-fb writes null for every frame and display hash; --fb-every N hashes only the frames whose\n"
    "number is a multiple of N and writes null for the others (for long runs).\n"
    "The hashes are XXH3-64 of the picture's RGB565 pixels, two bytes little-endian, row 0 first.\n"
    "--raw FRAME=FILE writes those bytes of the frame's back buffer, whose 'xxhsum -H3' is its fb.\n"
    "--events FILE writes a line FRAME NAME for every sound event the desktop game would play.\n"
    "--version prints the name and the version.\n";

// Returns the status as well as printing, so a caller can refuse and leave in one statement. The
// text goes through Printable because it often quotes an argument.
int Bad(const std::string& what) {
    std::cerr << "brickplay-sim: " << output::Printable(what) << "\n" << usage;
    return 2;
}

// Takes an optional minus and decimal digits alone: "+5", " 5" and "5x" fail here, though strtol
// by itself would accept them. The 11 characters are the length of -2147483648. out is written on
// success only.
bool ParseLong(const std::string& s, long lo, long hi, long* out) {
    if (s.empty() || s.size() > 11) return false;
    size_t i = (s[0] == '-') ? 1 : 0;
    // A lone minus has no digits after it.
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
    // On failure out may hold the characters converted so far, so it is meaningful only after a
    // true return.
    out->clear();
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // least is the smallest code point that needs a sequence of n bytes. The bytes C0 80
        // decode to 0 with n = 2, which is below 0x80, so they are refused as overlong.
        uint32_t cp, least;
        size_t n;
        if (c < 0x80) cp = c, n = 1, least = 0;
        else if ((c >> 5) == 6) cp = c & 0x1F, n = 2, least = 0x80;
        else if ((c >> 4) == 14) cp = c & 0x0F, n = 3, least = 0x800;
        else if ((c >> 3) == 30) cp = c & 0x07, n = 4, least = 0x10000;
        else return false;
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d >> 6) != 2) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: the upper ten bits, 0x3D, give D83D and the lower
            // ten, 0x200, give DE00.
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

// The whole command line, as read.
struct Command {
    SimOptions options;
    // Empty means not given, and "-" means a standard stream. ParseOptions refuses an empty value
    // for the trace and events, so the two cases cannot be confused.
    std::string tracePath, eventsPath, scriptPath;
    // Decides whether CheckPaths examines options.root or Run replaces it with a temporary folder.
    bool rootGiven = false;
};

// Which of the standard streams the caller left closed.
bool standardClosed[3];

// Reads the options; -1 to go on, otherwise the exit status.
int ParseOptions(const std::vector<std::string>& argv, Command* command) {
    SimOptions& options = command->options;
    const size_t argc = argv.size();
    for (size_t i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string value;
        bool hasValue = false;
        // The split is at the first equals sign, so --shot=5=a.png leaves the value 5=a.png, which
        // the --shot branch splits again.
        size_t eq = a.find('=');
        if (a.rfind("--", 0) == 0 && eq != std::string::npos && a != "--") {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
            hasValue = true;
        }
        // Gives the value after the equals sign or else the next argument, advancing i past it.
        // Call it once per option, as a second call could consume another argument. The next
        // argument is taken even if it starts with a minus, which lets "--trace -" work.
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
            // Flushed here so that a failed write to standard output shows in the exit status.
            return std::cout.flush() ? 0 : 1;
        } else if (a == "--version") {
            if (hasValue) return Bad("--version takes no value");
            std::cout << "brickplay-sim " << BRICKPLAY_VERSION << "\n";
            return std::cout.flush() ? 0 : 1;
        } else if (a == "--root") {
            if (!take(&options.root) || options.root.empty()) return Bad("--root needs a folder");
            command->rootGiven = true;
        } else if (a == "--oem") {
            std::string text;
            if (!take(&text) || !Utf16(text, &options.oem)) return Bad("--oem needs well-formed UTF-8 text");
        } else if (a == "--pitch") {
            std::string v;
            long x, y;
            size_t comma;
            // The order of the tests matters: comma is set by the second one and used by the ones
            // after it.
            if (!take(&v) || (comma = v.find(',')) == std::string::npos ||
                !ParseLong(v.substr(0, comma), -100000, 100000, &x) || !ParseLong(v.substr(comma + 1), -100000, 100000, &y))
                return Bad("--pitch needs XPITCH,YPITCH, two integers in bytes (write --pitch=-640,2 for a negative one)");
            // The remainder of a negative odd number is -1, which also counts as true, so -641 is
            // refused like 641. Present halves the pitches to get whole pixel steps.
            if (x % 2 || y % 2) return Bad("--pitch values must be even: pixels are 2 bytes");
            options.xPitch = static_cast<int>(x);
            options.yPitch = static_cast<int>(y);
        } else if (a == "--bpp") {
            std::string v;
            long n;
            if (!take(&v) || !ParseLong(v, 1, 32, &n)) return Bad("--bpp needs bits per pixel from 1 to 32");
            options.bitsPerPixel = static_cast<int>(n);
        } else if (a == "--trace") {
            if (!take(&command->tracePath) || command->tracePath.empty())
                return Bad("--trace needs a file (- for standard output)");
        } else if (a == "--events") {
            if (!take(&command->eventsPath) || command->eventsPath.empty())
                return Bad("--events needs a file (- for standard output)");
        } else if (a == "--no-fb") {
            if (hasValue) return Bad("--no-fb takes no value");
            options.hashes = false;
        } else if (a == "--fb-every") {
            std::string v;
            long n;
            if (!take(&v) || !ParseLong(v, 1, 2147483647, &n)) return Bad("--fb-every needs a frame count from 1");
            options.hashEvery = static_cast<uint32_t>(n);
        } else if (a == "--shot" || a == "--raw") {
            std::string v;
            long frame;
            size_t e;
            // The first equals sign ends the frame number, so the file name may contain more of
            // them. "5=" is refused because no name follows.
            if (!take(&v) || (e = v.find('=')) == std::string::npos || !ParseLong(v.substr(0, e), 1, 2147483647, &frame) ||
                e + 1 >= v.size())
                return Bad(a + " needs FRAME=" + (a == "--shot" ? "FILE.png" : "FILE") + " with FRAME a frame number from 1");
            (a == "--shot" ? options.shots : options.raws).push_back({static_cast<uint32_t>(frame), v.substr(e + 1)});
        } else if (a.size() > 1 && a[0] == '-') {
            // The length test lets a single "-" through to the script branch, where it stands for
            // standard input.
            return Bad("unknown option '" + a + "'");
        } else {
            if (!command->scriptPath.empty()) return Bad("only one SCRIPT may be given");
            command->scriptPath = a;
        }
    }
    if (command->scriptPath.empty()) return Bad("no SCRIPT given");
    return -1;
}

// Reads and parses the script; -1 to go on, otherwise the exit status.
int LoadScript(const Command& command, std::vector<session::ScriptCommand>* script) {
    const bool standard = command.scriptPath == "-";
    std::string text, error, notice;
    // An error set here keeps the next condition from trying to read the closed stream.
    if (standard && standardClosed[0]) error = "standard input: cannot be read (it is closed)";
    if (error.empty() && session::ReadScript(command.scriptPath, &text, &error) &&
        session::ParseScript(text, standard ? "<stdin>" : command.scriptPath, script, &error, &notice)) {
        // A notice does not stop the run; it goes to standard error, apart from a trace that may
        // be on standard output.
        if (!notice.empty()) std::cerr << "brickplay-sim: " << notice << "\n";
        return -1;
    }
    std::cerr << "brickplay-sim: " << error << "\n";
    return 2;
}

// Why the root folder cannot hold the progress file; empty when it can.
std::string RootProblem(const std::string& root) {
#ifdef _WIN32
    std::error_code e;
    std::filesystem::file_status st = std::filesystem::status(std::filesystem::path(std::u8string(root.begin(), root.end())), e);
    if (e) return e.message();
    if (!std::filesystem::is_directory(st)) return "not a folder";
#else
    struct stat st;
    if (stat(root.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return "not a folder";
#endif
    // Asks about a file inside the folder, since a folder can exist and still refuse new files.
    std::string why = output::OutputProblem(root + "/.brickplay-sim-probe");
    const std::string prefix = "cannot be written (";
    // Unwraps the reason so that brackets do not nest: "cannot be written (Permission denied)"
    // becomes "Permission denied". The final 1 drops the closing bracket.
    if (why.rfind(prefix, 0) == 0) why = why.substr(prefix.size(), why.size() - prefix.size() - 1);
    if (!why.empty()) return "the progress file cannot be written there (" + why + ")";
    return "";
}

// Paths that cannot be used are refused before the run, not found out in
// the middle of it; -1 to go on, otherwise the exit status.
int CheckPaths(const Command& command) {
    // A temporary root does not exist yet at this point; Run makes it after these checks.
    if (command.rootGiven) {
        std::string why = RootProblem(command.options.root);
        if (!why.empty()) return Bad("--root " + command.options.root + ": " + why);
    }
    // Every output with the option that names it; the progress file counts
    // as one, as a trace written over it would break it.
    std::vector<std::pair<std::string, std::string>> outputs;
    if (!command.tracePath.empty()) outputs.push_back({"--trace", command.tracePath});
    if (!command.eventsPath.empty()) outputs.push_back({"--events", command.eventsPath});
    for (const auto& shot : command.options.shots) outputs.push_back({"--shot", shot.second});
    for (const auto& raw : command.options.raws) outputs.push_back({"--raw", raw.second});
    for (const auto& [option, path] : outputs) {
        if (path == "-" && standardClosed[1]) return Bad(option + " -: standard output is closed");
        std::string why = output::OutputProblem(path);
        if (!why.empty()) return Bad(option + " " + path + ": " + why);
    }
    // Added after the loop above because RootProblem has already tried the folder; from here on
    // the entry serves only the comparisons.
    if (command.rootGiven) outputs.push_back({"the progress file", command.options.root + "/dazED.dat"});
    std::vector<output::FileIdentity> ids;
    // ids runs parallel to outputs, so one index serves both. Comparing identities instead of path
    // text is meant to find one file under two spellings.
    for (const auto& output : outputs) ids.push_back(output::IdentityOf(output.second));
    // The script has been read, but an output over it would lose it.
    if (command.scriptPath != "-") {
        const output::FileIdentity script = output::IdentityOf(command.scriptPath);
        for (size_t i = 0; i < outputs.size(); ++i)
            if (ids[i] == script)
                return Bad(outputs[i].first + " " + outputs[i].second +
                           " is the script " + command.scriptPath + "; it would be written over");
    }
    for (size_t i = 0; i < outputs.size(); ++i)
        for (size_t k = i + 1; k < outputs.size(); ++k) {
            // Two pictures of different frames may go to one file: the later one wins.
            bool shots = outputs[i].first == outputs[k].first && (outputs[i].first == "--shot" || outputs[i].first == "--raw");
            // The exemption needs the same option on both sides: a --shot and a --raw naming one
            // file are still refused.
            if (!shots && ids[i] == ids[k])
                return Bad(outputs[i].first + " " + outputs[i].second + " and " + outputs[k].first + " " +
                           outputs[k].second + " name the same file; they need two files");
        }
    return -1;
}

// A stream output of the run (the trace, the events) and what it is called.
struct StreamOutput {
    std::string option, path;
    output::Output file;
    // The order of these members matters: the buffer points at file and the stream at buffer.
    // Destruction runs in reverse, so neither outlives what it points to.
    output::OutputBuffer buffer{&file};
    std::ostream stream{&buffer};

    bool Open(const std::string& opt, const std::string& p) {
        option = opt;
        path = p;
        if (file.Open(p, output::Output::Stream)) return true;
        Say(file.Error());
        return false;
    }
    // Null when the option was not given, as Run then never calls Open.
    std::ostream* Stream() { return file.IsOpen() ? &stream : nullptr; }
    // Flushed and closed; false (said once) when any write failed.
    bool Finish() {
        // An output that was never opened has nothing to lose and counts as success.
        if (!file.IsOpen()) return true;
        if (file.Close()) return true;
        Say(file.Error());
        return false;
    }
    void Say(const std::string& why) const {
        std::cerr << "brickplay-sim: " << option << " " << output::Printable(path == "-" ? "- (standard output)" : path) << ": "
                  << why << "\n";
    }
};

// Installed as the device layer's file failure hook for the length of the simulation. It only
// reports; the exit status is not changed here.
void ReportFailedSave(const std::string& message) { std::cerr << "brickplay-sim: " << output::Printable(message) << "\n"; }

// Runs the game with its outputs; the exit status.
int Run(Command& command, const std::vector<session::ScriptCommand>& script) {
    // A reference, so the temporary root set below is also what RunSimulation receives.
    SimOptions& options = command.options;
    std::string temporary;
    if (!command.rootGiven) {
        temporary = MakeTemporaryRoot("brickplay-sim-");
        if (temporary.empty()) return Bad(std::string("cannot make a temporary root folder (") + std::strerror(errno) + ")");
        // Registered as soon as the folder exists, so that an interrupted run can remove it too.
        RemoveTemporaryRootOnSignals(temporary);
        options.root = temporary;
        std::cerr << "brickplay-sim: root folder " << output::Printable(options.root) << " (temporary, removed at the end)\n";
    }
    StreamOutput trace, events;
    // Stays 2 if an output cannot be opened, in which case the simulation does not start.
    int code = 2;
    if ((command.eventsPath.empty() || events.Open("--events", command.eventsPath)) &&
        (command.tracePath.empty() || trace.Open("--trace", command.tracePath))) {
        device::SetFileFailureHook(ReportFailedSave);
        SimResult result;
        code = RunSimulation(options, script, trace.Stream(), events.Stream(), &result);
        device::SetFileFailureHook(nullptr);
        // A shot asked for at frame 500 of a run that ends after 300 was never taken. Each one is
        // named, and together they turn a code of 0 into 1.
        bool shotsMissed = false;
        for (const auto& [option, shots] : {std::pair{"--shot", &options.shots}, std::pair{"--raw", &options.raws}})
            for (const auto& shot : *shots)
                if (shot.first > result.frames) {
                    std::cerr << "brickplay-sim: " << option << " " << shot.first << "=" << output::Printable(shot.second)
                              << ": the run ended after " << result.frames << " frames\n";
                    shotsMissed = true;
                }
        // Finished in its own statement: inside the && below, a failed trace would skip closing
        // the events and reporting their error.
        bool eventsWritten = events.Finish();
        bool written = trace.Finish() && eventsWritten;
        // An output asked for and not made whole is a failure, whatever the game's code.
        if ((shotsMissed || result.shotsFailed > 0 || !written) && code == 0) code = 1;
    }
    // Reached after a failed open as well as after a run, so the folder does not stay behind. With
    // --root given, temporary is still empty and the caller's folder is not passed for removal.
    RemoveTemporaryRootOnSignals("");
    RemoveTemporaryRoot(temporary);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come first, as LoadScript and CheckPaths rely on standardClosed to refuse "-" for a
    // closed stream.
    HoldClosedStandardStreams(standardClosed);
    Command command;
    std::vector<session::ScriptCommand> script;
    // From here a negative code means go on, so the first stage to return 0 or more decides the
    // exit status. --help ends with 0 this way, without needing a script.
    int code = ParseOptions(Arguments(argc, argv), &command);
    if (code < 0) code = LoadScript(command, &script);
    if (code < 0) code = CheckPaths(command);
    if (code < 0) code = Run(command, script);
    return code;
}
