// The count of games in which the player launched the ball, which ends the
// launch hint after the first few (notices.cpp): one number in the host's
// own data folder, beside (never in) the device's progress file. The page
// keeps the same number in its storage.
#include <string>

#include "output/native_files.h"
#include "output/output.h"
#include "windowed.h"

namespace hostcore {

std::string LaunchedGamesFile(const std::string& folder) { return output::Join(folder, "launched-games"); }

int LoadLaunchedGames(const std::string& folder) {
    output::File file = output::noFile;
    uint64_t size = 0;
    std::string why;
    if (output::OpenPlain(LaunchedGamesFile(folder), false, &file, &size, &why) != output::Found::plain) return 0;
    char text[8] = {};
    size_t got = 0;
    bool read = output::ReadAt(file, text, sizeof text - 1, 0, &got);
    output::Close(file);
    // Up to three digits, as the count stops long before; anything else is none.
    int count = 0, digits = 0;
    for (size_t i = 0; read && i < got && text[i] >= '0' && text[i] <= '9' && digits < 3; ++i, ++digits)
        count = count * 10 + (text[i] - '0');
    return digits ? count : 0;
}

bool SaveLaunchedGames(const std::string& folder, int count) {
    output::Output out;
    return out.Open(LaunchedGamesFile(folder), output::Output::Whole, 0644) && out.Write(std::to_string(count) + "\n") &&
           out.Close();
}

}  // namespace hostcore
