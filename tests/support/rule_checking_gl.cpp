// The rule-checking OpenGL: implements the OpenGL 1.1 entry points the program uses.
#include "tests/support/rule_checking_gl.h"

#include <cmath>
#include <cstring>

#include "system/opengl.h"

namespace {

struct State {
  bool insideBegin = false;
  GLenum mode = 0;
  int64_t batchVertices = 0;
  bool listOpen = false;
  float colour[3] = {1.0f, 1.0f, 1.0f};
  bool texturing = false;
  bool blending = false;
  GLint unpackAlignment = 4;
  GLuint nextTexture = 1;
};

State state;
ruleCheckingGl::Counts tally = {0, 0, 0, 0, {0, 0, 0, 0}};
std::string first;
int64_t broken = 0;
volatile unsigned char sink = 0;

void violate(const char* call, const char* rule) {
  if (broken++ == 0) first = std::string(call) + ": " + rule;
}

// Every call outside begin .. end is one of these; inside, only vertices, colours and texture
// coordinates may come.
void outside(const char* call) {
  ++tally.calls;
  if (state.insideBegin) violate(call, "called between glBegin and glEnd");
}

void vertex(const char* call, double x, double y, double z) {
  ++tally.calls;
  ++tally.vertices;
  if (!state.insideBegin) violate(call, "vertex outside glBegin .. glEnd");
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) violate(call, "vertex not finite");
  ++state.batchVertices;
}

void readBytes(const void* data, size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  unsigned char sum = 0;
  for (size_t k = 0; k < size; ++k) sum = static_cast<unsigned char>(sum + bytes[k]);
  sink = sum;
}

}  // namespace

namespace ruleCheckingGl {

bool operator==(const LineDrawing& a, const LineDrawing& b) {
  return a.strips == b.strips && a.stripVertices == b.stripVertices && a.lineBatches == b.lineBatches &&
         a.lineVertices == b.lineVertices;
}

LineDrawing operator-(const LineDrawing& a, const LineDrawing& b) {
  return {a.strips - b.strips, a.stripVertices - b.stripVertices, a.lineBatches - b.lineBatches,
          a.lineVertices - b.lineVertices};
}

std::string describe(const LineDrawing& d) {
  return std::to_string(d.strips) + " strips of " + std::to_string(d.stripVertices) + " vertices, " +
         std::to_string(d.lineBatches) + " line batches of " + std::to_string(d.lineVertices) + " vertices";
}

void reset() {
  state = State{};
  tally = {0, 0, 0, 0, {0, 0, 0, 0}};
  first.clear();
  broken = 0;
}

const std::string& firstViolation() { return first; }
int64_t violations() { return broken; }
Counts counts() { return tally; }

std::string checkBetweenFrames() {
  if (state.insideBegin) return "a glBegin is still open";
  if (state.listOpen) return "a display list is still open";
  if (state.colour[0] != 1.0f || state.colour[1] != 1.0f || state.colour[2] != 1.0f)
    return "the current colour is not white";
  if (state.texturing) return "texturing is still on";
  if (state.blending) return "blending is still on";
  return "";
}

}  // namespace ruleCheckingGl

extern "C" {

void APIENTRY glBegin(GLenum mode) {
  outside("glBegin");
  // Lines and strips are drawn directly; quads only inside the glyph lists.
  const bool allowed = state.listOpen ? mode == GL_QUADS : (mode == GL_LINES || mode == GL_LINE_STRIP);
  if (!allowed) violate("glBegin", "mode not used in this place");
  state.insideBegin = true;
  state.mode = mode;
  state.batchVertices = 0;
  ++tally.batches;
}

void APIENTRY glEnd() {
  ++tally.calls;
  if (!state.insideBegin) {
    violate("glEnd", "without glBegin");
    return;
  }
  state.insideBegin = false;
  const int64_t n = state.batchVertices;
  if (!state.listOpen && state.mode == GL_LINE_STRIP) {
    ++tally.drawn.strips;
    tally.drawn.stripVertices += n;
  } else if (!state.listOpen && state.mode == GL_LINES) {
    ++tally.drawn.lineBatches;
    tally.drawn.lineVertices += n;
  }
  if (state.mode == GL_LINES && n % 2 != 0) violate("glEnd", "GL_LINES with an odd vertex count");
  if (state.mode == GL_LINE_STRIP && n < 2) violate("glEnd", "a line strip of fewer than 2 vertices");
  if (state.mode == GL_QUADS && n != 4) violate("glEnd", "a glyph quad without 4 vertices");
}

void APIENTRY glVertex2i(GLint x, GLint y) { vertex("glVertex2i", x, y, 0.0); }
void APIENTRY glVertex3f(GLfloat x, GLfloat y, GLfloat z) { vertex("glVertex3f", x, y, z); }
void APIENTRY glVertex3fv(const GLfloat* v) { vertex("glVertex3fv", v[0], v[1], v[2]); }

void APIENTRY glColor3f(GLfloat r, GLfloat g, GLfloat b) {
  ++tally.calls;
  state.colour[0] = r;
  state.colour[1] = g;
  state.colour[2] = b;
}

void APIENTRY glTexCoord2f(GLfloat, GLfloat) {
  ++tally.calls;
  if (!state.insideBegin || !state.listOpen) violate("glTexCoord2f", "outside a glyph quad");
}

void APIENTRY glClear(GLbitfield mask) {
  outside("glClear");
  ++tally.clears;
  if (mask != GL_COLOR_BUFFER_BIT) violate("glClear", "clears more than the colour buffer");
}

void APIENTRY glLoadIdentity() { outside("glLoadIdentity"); }
void APIENTRY glViewport(GLint, GLint, GLsizei w, GLsizei h) {
  outside("glViewport");
  if (w < 0 || h <= 0) violate("glViewport", "negative or zero size");
}
void APIENTRY glMatrixMode(GLenum) { outside("glMatrixMode"); }
void APIENTRY glOrtho(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) { outside("glOrtho"); }
void APIENTRY glShadeModel(GLenum) { outside("glShadeModel"); }
void APIENTRY glClearColor(GLclampf, GLclampf, GLclampf, GLclampf) { outside("glClearColor"); }

void APIENTRY glGenTextures(GLsizei n, GLuint* textures) {
  outside("glGenTextures");
  for (GLsizei k = 0; k < n; ++k) textures[k] = state.nextTexture++;
}

void APIENTRY glBindTexture(GLenum, GLuint) { outside("glBindTexture"); }
void APIENTRY glTexParameteri(GLenum, GLenum, GLint) { outside("glTexParameteri"); }

void APIENTRY glPixelStorei(GLenum name, GLint value) {
  outside("glPixelStorei");
  if (name == GL_UNPACK_ALIGNMENT) state.unpackAlignment = value;
}

void APIENTRY glTexImage2D(GLenum, GLint, GLint, GLsizei width, GLsizei height, GLint, GLenum format,
                           GLenum type, const GLvoid* pixels) {
  outside("glTexImage2D");
  if (format != GL_RGB || type != GL_UNSIGNED_BYTE) violate("glTexImage2D", "not RGB bytes");
  if (pixels == nullptr || width <= 0 || height <= 0) return;
  // Exactly the bytes OpenGL reads under the unpack alignment: the last row without its fill.
  const size_t row = static_cast<size_t>(width) * 3;
  const size_t alignment = static_cast<size_t>(state.unpackAlignment);
  const size_t stride = (row + alignment - 1) / alignment * alignment;
  readBytes(pixels, stride * static_cast<size_t>(height - 1) + row);
}

GLuint APIENTRY glGenLists(GLsizei) {
  outside("glGenLists");
  return 1;
}

void APIENTRY glNewList(GLuint, GLenum) {
  outside("glNewList");
  if (state.listOpen) violate("glNewList", "a list is already open");
  state.listOpen = true;
}

void APIENTRY glEndList() {
  outside("glEndList");
  if (!state.listOpen) violate("glEndList", "no list is open");
  state.listOpen = false;
}

void APIENTRY glTranslatef(GLfloat, GLfloat, GLfloat) { outside("glTranslatef"); }
void APIENTRY glDeleteLists(GLuint, GLsizei) { outside("glDeleteLists"); }
void APIENTRY glListBase(GLuint) { outside("glListBase"); }

void APIENTRY glCallLists(GLsizei n, GLenum type, const GLvoid* lists) {
  outside("glCallLists");
  if (type != GL_BYTE) violate("glCallLists", "offsets not signed bytes");
  if (!state.texturing || !state.blending) violate("glCallLists", "text drawn without texturing and blending");
  if (n > 0) readBytes(lists, static_cast<size_t>(n));
}

void APIENTRY glEnable(GLenum cap) {
  outside("glEnable");
  if (cap == GL_TEXTURE_2D) {
    if (state.texturing) violate("glEnable", "texturing switched on twice");
    state.texturing = true;
  } else if (cap == GL_BLEND) {
    if (!state.texturing) violate("glEnable", "blending outside the overlay");
    state.blending = true;
  } else {
    violate("glEnable", "a capability the program does not use");
  }
}

void APIENTRY glDisable(GLenum cap) {
  outside("glDisable");
  if (cap == GL_TEXTURE_2D) {
    if (state.blending) violate("glDisable", "texturing off while blending is on");
    state.texturing = false;
  } else if (cap == GL_BLEND) {
    state.blending = false;
  }
}

void APIENTRY glBlendFunc(GLenum source, GLenum destination) {
  outside("glBlendFunc");
  if (source != GL_SRC_ALPHA || destination != GL_ONE_MINUS_SRC_COLOR)
    violate("glBlendFunc", "not the text blend");
}

}  // extern "C"
