// Start-up, the message loop and frame pacing.
#include "shell.h"

#include "game/flow/game.h"
#include "graphics/surfaces.h"
#include "variables.h"

namespace {
// The device whose display the game must not touch through the Game API.
const WCHAR* const excludedDevice = u"HP,Jornada 540";
}  // namespace

ATOM RegisterMainClass(HINSTANCE instance, LPCWSTR className) {
    WNDCLASSW wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = nullptr;
    wc.hCursor = nullptr;
    wc.hbrBackground = nullptr;  // never painted: all output goes through the Game API
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = className;
    return RegisterClassW(&wc);
}

BOOL InitInstance(HINSTANCE instance, int showCommand) {
    mainWindow = nullptr;
    appInstance = instance;

    // A running copy is brought to the front and this one ends.
    mainWindow = FindWindowW(mainWindowName, mainWindowName);
    if (mainWindow) {
        SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(mainWindow) | 1));
        return 0;
    }

    RegisterMainClass(instance, mainWindowName);
    mainWindow = CreateWindowExW(0, mainWindowName, mainWindowName, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!mainWindow) return 0;
    ShowWindow(mainWindow, showCommand);
    UpdateWindow(mainWindow);

    if (!GXOpenDisplay(mainWindow, GX_FULLSCREEN)) return 0;

    // A string that does not fit comes back as failure, which counts as any
    // other device; the buffer is cleared so a failed call compares as empty.
    WCHAR oemInfo[128] = {};
    if (SystemParametersInfoW(SPI_GETOEMINFO, sizeof(oemInfo), oemInfo, 0) && _wcsicmp(oemInfo, excludedDevice) == 0)
        return 1;

    GXOpenInput();
    displayProps = GXGetDisplayProperties();
    gxKeys = GXGetDefaultKeys(GX_NORMALKEYS);
    return 1;
}

void FrameTick() {
    DWORD now = GetTickCount();
    DWORD elapsed = now - lastTick;  // unsigned, so right across the wrap-around
    if (elapsed <= frameInterval) return;
    lastTick = now;
    game.GameFrame();
    Present();
}

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int showCommand) {
    if (!InitInstance(instance, showCommand)) return 0;
    LoadImages();

    MSG message{};
    for (;;) {
        // Ending through the exit button gives 0, whatever message came last.
        if (game.quit == 1) {
            message.wParam = 0;
            break;
        }
        if (PeekMessageW(&message, mainWindow, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) break;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        } else {
            FrameTick();
        }
    }
    GXCloseDisplay();
    GXCloseInput();
    return static_cast<int>(message.wParam);
}
