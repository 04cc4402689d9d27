// The handheld's OS services and Game API as the game sees them.
//
// This is the only platform header the game includes. Every call is spelt as
// the handheld spells it and declared once, with who calls it. Each host has
// its own backend behind it (device/headless/, hosts/desktop/, hosts/windows/,
// hosts/browser/); the services every backend shares live in device/.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------- types

typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef int32_t LONG;
typedef uint16_t ATOM;
typedef uint32_t WPARAM;  // 32 bits on the device
typedef int32_t LPARAM;
typedef int32_t LRESULT;

// The device's wide characters are 16-bit UTF-16 units; the host's wchar_t
// is 32-bit, so the stand-in has its own type and literals are u"...".
typedef char16_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;

typedef struct HWND__* HWND;
typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct HRSRC__* HRSRC;
typedef void* HGLOBAL;
typedef void* HANDLE;
typedef void* HICON;
typedef void* HCURSOR;
typedef void* HBRUSH;
typedef void* HMENU;

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;   // exclusive
    LONG bottom;  // exclusive
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

// Game API display geometry: 24 bytes as on the device.
struct GXDisplayProperties {
    DWORD cxWidth;
    DWORD cyHeight;
    int32_t cbxPitch;  // bytes from a pixel to its right-hand neighbour
    int32_t cbyPitch;  // bytes from a pixel to the pixel below it
    int32_t cBPP;
    DWORD ffFormat;
};
static_assert(sizeof(GXDisplayProperties) == 24, "GXDisplayProperties is 24 bytes");

// Game API key list: a virtual-key code and a screen point per button, 96 bytes.
struct GXKeyList {
    int16_t vkUp;
    POINT ptUp;
    int16_t vkDown;
    POINT ptDown;
    int16_t vkLeft;
    POINT ptLeft;
    int16_t vkRight;
    POINT ptRight;
    int16_t vkA;
    POINT ptA;
    int16_t vkB;
    POINT ptB;
    int16_t vkC;
    POINT ptC;
    int16_t vkStart;
    POINT ptStart;
};
static_assert(sizeof(GXKeyList) == 96, "GXKeyList is 96 bytes");

// ---------------------------------------------------------------- constants

constexpr UINT WM_CREATE = 1;
constexpr UINT WM_DESTROY = 2;
constexpr UINT WM_ACTIVATE = 6;
constexpr UINT WM_SETFOCUS = 7;
constexpr UINT WM_KILLFOCUS = 8;
constexpr UINT WM_CLOSE = 16;
constexpr UINT WM_QUIT = 18;
constexpr UINT WM_KEYDOWN = 256;
constexpr UINT WM_KEYUP = 257;
constexpr UINT WM_CHAR = 258;
constexpr UINT WM_MOUSEMOVE = 512;
constexpr UINT WM_LBUTTONDOWN = 513;

constexpr UINT WA_INACTIVE = 0;
constexpr UINT PM_REMOVE = 1;

constexpr UINT CS_VREDRAW = 1;
constexpr UINT CS_HREDRAW = 2;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);
constexpr int SW_SHOW = 5;

constexpr UINT SPI_GETOEMINFO = 258;

constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_DOWN = 40;

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 1;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~static_cast<uintptr_t>(0));

constexpr int GX_FULLSCREEN = 1;
constexpr int GX_NORMALKEYS = 2;

// Integer resource names and types, as MAKEINTRESOURCE makes them.
inline LPCWSTR MAKEINTRESOURCEW(int id) {
    return reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(static_cast<WORD>(id)));
}
inline LPCWSTR const RT_BITMAP = MAKEINTRESOURCEW(2);

inline WORD LOWORD(uint32_t v) { return static_cast<WORD>(v & 0xFFFF); }
inline WORD HIWORD(uint32_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }

// ---------------------------------------------------------------- windows and messages

// InitInstance: looks for a running copy by class and title.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
// InitInstance: raises the running copy (the game passes the handle OR 1).
BOOL SetForegroundWindow(HWND window);
// RegisterMainClass.
ATOM RegisterClassW(const WNDCLASSW* windowClass);
// InitInstance: the main window; WM_CREATE reaches the window procedure inside.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL ShowWindow(HWND window, int showCommand);
BOOL UpdateWindow(HWND window);
// WndProc: default processing; WM_CLOSE destroys the window, which sends WM_DESTROY.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// WndProc on WM_DESTROY: WM_QUIT follows once no other message is waiting.
void PostQuitMessage(int exitCode);
// The message loop: only non-blocking polling.
BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageW(const MSG* message);
// FrameTick: milliseconds since some start; wraps after 49.7 days.
DWORD GetTickCount();
// InitInstance: the OEM information string (SPI_GETOEMINFO); fails when it does not fit.
BOOL SystemParametersInfoW(UINT action, UINT param, void* buffer, UINT flags);
// InitInstance: case-insensitive comparison; folds only A to Z.
int _wcsicmp(LPCWSTR a, LPCWSTR b);

// ---------------------------------------------------------------- resources

// DecodeBitmapResource: the program's own bitmap resources by integer id.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
void* LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);

// ---------------------------------------------------------------- rectangles

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
// Writes the overlap to out (empty rectangle when none); nonzero when it is not empty.
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);

// ---------------------------------------------------------------- files

// The progress file: "\name" is a file in the device's root folder.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, void* security, DWORD disposition,
                   DWORD attributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, void* buffer, DWORD toRead, DWORD* read, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD toWrite, DWORD* written, void* overlapped);
BOOL CloseHandle(HANDLE object);

// Wide-character text for the progress file. The formatter knows %d and %%;
// the scanner knows %d and white space, and reads a number that does not fit
// in 32 bits as unreadable. Both stop at a zero character.
int swprintf(WCHAR* buffer, const WCHAR* format, ...);
int swscanf(const WCHAR* text, const WCHAR* format, ...);
std::size_t wcslen(const WCHAR* text);

// ---------------------------------------------------------------- random numbers

// The device C runtime's generator, never seeded: every run draws the same
// sequence. In its own namespace so that it never meets the host's rand.
namespace ce {
int rand();
}

// ---------------------------------------------------------------- Game API

int GXOpenDisplay(HWND window, DWORD flags);
int GXCloseDisplay();
int GXOpenInput();
int GXCloseInput();
GXDisplayProperties GXGetDisplayProperties();
GXKeyList GXGetDefaultKeys(int options);
// Present: the display memory of pixel (0, 0), or null when nothing may be drawn.
void* GXBeginDraw();
int GXEndDraw();
// WndProc on WM_KILLFOCUS / WM_SETFOCUS.
int GXSuspend();
int GXResume();

// ---------------------------------------------------------------- entry

// The program's entry procedure, called by the backend's main().
int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);
