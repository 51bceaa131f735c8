// The binding of app/web/web_gl.cpp's OpenGL 1.1 to a canvas, as WGL binds OpenGL to a window: create a
// context, make it current or release it, delete it, hand the frame gathered so far to WebGL, and
// build a context again when the browser gives back one it had lost.
#pragma once

#include <cstdint>

// A WebGL 1 context on the canvas the CSS selector names, with everything OpenGL 1.1 starts with
// (no lists, no textures, identity matrices, white colour); 0 when the browser gives none.
intptr_t webglCreateContext(const char* canvasSelector);

// Makes the context current; 0 releases the current one, after which OpenGL calls have no effect.
bool webglMakeCurrent(intptr_t context);

// Deletes the context with its lists and textures; current or not.
bool webglDeleteContext(intptr_t context);

// Draws what the immediate-mode calls have gathered, so the browser shows a whole frame.
void webglFlush();

// After the browser's webglcontextrestored: makes the context's WebGL objects again (the shader
// program, the vertex buffer, every texture with its pixels and parameters) and sets the state the
// program had set, so its names, lists and drawing go on unchanged. False when WebGL refused.
bool webglRestoreContext(intptr_t context);
