// What the browser backend's files share among themselves. Only files in
// this folder include it; it is the one place emscripten meets the platform.
#pragma once

#include <cstdint>
#include <string>

#include "hostcore/screen.h"
#include "pacer.h"
#include "device/platform.h"

namespace browser {

constexpr int displayWidth = hostcore::width;
constexpr int displayHeight = hostcore::height;
// The device's folder, in the page's in-memory file system.
inline const char* const rootFolder = "/device";

// ---- clock.cpp: the virtual clock and the waits for animation frames
Pacer& Clock();

// ---- display.cpp: the frame and the canvas
// Puts the last finished frame on the canvas, if it has not been shown yet
// and differs from the picture there; with run-ahead, when ahead, the frames
// run ahead of it first, the last one shown instead (not while the display closes).
void ShowFrame(bool ahead = true);
// The next frame goes to the canvas even if it is the picture there (the
// page's bench shows one play frame over and over, and times that).
void ForgetCanvas();
// The frame in display memory goes to the canvas even though no frame has finished (a resume).
void ShowFrameAgain();

// ---- input.cpp: the page's events through the host core, released into the queue on time
// Before the recorder and the first frame; false when the page's address
// asks for what cannot be (the page has said so), and the game does not start.
bool StartInput();
void StopInput();
// The held keys and buttons move the stylus up to page time pageMs.
void UpdateInput(uint32_t pageMs);
// Moves the messages of the input that arrived by the clock's current
// millisecond into the message queue, in order.
void ReleaseInput();

// ---- storage.cpp: the progress file kept in the page's localStorage
// Puts the stored progress file into the device's folder.
void LoadStoredProgress();
// Stores the progress file when it has changed since it was last stored.
void StoreProgress();

// ---- record.cpp: what follows each frame, and the session as a brickplay-sim script
void StartRecording();

// Before StartRecording: the page's saved game, if it has one, is resumed
// (or refused with a notice).
void ResumeSavedGame();

// ---- audio.cpp: the sound effects, heard in the game's variables
void StartSound();  // before the first frame
void SoundAfterFrame();

}  // namespace browser

// ---- library.js: the page
extern "C" {
// Waits (through asyncify) for the page's next animation frame; its time in
// milliseconds since the start.
uint32_t brickplay_wait_frame();
// The page's clock now, as the events' times are given (never going back).
uint32_t brickplay_page_now();
// The canvas gets the 240 x 320 RGB565 pixels at frame.
void brickplay_show(const uint16_t* frame);
// The stored progress bytes, as many as fit in capacity: the count of all
// of them (more than capacity when they did not fit), -1 when none are
// stored, -2 when the page has no storage.
int brickplay_storage_read(uint8_t* buffer, int capacity);
// 1 when stored, 0 when the storage refused (full, unavailable).
int brickplay_storage_write(const uint8_t* bytes, int size);
// 1 when the page's address asks for the named feature (?trace).
int brickplay_page_flag(const char* name);
// The value of ?name= in the page's address, NUL-terminated in buffer as far
// as it fits: its length in bytes (capacity or more when it did not fit),
// -1 when the address has none.
int brickplay_page_value(const char* name, char* buffer, int capacity);
// The game will not start, for the page's setting ?name=: the page shows why.
void brickplay_refused(const char* name, const char* why);
void brickplay_trace_line(const char* line);
// The game has ended with this exit code.
void brickplay_ended(int code);
// The page starts these sounds of the bank (sound/bank.h numbers them).
void brickplay_sounds(const int* sounds, int count);
// The game was paused (1) or resumed (0): the page dims the picture or not.
void brickplay_paused(int paused);
// The host core asks the page for one of its commands ("mute", "fullscreen").
void brickplay_command(const char* name);
// The host core's overlay changed: the page draws brickplay_overlay again.
void brickplay_overlay_changed();
// The count of games in which the player launched the ball, as the page
// keeps it (its own storage, not the progress file's), and its new value.
int brickplay_launched_games();
void brickplay_store_launched_games(int count);
int brickplay_saved_game_read(uint8_t* buffer, int capacity);
void brickplay_saved_game_refused(const char* why);
void brickplay_saved_game_resumed();
}
