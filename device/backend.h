// The seam between the device's shared services (this folder) and one host's
// backend. Each backend folder implements these once.
#pragma once

#include <memory>
#include <vector>

#include "device.h"
#include "platform.h"

namespace device {

// The millisecond clock behind GetTickCount.
DWORD Ticks();
// Moves the host's pending input into the message queue (nothing when headless).
void PollEvents();
// The loop found the queue empty: the headless clock moves on by 1 ms; a real
// host waits until input arrives (which it queues) or the next frame is due.
void Idle();
// A copy of the game running in another process (window registry beyond this one).
HWND FindOtherInstance(LPCWSTR className, LPCWSTR windowName);
// Asks that other copy to come to the front.
void RaiseOtherInstance(HWND window);
// The main window came into being or went away.
void WindowCreated(HWND window, LPCWSTR title);
void WindowDestroyed(HWND window);
// The OEM information string this host reports until a host sets another.
const char16_t* DefaultOemInfo();

// ---- the display (display.cpp makes the Game API calls of it)
// The display memory: where pixel (0, 0) lies (null: nothing may be drawn
// now) and its layout, byte pitches and bits per pixel.
struct DisplayFrame {
    unsigned char* origin;
    int xPitch, yPitch, bitsPerPixel;
};
DisplayFrame Frame();
// GXOpenDisplay: the backend readies what shows the frame; false when there
// is no display to draw on.
bool OpenDisplay(HWND window);
void CloseDisplay();
// GXEndDraw after a frame was drawn into the memory: show it.
void FrameFinished();

}  // namespace device

namespace device {

// Back to a fresh process for everything the device's shared services keep.
void Reset();
// The device's OEM string back to the backend's default (part of Reset).
void ResetDevice();
// A frame's Present has begun drawing (GXBeginDraw was called).
void NoteBeginDraw();
// The display is being closed: a frame still pending is reported now.
void FlushFrame();
// The display closed, not suspended, no call counted (part of Reset).
void ResetDisplay();
// DisplayWritten is false again until the next frame is drawn (a new layout).
void ForgetDisplayWritten();
// What the Game API's display keeps (open, suspended, drawn, the call
// counts), for a replay that goes back to a frame; restoring it counts as
// copies (two, so it is never taken for one frame's own), since the display
// memory the backend restores with it is another.
struct DisplayState {
    bool open, suspended, drawing, written;
    device::GxCounts counts;
};
DisplayState SaveDisplay();
void RestoreDisplay(const DisplayState& state);
// The window procedure of a window, for messages the backend makes itself.
LRESULT SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The first live window (the main window), or null.
HWND MainWindow();
// The window most recently given to SetForegroundWindow, as given, or null.
HWND LastForeground();

// The classes, windows, queue and frame report between two frames, for a
// replay that goes back to an earlier frame; the hooks are not part of it.
struct MessageState;
std::shared_ptr<const MessageState> SaveMessages();
void RestoreMessages(const MessageState& state);
// The same between two frames as plain values, for a game saved by one
// process and resumed by another: the queue and the loop's flags, but not
// the classes and windows, which hold the procedures' addresses and which
// the new process's start-up has already made as the first one did.
struct LoopState {
    std::vector<MSG> queue;
    bool quitRequested = false;
    int quitCode = 0;
    bool framePending = false;
    DWORD frameTick = 0, lastTickRead = 0;
    HWND foregroundRequest = nullptr;
};
LoopState SaveLoop();
void RestoreLoop(const LoopState& state);

}  // namespace device

namespace ce {
// The generator's state (rand.cpp), for a replay or a saved game that goes
// back to a frame.
void ResetRand();
uint32_t RandState();
void SetRandState(uint32_t value);
}  // namespace ce
