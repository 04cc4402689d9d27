// A game in progress kept across a closed window or a discarded page: the
// saved game, one run of bytes a host keeps where it likes (a file, one
// IndexedDB record), and its resume at that very frame, paused.
//
// The saved game holds the session so far (its recording from the start,
// with the frames since its last message) and the state at the last frame
// (state.h, plus the host core's clock, stylus and notices), so that the
// resumed game goes on exactly as if it had never stopped: its recording,
// before and after the resume, is one recording that replays frame for frame.
//
// Bytes: "BRICKPLAY-SAVE\r\n" (16), the version (u32), the length of what
// follows the header (u64) and its XXH3-64 (u64), then the state, the core's
// part and the recording; little-endian throughout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "hostcore.h"

namespace hostcore {

constexpr uint32_t savedGameVersion = 1;
constexpr size_t savedGameHeader = 36;
// The header's checksum of what follows it.
uint64_t SavedGameSum(std::string_view payload);

// A game is in progress: a stage's setup or its play (with the quit
// dialog); not the title, the option screen or the ending.
bool InGame();

// The saved game as it stands; the game is paused first (what is held is
// let go, as by any pause). Needs Settings::keepSession.
std::string SaveGame(Micros now);

// Reads a saved game; when it is whole and this version's, the game resumes
// from it at the loop's first poll, before its first frame, paused, with
// GAME RESUMED over the picture; the recording (StartRecording) is the
// resumed session's. Call after Start and before StartRecording and WinMain,
// with Settings::keepSession. False, with one line of why (a damaged,
// truncated, foreign or other-version game), and nothing changed otherwise.
bool ArmResume(std::string_view bytes, std::string* why);

// From the resume until the game is first played on: the pause's title says so.
bool ResumedAndPaused();

}  // namespace hostcore
