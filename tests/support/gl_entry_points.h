// Every OpenGL 1.1 entry point the program calls, listed once; the recording OpenGL and the null
// OpenGL are both made from this list, so a new call is added here and nowhere else.
#pragma once

#include "system/opengl.h"

// X(return type, name, kind of call, parameters, arguments). The kind names the call in GlOp.
// A stand-in that defines these functions and links in place of the real OpenGL must define each
// one; a call the list lacks shows as an undefined symbol when a test or benchmark links.
#define SPLINORA_GL_ENTRY_POINTS(X)                                                              \
  X(void, glBegin, Begin, (GLenum mode), (mode))                                                 \
  X(void, glEnd, End, (), ())                                                                    \
  X(void, glVertex2i, Vertex2i, (GLint x, GLint y), (x, y))                                      \
  X(void, glVertex3f, Vertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                    \
  X(void, glVertex3fv, Vertex3fv, (const GLfloat* v), (v))                                       \
  X(void, glColor3f, Color3f, (GLfloat r, GLfloat g, GLfloat b), (r, g, b))                      \
  X(void, glClear, Clear, (GLbitfield mask), (mask))                                             \
  X(void, glLoadIdentity, LoadIdentity, (), ())                                                  \
  X(void, glViewport, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))          \
  X(void, glMatrixMode, MatrixMode, (GLenum mode), (mode))                                       \
  X(void, glOrtho, Ortho,                                                                        \
    (GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f), (l, r, b, t, n, f)) \
  X(void, glShadeModel, ShadeModel, (GLenum mode), (mode))                                       \
  X(void, glClearColor, ClearColor, (GLclampf r, GLclampf g, GLclampf b, GLclampf a),            \
    (r, g, b, a))                                                                                \
  X(void, glGenTextures, GenTextures, (GLsizei n, GLuint* textures), (n, textures))              \
  X(void, glBindTexture, BindTexture, (GLenum target, GLuint texture), (target, texture))        \
  X(void, glTexParameteri, TexParameteri, (GLenum target, GLenum name, GLint value),             \
    (target, name, value))                                                                       \
  X(void, glTexImage2D, TexImage2D,                                                              \
    (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,            \
     GLint border, GLenum format, GLenum type, const GLvoid* pixels),                            \
    (target, level, internalFormat, width, height, border, format, type, pixels))                \
  X(void, glPixelStorei, PixelStorei, (GLenum name, GLint value), (name, value))                 \
  X(GLuint, glGenLists, GenLists, (GLsizei range), (range))                                      \
  X(void, glNewList, NewList, (GLuint list, GLenum mode), (list, mode))                          \
  X(void, glEndList, EndList, (), ())                                                            \
  X(void, glTexCoord2f, TexCoord2f, (GLfloat s, GLfloat t), (s, t))                              \
  X(void, glTranslatef, Translatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                \
  X(void, glDeleteLists, DeleteLists, (GLuint list, GLsizei range), (list, range))               \
  X(void, glListBase, ListBase, (GLuint base), (base))                                           \
  X(void, glCallLists, CallLists, (GLsizei n, GLenum type, const GLvoid* lists), (n, type, lists)) \
  X(void, glEnable, Enable, (GLenum cap), (cap))                                                 \
  X(void, glDisable, Disable, (GLenum cap), (cap))                                               \
  X(void, glBlendFunc, BlendFunc, (GLenum source, GLenum destination), (source, destination)) \
  X(void, glReadPixels, ReadPixels,                                                              \
    (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels), \
    (x, y, width, height, format, type, pixels))                                              \
  X(void, glLineWidth, LineWidth, (GLfloat width), (width))                                     \
  X(void, glScalef, Scalef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))

// The kind of each call, in the order of the list.
enum class GlOp {
#define SPLINORA_GL_OP(returnType, name, op, parameters, arguments) op,
  SPLINORA_GL_ENTRY_POINTS(SPLINORA_GL_OP)
#undef SPLINORA_GL_OP
};

// Picks a stand-in's handling of one kind of call by overload: f(GlOpTag<GlOp::GenLists>{}, ...).
template <GlOp op>
struct GlOpTag {};
