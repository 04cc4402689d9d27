#include "windowed.h"

#include "hostcore.h"
#include "output/native_files.h"
#include "output/output.h"
#include "resume.h"

namespace hostcore {
namespace {

std::string failure;
std::string savedGamePath;
// Larger than any saved game (the picture and the variables are some
// 310 KB, the recording of hours of play a few MB): a larger file is no saved game.
constexpr uint64_t largestSavedGame = 256ull << 20;

// The file's bytes; false when there is none. A link or a device in its
// place, or one too large, is read as a refused saved game.
bool ReadSavedGame(const std::string& path, std::string* bytes, std::string* why) {
    output::File file;
    uint64_t size = 0;
    output::Found found = output::OpenPlain(path, false, &file, &size, why);
    if (found == output::Found::missing) return false;
    if (found == output::Found::refused) return true;
    if (size > largestSavedGame) {
        *why = "it is too large";
    } else {
        bytes->resize(static_cast<size_t>(size));
        size_t at = 0, got = 1;
        while (at < bytes->size() && got > 0 && output::ReadAt(file, bytes->data() + at, bytes->size() - at, at, &got)) at += got;
        if (at < bytes->size()) *why = "it cannot be read";
    }
    output::Close(file);
    return true;
}

}  // namespace

void Fail(const std::string& message) {
    if (failure.empty()) failure = message;
}

bool Failed() { return !failure.empty(); }

const std::string& Failure() { return failure; }

void StartPlayerRecording(const std::string& path, void (*say)(const std::string& message)) {
    std::string why;
    if (!path.empty() && !StartRecordingToFile(path, say, &why)) Fail(why);
}

void FinishPlayerRecording() {
    std::string why;
    if (!FinishRecordingToFile(&why)) Fail(why);
}

std::string SavedGamePath(const std::string& root) { return output::Join(root, "saved-game"); }

void ResumeSavedGame(const std::string& root, void (*say)(const std::string& message)) {
    savedGamePath = SavedGamePath(root);
    std::string bytes, why;
    if (!ReadSavedGame(savedGamePath, &bytes, &why)) return;
    if (why.empty() && ArmResume(bytes, &why)) return;
    if (why.find("refused") == std::string::npos) why = "the saved game is refused: " + why + "; the game starts afresh";
    say(output::Printable(savedGamePath) + ": " + why);
    output::Remove(savedGamePath);
}

void KeepSavedGame(const std::string& bytes, void (*say)(const std::string& message)) {
    if (savedGamePath.empty()) return;
    output::Output file;
    if (!file.Open(savedGamePath, output::Output::Whole, 0600) || !file.Write(bytes) || !file.Close(true))
        say("cannot keep the game for the next start: " + file.Error());
}

void ForgetSavedGame() {
    if (!savedGamePath.empty()) output::Remove(savedGamePath);
}

}  // namespace hostcore
