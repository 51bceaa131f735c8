// The Win32 shell's state and its window operations; only app/ includes this (and windows.h).
#pragma once

#include <windows.h>

#include <cstdint>

extern HINSTANCE appInstance;
extern HWND appWindow;
extern HDC deviceContext;
extern HGLRC renderingContext;
extern bool fullscreen;
extern bool active;

// Opens the window with a current rendering context, the scene, font and timer; on failure it
// has told the user why, released what it built, and returns false.
bool createAppWindow(const char* title, int32_t width, int32_t height, int32_t bits,
                     bool fullscreenRequested);

// Releases everything createAppWindow built (and every curve); safe with any handle null.
void destroyAppWindow();

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
