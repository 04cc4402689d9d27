// Window classes, windows and the message queue, shared by every backend.
// Windows are kept in a small registry by class and title, so the game's
// second-instance test finds a window created earlier in the same process.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "backend.h"
#include "device.h"

namespace {

// The procedure is copied into each window at creation, so a window keeps working from its own
// copy and never looks its class up again.
struct WindowClass {
    std::u16string name;
    WNDPROC proc;
};

// A destroyed window keeps its slot with alive set to false. Handles are made from the slot index,
// so erasing an entry would let a later window reuse a live handle.
struct Window {
    HWND handle;
    std::u16string className;
    std::u16string title;
    WNDPROC proc;
    bool alive;
};

std::vector<WindowClass> classes;
std::vector<Window> windows;
std::deque<MSG> queue;
bool quitRequested = false;
int quitCode = 0;
// Set when a draw begins and cleared when that frame is reported, so each frame reaches the hook
// at most once.
bool framePending = false;
DWORD frameTick = 0;
DWORD lastTickRead = 0;
device::FrameHook frameHook = nullptr;
device::DispatchHook dispatchHook = nullptr;
device::PollHook pollHook = nullptr;
HWND foregroundRequest = nullptr;
bool windowCreationFails = false;

std::u16string Text(LPCWSTR s) { return s ? std::u16string(s) : std::u16string(); }

// Handles are small multiples of 4, so the low bit the game ORs in for
// SetForegroundWindow can be masked off again.
HWND HandleFor(size_t index) { return reinterpret_cast<HWND>(static_cast<uintptr_t>((index + 1) * 4)); }

// Masking the low two bits lets 5 find the window with handle 4. Null gives key 0, which no window
// has, since handles start at 4. The pointer goes stale once a window is added to the vector.
Window* Find(HWND handle) {
    uintptr_t key = reinterpret_cast<uintptr_t>(handle) & ~static_cast<uintptr_t>(3);
    for (Window& w : windows)
        if (reinterpret_cast<uintptr_t>(w.handle) == key && w.alive) return &w;
    return nullptr;
}

void ReportFrame() {
    if (!framePending) return;
    // Cleared before the call, so a hook that flushes does not report the same frame again, and a
    // state saved inside the hook holds no pending frame.
    framePending = false;
    if (frameHook) frameHook(frameTick);
}

}  // namespace

namespace device {

// Hooks are dropped too, so a host must set them again afterwards. With the registry empty, the
// next window gets handle 4 again.
void Reset() {
    ResetDevice();
    ResetDisplay();
    classes.clear();
    windows.clear();
    queue.clear();
    quitRequested = false;
    quitCode = 0;
    framePending = false;
    frameTick = 0;
    lastTickRead = 0;
    frameHook = nullptr;
    dispatchHook = nullptr;
    pollHook = nullptr;
    foregroundRequest = nullptr;
    windowCreationFails = false;
}

// GXBeginDraw calls this before it checks for a closed or suspended display, so a frame that could
// draw nothing is still reported.
void NoteBeginDraw() {
    ReportFrame();  // a frame whose Present never reached the poll again
    framePending = true;
    // The hook gets the time the game last read before drawing, not the time of the report.
    frameTick = lastTickRead;
}

// GXCloseDisplay uses this so that the last frame is reported even if no poll follows.
void FlushFrame() { ReportFrame(); }

// Calls the procedure at once, past the queue and the dispatch hook; an unknown or destroyed
// window gives 0.
LRESULT SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w || !w->proc) return 0;
    return w->proc(w->handle, message, wParam, lParam);
}

HWND MainWindow() {
    for (Window& w : windows)
        if (w.alive) return w.handle;
    return nullptr;
}

HWND LastForeground() { return foregroundRequest; }

// The whole queue's state: the windows and their classes beside the loop's.
struct MessageState {
    std::vector<WindowClass> classes;
    std::vector<Window> windows;
    LoopState loop;
};

std::shared_ptr<const MessageState> SaveMessages() {
    return std::make_shared<const MessageState>(MessageState{classes, windows, SaveLoop()});
}

void RestoreMessages(const MessageState& s) {
    classes = s.classes;
    windows = s.windows;
    RestoreLoop(s.loop);
}

LoopState SaveLoop() {
    return {std::vector<MSG>(queue.begin(), queue.end()), quitRequested, quitCode, framePending, frameTick,
            lastTickRead, foregroundRequest};
}

void RestoreLoop(const LoopState& s) {
    queue.assign(s.queue.begin(), s.queue.end());
    quitRequested = s.quitRequested;
    quitCode = s.quitCode;
    framePending = s.framePending;
    frameTick = s.frameTick;
    lastTickRead = s.lastTickRead;
    foregroundRequest = s.foregroundRequest;
}

}  // namespace device

namespace device {

bool TakeQueuedMessage(MSG* message) {
    if (queue.empty()) return false;
    *message = queue.front();
    queue.pop_front();
    return true;
}

// The target is the oldest live window at the time of posting, or null when there is none; time
// and point stay zero.
void PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = device::MainWindow();
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    queue.push_back(m);
}

// Nothing is queued here: PeekMessageW makes WM_QUIT from the flag. A second request before
// delivery replaces the exit code.
void RequestQuit(int exitCode) {
    quitRequested = true;
    quitCode = exitCode;
}

void SetFrameHook(FrameHook hook) { frameHook = hook; }
void SetDispatchHook(DispatchHook hook) { dispatchHook = hook; }
void SetPollHook(PollHook hook) { pollHook = hook; }
PollHook CurrentPollHook() { return pollHook; }
void SetWindowCreationFails(bool fails) { windowCreationFails = fails; }

}  // namespace device

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    for (Window& w : windows)
        if (w.alive && (!className || w.className == Text(className)) &&
            (!windowName || w.title == Text(windowName)))
            return w.handle;
    return device::FindOtherInstance(className, windowName);
}

BOOL SetForegroundWindow(HWND window) {
    // Kept exactly as passed, low bit included, for LastForeground.
    foregroundRequest = window;
    if (Find(window)) return 1;
    device::RaiseOtherInstance(window);
    return 1;
}

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
    if (!windowClass || !windowClass->lpszClassName) return 0;
    for (WindowClass& c : classes)
        if (c.name == Text(windowClass->lpszClassName)) return 0;  // already registered
    classes.push_back({Text(windowClass->lpszClassName), windowClass->lpfnWndProc});
    // The size is taken after the insertion, so the first class gets 0xC001; 0 is left to mean
    // failure.
    return static_cast<ATOM>(0xC000 + classes.size());
}

HWND CreateWindowExW(DWORD, LPCWSTR className, LPCWSTR windowName, DWORD, int, int, int, int, HWND, HMENU,
                     HINSTANCE, void*) {
    if (windowCreationFails) return nullptr;
    const WindowClass* cls = nullptr;
    for (WindowClass& c : classes)
        if (c.name == Text(className)) cls = &c;
    if (!cls) return nullptr;
    windows.push_back({HandleFor(windows.size()), Text(className), Text(windowName), cls->proc, true});
    // Copied out because the procedure may create another window during WM_CREATE and move the
    // vector's contents. The window is already registered, so calls made from there can find it.
    HWND handle = windows.back().handle;
    device::WindowCreated(handle, windowName);
    if (cls->proc) cls->proc(handle, WM_CREATE, 0, 0);
    return handle;
}

BOOL ShowWindow(HWND window, int) { return Find(window) != nullptr; }
BOOL UpdateWindow(HWND window) { return Find(window) != nullptr; }

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) {
        Window* w = Find(window);
        if (w) {
            WNDPROC proc = w->proc;
            HWND handle = w->handle;
            if (proc) proc(handle, WM_DESTROY, 0, 0);
            // Looked up again because the WM_DESTROY handler may have changed the registry and
            // left the old pointer dangling. The window still counts as alive while that handler
            // runs.
            if ((w = Find(handle)) != nullptr) w->alive = false;
            device::WindowDestroyed(handle);
        }
    }
    return 0;
}

void PostQuitMessage(int exitCode) { device::RequestQuit(exitCode); }

BOOL PeekMessageW(MSG* message, HWND, UINT, UINT, UINT removeMessage) {
    // The finished frame is reported before any new input is taken in.
    ReportFrame();
    // Runs before the queue is checked, so a message the hook posts can be delivered by this same
    // call.
    if (pollHook) pollHook();
    device::PollEvents();
    if (!queue.empty()) {
        *message = queue.front();
        if (removeMessage & PM_REMOVE) queue.pop_front();
        return 1;
    }
    // As on the device, WM_QUIT comes only once nothing else is waiting.
    if (quitRequested) {
        MSG m{};
        m.hwnd = nullptr;
        m.message = WM_QUIT;
        m.wParam = static_cast<WPARAM>(quitCode);
        *message = m;
        // Without PM_REMOVE the request stays, and the next poll with an empty queue gives WM_QUIT
        // again.
        if (removeMessage & PM_REMOVE) quitRequested = false;
        return 1;
    }
    // A real host waits here for input or for the next frame to be due;
    // input that came meanwhile is delivered now rather than after a frame.
    device::Idle();
    // Only the queue is checked again; a quit requested during the wait is delivered by a later
    // poll.
    if (!queue.empty()) {
        *message = queue.front();
        if (removeMessage & PM_REMOVE) queue.pop_front();
        return 1;
    }
    return 0;
}

BOOL TranslateMessage(const MSG*) { return 0; }

LRESULT DispatchMessageW(const MSG* message) {
    if (!message) return 0;
    // The hook sees the message even when no window is there to receive it.
    if (dispatchHook) dispatchHook(*message);
    Window* w = Find(message->hwnd);
    // A message with a null or dead window, such as one posted before any window existed, goes to
    // the main window.
    if (!w) w = Find(device::MainWindow());
    if (!w || !w->proc) return 0;
    return w->proc(w->handle, message->message, message->wParam, message->lParam);
}

DWORD GetTickCount() {
    // Remembered so that NoteBeginDraw can stamp the next frame with it.
    lastTickRead = device::Ticks();
    return lastTickRead;
}
