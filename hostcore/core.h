// What the host core's files share among themselves.
#pragma once

#include "bytes.h"
#include "hostcore.h"

namespace hostcore {

Host& TheHost();
// Sends a message to the game through the host.
void Post(UINT message, WPARAM wParam, LPARAM lParam);
// Lets go of every key, button and steering input the game holds.
void ReleaseAll(Micros now);
// The held input starts counting again from now (after a pause).
void RestartHeld(Micros now);
// After every frame (frames.cpp), the frame hook's work: the recorder's
// count, the listeners, the notices, and the releases that waited for a frame.
void AfterFrame(DWORD tick);
// input.cpp: a release that came before any frame saw its press goes now.
void InputAfterFrame();
// menus.cpp: the menus by keyboard. After each frame the focus follows the
// screen; a key down on a menu screen moves it or taps its button (Used),
// leaves the game (Passed: Tab past the last button) or is not the menu's.
enum class MenuKey { NotMenu, Used, Passed };
void MenusAfterFrame();
MenuKey MenuKeyDown(int key, unsigned modifiers);
void HideMenuFocus();
bool MenuFocus(int* left, int* top, int* right, int* bottom, const char** name);
void ResetMenus();
// Back to the start (input.cpp, frames.cpp).
void ResetInput();
void ResetFrames();
void StartFrames();
void StopFrames();

// The kind of input the player used last, which the overlay's words follow.
enum class InputKind { Desk, Touch, Pad };
void NoteInput(InputKind kind);
InputKind LastInput();
// notices.cpp: the launch hint follows the game after every frame; a
// notice runs out in Update.
void StartNotices(int launchedGames);
void NoticesAfterFrame(DWORD tick);
void ExpireNotices(Micros now);
void ResetNotices();
// The overlay's words for the last input: the pause's hint, the launch hint
// (null while none is shown) and the notice (null while none lasts).
const char* PauseHintWords();
const char* LaunchHintWords();
const char* NoticeWords();

// A saved game's part of each file (resume.cpp): written, and read back
// (put in place only when apply, after the whole game has been read).
void SaveClock(ByteWriter& w);
void LoadClock(ByteReader& r, bool apply);
void SaveInput(ByteWriter& w);
void LoadInput(ByteReader& r, bool apply);
void SaveNotices(ByteWriter& w);
void LoadNotices(ByteReader& r, bool apply);
void SaveRecorder(ByteWriter& w);
void LoadRecorder(ByteReader& r, bool apply);
// Armed resumes are forgotten (Reset).
void ResetResume();

}  // namespace hostcore
