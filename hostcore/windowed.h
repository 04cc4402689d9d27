// What the windowed game hosts (brickplay on the desktop, brickplay.exe on
// Windows) share besides the core: the player's options (options.h), the
// first failure of the start-up and --record. Each host keeps its window.
#pragma once

#include <cstdint>
#include <string>

#include "options.h"

namespace hostcore {

// The controls as --help lists them under the options, up to the gamepad's
// lines.
constexpr const char* controlsHelp =
    "\n"
    "Controls:\n"
    "  mouse                 move it to steer the paddle; click to press buttons\n"
    "  Left, Right           steer the paddle (slowly at first, faster while held)\n"
    "  Up, Space, Enter      launch the ball (the handheld's Up key and button A)\n"
    "  right mouse button    launch the ball (button A)\n"
    "  P, Pause              pause or resume (a click also resumes)\n"
    "  M                     sound off or on\n"
    "  F11, Alt+Enter        full screen or window\n";

// The first failure that stops the start-up; main reports it after WinMain.
void Fail(const std::string& message);
bool Failed();
const std::string& Failure();

// The count of games in which the player launched the ball (launched.cpp),
// kept as launched-games in the host's data folder, which must exist for a
// save. A file that is missing or unreadable counts as none (the hint shows
// again); a save that fails is not worth a word, so only false says it.
int LoadLaunchedGames(const std::string& folder);
bool SaveLaunchedGames(const std::string& folder, int count);
std::string LaunchedGamesFile(const std::string& folder);

// --record FILE, once the window stands: the session written by the core's
// file recorder (StartRecordingToFile) while it runs, nothing when path is
// empty. say is told of a failed write; a file that cannot be made, or a
// close that fails at FinishPlayerRecording, is the start-up's failure.
void StartPlayerRecording(const std::string& path, void (*say)(const std::string& message));
void FinishPlayerRecording();

// The saved game of a window closed during a game (resume.h): one file,
// saved-game, in the root folder beside the progress file (which it never
// touches). After Start, before WinMain and --record: the game resumes from
// it when there is one; one that is refused is said in one line and goes.
void ResumeSavedGame(const std::string& root, void (*say)(const std::string& message));
// Host::KeepGame: the file is written through the output service, whole or
// not at all; a failure is said.
void KeepSavedGame(const std::string& bytes, void (*say)(const std::string& message));
// Host::Resumed: the file goes, so that a saved game is resumed once.
void ForgetSavedGame();
std::string SavedGamePath(const std::string& root);

}  // namespace hostcore
