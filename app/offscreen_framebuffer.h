// The desktop shells' off-screen surface: a framebuffer object of the scene's size, where the
// OpenGL driver has them (OpenGL 3.0, or the ARB or EXT extension), for drawing a saved picture again.
#pragma once

// Finds one of the driver's calls by name: wglGetProcAddress, SDL_GL_GetProcAddress.
using GlCallLoader = void* (*)(const char* name);

// After each rendering context is made current: offers the surface to the picture reader; the
// driver's framebuffer calls are looked for at its first use, which fails where there are none.
void offerOffscreenFramebuffer(GlCallLoader load);
// When the rendering context is deleted: its framebuffer goes with it, and nothing is offered.
void forgetOffscreenFramebuffer();
