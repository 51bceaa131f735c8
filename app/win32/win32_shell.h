// The Win32 shell's handles, shared by its entry point and its window code; only app/win32/
// includes this (and windows.h).
#pragma once

#include <windows.h>

extern HINSTANCE appInstance;
extern HWND appWindow;
extern HDC deviceContext;
extern HGLRC renderingContext;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Keys held when a message box went, by virtual-key code: they answered the box (or were held
// through it), so their presses, auto-repeats among them, are not the program's until released.
extern bool heldFromBox[256];
