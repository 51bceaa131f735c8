// The Win32 shell's handles, shared by its entry point and its window code; only app/win32/
// includes this (and windows.h).
#pragma once

#include <windows.h>

extern HINSTANCE appInstance;
extern HWND appWindow;
extern HDC deviceContext;
extern HGLRC renderingContext;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
