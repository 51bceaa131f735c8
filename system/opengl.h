// The one way portable code reaches OpenGL 1.1. On Windows GL/gl.h needs two macros that
// windows.h would define; they are given here so nothing outside app/ includes windows.h.
#pragma once

#if defined(_WIN32) && !defined(_WINDOWS_)
#ifndef APIENTRY
#define APIENTRY __stdcall
#define SPLINORA_DEFINED_APIENTRY
#endif
#ifndef WINGDIAPI
#define WINGDIAPI __declspec(dllimport)
#define SPLINORA_DEFINED_WINGDIAPI
#endif
#endif

#include <GL/gl.h>

#ifdef SPLINORA_DEFINED_APIENTRY
#undef APIENTRY
#undef SPLINORA_DEFINED_APIENTRY
#endif
#ifdef SPLINORA_DEFINED_WINGDIAPI
#undef WINGDIAPI
#undef SPLINORA_DEFINED_WINGDIAPI
#endif
