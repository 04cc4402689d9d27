// The application shell: start-up, the paced message loop, input and display output.
#pragma once

#include "device/platform.h"

// The window class name and title; also how a second copy finds the first.
inline const WCHAR* const mainWindowName = u" BrickPlay ";

BOOL InitInstance(HINSTANCE instance, int showCommand);
ATOM RegisterMainClass(HINSTANCE instance, LPCWSTR className);
void FrameTick();
LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void Present();
