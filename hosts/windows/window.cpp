// The main window on Win32: the game's messages come from it, and the
// picture goes to it through GDI (StretchDIBits, nearest-neighbour at a whole
// scale, letterboxed on black). See win32.h.
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "hostcore/placement.h"
#include "win32.h"

namespace windows {
namespace {

// Keeps one window in file-level variables and carries traffic both ways between it and the host.
// PumpMessages and WaitForMessages dispatch waiting messages to WindowProc, which turns keys,
// mouse, activation and the close request into Event values for the sink. Pixels go the other way:
// ShowFrame copies them into lastFrame and draws at once, and WM_PAINT draws that same copy again
// later. Drawing and ClientToDisplay both ask CurrentPlacement, so mouse positions match what is
// on screen. BeDpiAware comes first, then OpenWindow, which sets the sink, the picture's height
// and the buffer's size before the window exists.
constexpr int displayWidth = hostcore::width;
int displayHeight = hostcore::height;  // the replay window's picture has its bar under it

HWND window = nullptr;
EventSink sink = nullptr;
bool fullscreen = false;
// Filled by ToggleFullscreen on the way into full screen and read on the way back; it means
// nothing while fullscreen is false.
WINDOWPLACEMENT windowed{};
bool cursorShown = true;
// Holds displayWidth x displayHeight pixels. OpenWindow resizes it together with displayHeight,
// because StretchDIBits reads that many from it.
std::vector<uint32_t> lastFrame(static_cast<size_t>(displayWidth) * hostcore::height);
bool haveFrame = false;

// The lookup runs once and is kept. Where user32 lacks the function, or there is no window, the
// answer is 96, the DPI of unscaled Windows.
UINT Dpi(HWND w) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    UINT dpi = getDpi && w ? getDpi(w) : 0;
    return dpi ? dpi : 96;
}

// The outer size of a window whose client area is width x height.
SIZE OuterSize(int width, int height, DWORD style, UINT dpi) {
    RECT r{0, 0, width, height};
    using AdjustFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static auto adjust = reinterpret_cast<AdjustFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (adjust) {
        adjust(&r, style, FALSE, 0, dpi);
    } else {
        AdjustWindowRectEx(&r, style, FALSE, 0);
    }
    return {r.right - r.left, r.bottom - r.top};
}

void Send(const Event& e) {
    if (sink) sink(e);
}

// GetKeyState sets the top bit of a held key, which makes the result negative. It gives the state
// as of the message being handled, not of this instant. Shift and Ctrl together give 3.
unsigned Modifiers() {
    unsigned m = 0;
    if (GetKeyState(VK_SHIFT) < 0) m |= 1;
    if (GetKeyState(VK_CONTROL) < 0) m |= 2;
    if (GetKeyState(VK_MENU) < 0) m |= 4;
    return m;
}

// Paints every pixel of the client area, since nothing erases the background first. Both WM_PAINT
// and ShowFrame come here.
void Draw(HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    hostcore::Placement p = CurrentPlacement();
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    // The letterbox: the four bands around the picture.
    RECT bands[4] = {{0, 0, client.right, p.y},
                     {0, p.y + p.height, client.right, client.bottom},
                     {0, p.y, p.x, p.y + p.height},
                     {p.x + p.width, p.y, client.right, p.y + p.height}};
    // With a client of 800 x 700 and a picture of 480 x 640 at (160, 30), the bands are rows 0 to
    // 30 and 670 to 700, then columns 0 to 160 and 640 to 800 between them. A band without width
    // or height is skipped.
    for (const RECT& b : bands)
        if (b.right > b.left && b.bottom > b.top) FillRect(dc, &b, black);
    // Until the first ShowFrame the picture's place is black too, so no stale screen content shows
    // there.
    if (!haveFrame) {
        RECT r{p.x, p.y, p.x + p.width, p.y + p.height};
        FillRect(dc, &r, black);
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = displayWidth;
    info.bmiHeader.biHeight = -displayHeight;  // top row first
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel the rows need no padding, so lastFrame can be handed over as it lies in
    // memory.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Whole scales only, so every display pixel becomes a square of them.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, p.x, p.y, p.width, p.height, 0, 0, displayWidth, displayHeight, lastFrame.data(), &info, DIB_RGB_COLORS,
                  SRCCOPY);
}

// Returning 0 ends a message here; breaking out of the switch passes it on to DefWindowProcW. It
// works on w, not window, where messages can arrive inside CreateWindowExW, before window is set.
LRESULT CALLBACK WindowProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            Event e{Event::Key};
            e.key = static_cast<int>(wParam);
            e.down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
            // Bit 30 tells whether the key was already down before this message. It is set on
            // every release as well, hence the test of e.down.
            e.repeat = e.down && (lParam & (1 << 30));
            e.mods = Modifiers();
            // Sent before the system's share is decided, so the sink sees the F4 of Alt+F4 as a
            // key as well as the Close that follows.
            Send(e);
            // Alt+Enter is the game's; other system keys (Alt+F4, Alt+Space) stay the system's.
            if ((message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) && wParam != VK_RETURN && wParam != VK_F10) break;
            // F10 arrives as a system key even without Alt; ending it here keeps DefWindowProcW
            // from opening the menu mode with it.
            return 0;
        }
        case WM_SYSCHAR:
            if (wParam == VK_RETURN) return 0;  // no beep for Alt+Enter
            break;
        case WM_SYSCOMMAND:
            // Alt alone would enter the window menu's keyboard mode, whose
            // modal loop stops the game's frames; Alt+F4 still closes.
            if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
            break;
        case WM_MOUSEMOVE: {
            Event e{Event::MouseMove};
            // The macros keep the sign. While the mouse is captured, a position left of or above
            // the client area is negative, and a plain LOWORD would turn -5 into 65531.
            e.x = GET_X_LPARAM(lParam);
            e.y = GET_Y_LPARAM(lParam);
            Send(e);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_RBUTTONDOWN: {
            // Held outside the window, the stylus goes on to the display's edge.
            SetCapture(w);
            Event e{Event::MouseDown};
            e.down = true;
            e.button = message == WM_LBUTTONDOWN ? 0 : message == WM_MBUTTONDOWN ? 1 : 2;
            e.x = GET_X_LPARAM(lParam);
            e.y = GET_Y_LPARAM(lParam);
            Send(e);
            return 0;
        }
        case WM_LBUTTONUP:
        case WM_MBUTTONUP:
        case WM_RBUTTONUP: {
            // wParam names the buttons still held after this release, so a drag with two buttons
            // keeps the capture until the last one goes up.
            if (!(wParam & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON))) ReleaseCapture();
            Event e{Event::MouseUp};
            e.button = message == WM_LBUTTONUP ? 0 : message == WM_MBUTTONUP ? 1 : 2;
            Send(e);
            return 0;
        }
        case WM_ACTIVATEAPP: {
            Event e{Event::Focus};
            e.focused = wParam != FALSE;
            Send(e);
            return 0;
        }
        case WM_CLOSE:
            // The game's window closes it, as the device's would.
            Send(Event{Event::Close});
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the picture and its letterbox cover the whole client area
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(w, &ps);
            Draw(dc);
            EndPaint(w, &ps);
            return 0;
        }
        case WM_SIZE:
            // The whole client area, not just the newly uncovered part, since a new size can move
            // or rescale the picture.
            InvalidateRect(w, nullptr, FALSE);
            return 0;
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT && !cursorShown) {
                SetCursor(nullptr);
                // TRUE stops further handling; otherwise DefWindowProcW would put the class's
                // arrow back.
                return TRUE;
            }
            break;
        case WM_GETMINMAXINFO: {
            // Never smaller than one whole scale.
            SIZE least = OuterSize(displayWidth, displayHeight, static_cast<DWORD>(GetWindowLongW(w, GWL_STYLE)), Dpi(w));
            // The limit is on the outer size, so the frame is added for the window's present style
            // and DPI.
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {least.cx, least.cy};
            return 0;
        }
        case WM_DPICHANGED: {
            const RECT* r = reinterpret_cast<const RECT*>(lParam);
            // lParam carries the rectangle Windows suggests for the new DPI; taking it keeps the
            // window in proportion on the monitor it moved to.
            SetWindowPos(w, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(w, message, wParam, lParam);
}

// When the monitor cannot be asked, the primary monitor's work area serves, and 1024 x 768 if that
// fails too.
RECT WorkArea(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) return info.rcWork;
    RECT r{0, 0, 1024, 768};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

}  // namespace

// Both functions are looked up at run time, so the program still starts on a Windows that lacks
// them.
void BeDpiAware() {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    using ContextFn = BOOL(WINAPI*)(HANDLE);
    auto context = reinterpret_cast<ContextFn>(reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
    // Per monitor (version 2), or on older systems at least the whole process.
    if (context && context(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4)))) return;
    using AwareFn = BOOL(WINAPI*)();
    auto aware = reinterpret_cast<AwareFn>(reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDPIAware")));
    if (aware) aware();
}

bool OpenWindow(int scale, bool full, EventSink eventSink, std::string* note, std::string* why, const WindowKind& kind) {
    // Set before the window is made, since showing it already sends messages such as
    // WM_ACTIVATEAPP; the sink can therefore be called before OpenWindow returns.
    sink = eventSink;
    displayHeight = kind.pictureHeight;
    lastFrame.assign(static_cast<size_t>(displayWidth) * displayHeight, 0);
    // The replay window's own class, so a second copy of the game never
    // takes it for the game's window.
    const wchar_t* className = kind.replay ? L"BrickPlayReplay" : L"BrickPlay";
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = nullptr;
    wc.lpszClassName = className;
    // CloseWindow leaves the class registered, so opening a second time finds it there, which is
    // no failure.
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return *why = "cannot register the window class (error " + std::to_string(GetLastError()) + ")", false;

    // The scale in the work area of the monitor the window opens on.
    POINT origin{0, 0};
    HMONITOR monitor = MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY);
    RECT area = WorkArea(monitor);
    DWORD style = WS_OVERLAPPEDWINDOW;
    UINT dpi = 96;
    using MonitorDpiFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    auto monitorDpi = shcore ? reinterpret_cast<MonitorDpiFn>(reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor"))) : nullptr;
    UINT dy = 0;
    // A failed call may leave dpi unusable, so it goes back to 96.
    if (monitorDpi && monitorDpi(monitor, 0, &dpi, &dy) != S_OK) dpi = 96;
    SIZE frame = OuterSize(0, 0, style, dpi);
    // What is left for the client area once the frame is taken off: a work area of 1920 x 1040 and
    // a frame of 16 x 39 leave 1904 x 1001.
    int areaW = area.right - area.left - frame.cx, areaH = area.bottom - area.top - frame.cy;
    bool lowered = false;
    int asked = scale;
    scale = hostcore::StartScale(asked, areaW, areaH, displayHeight, &lowered);
    if (lowered)
        *note = "--scale " + std::to_string(asked) + " does not fit the screen (" + std::to_string(areaW) + " x " +
                std::to_string(areaH) + " usable); using --scale " + std::to_string(scale);
    SIZE outer = OuterSize(displayWidth * scale, displayHeight * scale, style, dpi);
    // Centred in the work area: 1920 wide with an outer width of 736 gives 592 from its left edge.
    // A window larger than the area starts at its top left corner, keeping the title bar in reach.
    int x = area.left + std::max(0L, (area.right - area.left - outer.cx) / 2);
    int y = area.top + std::max(0L, (area.bottom - area.top - outer.cy) / 2);
    window = CreateWindowExW(0, className, Wide(kind.title).c_str(), style, x, y, outer.cx, outer.cy, nullptr, nullptr, instance, nullptr);
    if (!window) return *why = "cannot open a window (error " + std::to_string(GetLastError()) + ")", false;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    // Last, because ToggleFullscreen needs an existing window whose normal placement it can save.
    if (full) ToggleFullscreen();
    return true;
}

void CloseWindow() {
    // What the window says while it goes (losing the activation) is no
    // longer the game's input.
    sink = nullptr;
    // DestroyWindow calls WindowProc before it returns, so window is cleared only afterwards.
    if (window) DestroyWindow(window);
    window = nullptr;
    haveFrame = false;
}

bool WindowOpen() { return window != nullptr; }

void PumpMessages() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) continue;  // the game's own loop ends the program
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

void WaitForMessages(int timeoutMs) {
    // A negative timeout becomes 0; cast to DWORD, -1 would mean waiting without end.
    // MWMO_INPUTAVAILABLE also returns for input that was already queued but not yet removed.
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::max(timeoutMs, 0)), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    PumpMessages();
}

void LeaveFullscreen() {
    if (fullscreen) ToggleFullscreen();
}

void ToggleFullscreen() {
    if (!window) return;
    if (!fullscreen) {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        windowed.length = sizeof windowed;
        // The placement is saved before the style changes. If either call fails, the window is
        // left as it was and fullscreen stays false.
        if (!GetWindowPlacement(window, &windowed) ||
            !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
            return;
        SetWindowLongW(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        const RECT& m = info.rcMonitor;
        // rcMonitor covers the taskbar as well, unlike the work area. SWP_FRAMECHANGED makes the
        // new borderless style take effect.
        SetWindowPos(window, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
        fullscreen = true;
    } else {
        SetWindowLongW(window, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        // The bordered style is back before the placement, so the saved outer rectangle is applied
        // to a window with its frame.
        SetWindowPlacement(window, &windowed);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        fullscreen = false;
    }
    InvalidateRect(window, nullptr, FALSE);
}

void Raise() {
    if (!window) return;
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
}

void ShowCursor(bool shown) {
    if (cursorShown == shown) return;
    cursorShown = shown;
    // Takes effect now if the mouse is over the client area.
    POINT p;
    // Elsewhere on the screen the cursor is left alone; the next WM_SETCURSOR over the client area
    // follows cursorShown.
    if (window && GetCursorPos(&p) && WindowFromPoint(p) == window) SetCursor(shown ? LoadCursorW(nullptr, IDC_ARROW) : nullptr);
}

hostcore::Placement CurrentPlacement() {
    // Without a window the client area counts as exactly the picture's size, so callers still get
    // a placement.
    RECT client{0, 0, displayWidth, displayHeight};
    if (window) GetClientRect(window, &client);
    return hostcore::Place(client.right, client.bottom, displayWidth, displayHeight);
}

void ClientToDisplay(int cx, int cy, int* x, int* y) { hostcore::ToDisplay(CurrentPlacement(), cx, cy, x, y); }

void ShowFrame(const uint32_t* pixels) {
    // pixels must hold as many values as lastFrame, the height given to OpenWindow included. The
    // copy lets the caller reuse its buffer at once.
    std::copy(pixels, pixels + lastFrame.size(), lastFrame.begin());
    haveFrame = true;
    if (!window) return;
    HDC dc = GetDC(window);
    Draw(dc);
    ReleaseDC(window, dc);
}

void Invalidate() {
    if (window) InvalidateRect(window, nullptr, FALSE);
}

int64_t NowMicros() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Whole seconds and the rest are converted apart, so the count is never multiplied by a
    // million as a whole, which could overflow. At 10000000 ticks a second, 25000000 ticks give
    // 2000000 + 500000 microseconds.
    return static_cast<int64_t>(now.QuadPart / frequency.QuadPart * 1000000 +
                                now.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart);
}

}  // namespace windows
