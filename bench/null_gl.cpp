// The null OpenGL: the entry points of the recording OpenGL, each only counting its call. Vertex
// data is folded into a sum so the caller's stores cannot be treated as dead.
#include "bench/null_gl.h"

#include "system/opengl.h"

namespace {
int64_t callCount = 0;
int64_t vertexCount = 0;
GLuint nextTexture = 1;
volatile float vertexSink = 0.0f;

void count() { ++callCount; }
void countVertex(float x) {
  ++callCount;
  ++vertexCount;
  vertexSink = x;
}
}  // namespace

namespace nullGl {
int64_t calls() { return callCount; }
int64_t vertices() { return vertexCount; }
void reset() {
  callCount = 0;
  vertexCount = 0;
}
}  // namespace nullGl

extern "C" {

void APIENTRY glBegin(GLenum) { count(); }
void APIENTRY glEnd() { count(); }
void APIENTRY glVertex2i(GLint x, GLint) { countVertex(static_cast<float>(x)); }
void APIENTRY glVertex3f(GLfloat x, GLfloat, GLfloat) { countVertex(x); }
void APIENTRY glVertex3fv(const GLfloat* v) { countVertex(v[0] + v[1] + v[2]); }
void APIENTRY glColor3f(GLfloat, GLfloat, GLfloat) { count(); }
void APIENTRY glClear(GLbitfield) { count(); }
void APIENTRY glLoadIdentity() { count(); }
void APIENTRY glViewport(GLint, GLint, GLsizei, GLsizei) { count(); }
void APIENTRY glMatrixMode(GLenum) { count(); }
void APIENTRY glOrtho(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) { count(); }
void APIENTRY glShadeModel(GLenum) { count(); }
void APIENTRY glClearColor(GLclampf, GLclampf, GLclampf, GLclampf) { count(); }
void APIENTRY glGenTextures(GLsizei n, GLuint* textures) {
  count();
  for (GLsizei k = 0; k < n; ++k) textures[k] = nextTexture++;
}
void APIENTRY glBindTexture(GLenum, GLuint) { count(); }
void APIENTRY glTexParameteri(GLenum, GLenum, GLint) { count(); }
void APIENTRY glPixelStorei(GLenum, GLint) { count(); }
void APIENTRY glTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const GLvoid*) {
  count();
}
GLuint APIENTRY glGenLists(GLsizei) {
  count();
  return 1;
}
void APIENTRY glNewList(GLuint, GLenum) { count(); }
void APIENTRY glEndList() { count(); }
void APIENTRY glTexCoord2f(GLfloat, GLfloat) { count(); }
void APIENTRY glTranslatef(GLfloat, GLfloat, GLfloat) { count(); }
void APIENTRY glDeleteLists(GLuint, GLsizei) { count(); }
void APIENTRY glListBase(GLuint) { count(); }
void APIENTRY glCallLists(GLsizei, GLenum, const GLvoid*) { count(); }
void APIENTRY glEnable(GLenum) { count(); }
void APIENTRY glDisable(GLenum) { count(); }
void APIENTRY glBlendFunc(GLenum, GLenum) { count(); }

}  // extern "C"
