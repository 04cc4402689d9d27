// What a host (the simulator, the tests, a backend's main) uses to drive the
// platform stand-in, on every backend; the headless backend's own controls
// are in headless/headless.h. Game code never includes this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform.h"

namespace device {

// ---- every backend

// The host folder that holds the device's root folder ("\dazED.dat" lives there).
void SetRootFolder(const std::string& folder);
const std::string& RootFolder();
// Called once for every save that fails (the file cannot be opened, made,
// written, flushed or put in place), with what went wrong and where. The
// game sees only the failed call and goes on; a host says it on stderr.
// Null (the start) says nothing. headless::Reset leaves it as it is.
using FileFailureHook = void (*)(const std::string& message);
void SetFileFailureHook(FileFailureHook hook);

// Queues a message for the main window, as input from the device would.
void PostMessage(UINT message, WPARAM wParam, LPARAM lParam);
// Asks the loop to end: WM_QUIT with this code once no other message waits.
void RequestQuit(int exitCode);

// The device's state between two frames, the same on every backend (the
// classes, windows and queue, the frame report, the generator, the
// display's flags and counts), for a host that runs frames and then goes
// back to where it was (run-ahead). Not the display memory, which keeps
// what those frames drew, nor the files (see HoldFiles).
struct DeviceState;
std::shared_ptr<const DeviceState> SaveDeviceState();
void RestoreDeviceState(const DeviceState& state);
// Takes the first message of the queue, as PeekMessageW would, but without
// polling the host or reporting a frame; false when the queue is empty.
// For frames a host runs ahead, which take the input already queued (the
// device state they started from puts the queue back).
bool TakeQueuedMessage(MSG* message);
// While held, a file opened for writing writes nothing when it is closed,
// and no failure is reported: frames a host runs only to show them leave
// the files as they were.
void HoldFiles(bool held);

// Called when a frame (GameFrame then Present) has finished: at the next poll
// of the queue, or when the display is closed after the last frame. tick is
// the clock value that frame's FrameTick read.
using FrameHook = void (*)(DWORD tick);
void SetFrameHook(FrameHook hook);
// Called for every message handed to the window procedure.
using DispatchHook = void (*)(const MSG& message);
void SetDispatchHook(DispatchHook hook);
// Called whenever the loop polls the queue (before it looks at it).
using PollHook = void (*)();
void SetPollHook(PollHook hook);
PollHook CurrentPollHook();
// Makes CreateWindowExW fail, for start-up failure tests.
void SetWindowCreationFails(bool fails);

// Hides a resource from FindResourceW (a missing-resource test), or shows it again.
void HideResource(int id, bool hidden);
// Replaces a resource's bytes (a damaged-bitmap test); empty restores the embedded ones.
void OverrideResource(int id, const std::string& bytes);

// The OEM information string that SystemParametersInfoW reports.
void SetOemInfo(const std::u16string& text);

// The display as the game last drew it, the same on every backend: a 16-bit
// pixel read back through the pitches, portrait (x, y); whether Present has
// copied a frame into display memory yet (since the start, or a new layout);
// and the counts of Game API calls (GXEndDraw: one per frame copied).
uint16_t DisplayPixel(int x, int y);
bool DisplayWritten();
struct GxCounts {
    int openDisplay, closeDisplay, openInput, closeInput, beginDraw, endDraw, suspend, resume;
};
GxCounts GxCallCounts();
// Frames copied into display memory since the process started, a restored
// display counting two (no Reset goes back): what the display shows changes
// only when this does.
uint64_t DisplayCopies();

}  // namespace device
