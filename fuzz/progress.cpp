// The progress file: any bytes loaded, continued from, saved over and
// loaded again. Each step is checked against the file's rule: UTF-16LE
// "%d %d" scanned from the first 200 bytes, continue only from a stage code
// 51..60, and a save that writes its text over the old bytes and keeps the
// rest.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "game/flow/game.h"
#include "game/flow/variables.h"
#include "fuzz.h"
#include "graphics/surfaces.h"
#include "device/headless/headless.h"
#include "device/device.h"
#include "game/score/score.h"

namespace {

std::string FilePath() { return FuzzRoot() + "/dazED.dat"; }

void Put(const std::string& bytes) {
    int fd = open(FilePath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) FuzzFail("cannot write the file");
    close(fd);
}

std::string Get() {
    std::string bytes;
    int fd = open(FilePath().c_str(), O_RDONLY);
    if (fd < 0) return bytes;
    char chunk[4096];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<size_t>(n));
    close(fd);
    return bytes;
}

// The rule, written plainly: characters from the first 200 bytes up to the
// first zero; each number is white space, a sign, digits, and must fit in
// 32 bits, or it and the next stay as they were.
void Scan(const std::string& bytes, int* first, int* second) {
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size() && i + 1 < 200; i += 2) {
        char16_t c = static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
        if (c == 0) break;
        text += c;
    }
    size_t at = 0;
    for (int* out : {first, second}) {
        while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r'))) ++at;
        bool negative = false;
        if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
        if (at >= text.size() || text[at] < u'0' || text[at] > u'9') return;
        long long value = 0;
        bool fits = true;
        for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
            if (fits) value = value * 10 + (text[at] - u'0');
            if (value > 2147483648LL) fits = false;
        }
        if (negative) value = -value;
        if (!fits || value > 2147483647LL || value < -2147483648LL) return;
        *out = static_cast<int>(value);
    }
}

std::string Utf16(const std::string& ascii) {
    std::string bytes;
    for (char c : ascii) bytes += {c, '\0'};
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    headless::Reset();
    device::SetRootFolder(FuzzRoot());
    LoadImages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string old(reinterpret_cast<const char*>(data), size);
    ResetGameVariables();
    Put(old);

    LoadProgress(progressPath);
    int first = 0, second = 0;
    Scan(old, &first, &second);
    FUZZ_CHECK(savedStageCode == first && savedValue2 == second, "the first load");

    // Continue on the option screen.
    gameState = -2;
    tapX = 120;
    tapY = 190;
    game.GameFrame();
    bool resumes = first >= 51 && first <= 60;
    FUZZ_CHECK(gameState == (resumes ? first : -2), "continue");
    FUZZ_CHECK(playerValue == (resumes ? second : 0), "continue carries the second number");

    // The stage that game ends in is saved with the number carried.
    saveStage = resumes ? first : stageCode;
    saveValue2 = playerValue;
    SaveProgress(progressPath);
    std::string text = Utf16(std::to_string(saveStage) + " " + std::to_string(saveValue2));
    std::string expected = old;
    if (expected.size() < text.size()) expected.resize(text.size());
    expected.replace(0, text.size(), text);
    FUZZ_CHECK(Get() == expected, "the save writes its text over the old bytes and keeps the rest");

    int again1 = savedStageCode, again2 = savedValue2;  // what an unreadable number leaves
    LoadProgress(progressPath);
    Scan(expected, &again1, &again2);
    FUZZ_CHECK(savedStageCode == again1 && savedValue2 == again2, "the load after the save");
    FUZZ_CHECK(savedStageCode == saveStage, "the saved stage reads back");
    return 0;
}
