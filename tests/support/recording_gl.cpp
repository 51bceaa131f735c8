// The recording OpenGL: implements the OpenGL 1.1 entry points the program uses.
#include "tests/support/recording_gl.h"

#include <cstring>
#include <sstream>

namespace {

std::vector<GlCall> recorded;
GLuint listBaseResult = 1;
GLuint nextTexture = 1;
GLint unpackAlignment = 4;

GlCall& record(GlOp op) {
  recorded.push_back(GlCall{op, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {}});
  return recorded.back();
}

const char* opName(GlOp op) {
  static const char* const names[] = {
      "Begin", "End", "Vertex2i", "Vertex3f", "Vertex3fv", "Color3f", "Clear", "LoadIdentity",
      "Viewport", "MatrixMode", "Ortho", "ShadeModel", "ClearColor", "GenTextures", "BindTexture",
      "TexParameteri", "TexImage2D", "PixelStorei", "GenLists", "NewList", "EndList", "TexCoord2f",
      "Translatef", "DeleteLists", "ListBase", "CallLists", "Enable", "Disable", "BlendFunc"};
  return names[static_cast<int>(op)];
}

}  // namespace

namespace recordingGl {

std::vector<GlCall>& calls() { return recorded; }

void reset() {
  recorded.clear();
  listBaseResult = 1;
  nextTexture = 1;
  unpackAlignment = 4;
}

void setListBaseResult(GLuint base) { listBaseResult = base; }

std::vector<ScenePoint> vertices() {
  std::vector<ScenePoint> out;
  for (const GlCall& c : recorded) {
    if (c.op == GlOp::Vertex2i)
      out.push_back({static_cast<float>(c.i[0]), static_cast<float>(c.i[1]), 0.0f});
    else if (c.op == GlOp::Vertex3f || c.op == GlOp::Vertex3fv)
      out.push_back({c.f[0], c.f[1], c.f[2]});
  }
  return out;
}

std::vector<DrawBatch> batches() {
  std::vector<DrawBatch> out;
  ScenePoint colour = {1.0f, 1.0f, 1.0f};
  bool open = false;
  for (const GlCall& c : recorded) {
    if (c.op == GlOp::Color3f) colour = {c.f[0], c.f[1], c.f[2]};
    if (c.op == GlOp::Begin) {
      out.push_back(DrawBatch{static_cast<GLenum>(c.i[0]), {}, {}});
      open = true;
    } else if (c.op == GlOp::End) {
      open = false;
    } else if (open && (c.op == GlOp::Vertex2i || c.op == GlOp::Vertex3f || c.op == GlOp::Vertex3fv)) {
      if (c.op == GlOp::Vertex2i)
        out.back().vertices.push_back({static_cast<float>(c.i[0]), static_cast<float>(c.i[1]), 0.0f});
      else
        out.back().vertices.push_back({c.f[0], c.f[1], c.f[2]});
      out.back().colours.push_back(colour);
    }
  }
  return out;
}

ScenePoint currentColour() {
  ScenePoint colour = {1.0f, 1.0f, 1.0f};
  for (const GlCall& c : recorded)
    if (c.op == GlOp::Color3f) colour = {c.f[0], c.f[1], c.f[2]};
  return colour;
}

std::vector<GlOp> ops() {
  std::vector<GlOp> out;
  for (const GlCall& c : recorded) out.push_back(c.op);
  return out;
}

std::vector<GlCall> callsOf(GlOp op) {
  std::vector<GlCall> out;
  for (const GlCall& c : recorded)
    if (c.op == op) out.push_back(c);
  return out;
}

std::string describe(const GlCall& c) {
  std::ostringstream s;
  s.precision(9);
  s << opName(c.op) << " i(" << c.i[0] << "," << c.i[1] << "," << c.i[2] << "," << c.i[3] << ") f("
    << c.f[0] << "," << c.f[1] << "," << c.f[2] << "," << c.f[3] << ")";
  if (!c.bytes.empty()) s << " bytes " << c.bytes.size();
  return s.str();
}

std::string describeAll() {
  std::string out;
  for (const GlCall& c : recorded) out += describe(c) + "\n";
  return out;
}

}  // namespace recordingGl

extern "C" {

void APIENTRY glBegin(GLenum mode) { record(GlOp::Begin).i[0] = mode; }
void APIENTRY glEnd() { record(GlOp::End); }
void APIENTRY glVertex2i(GLint x, GLint y) {
  GlCall& c = record(GlOp::Vertex2i);
  c.i[0] = x;
  c.i[1] = y;
}
void APIENTRY glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  GlCall& c = record(GlOp::Vertex3f);
  c.f[0] = x;
  c.f[1] = y;
  c.f[2] = z;
}
void APIENTRY glVertex3fv(const GLfloat* v) {
  GlCall& c = record(GlOp::Vertex3fv);
  std::memcpy(c.f, v, 3 * sizeof(GLfloat));
}
void APIENTRY glColor3f(GLfloat r, GLfloat g, GLfloat b) {
  GlCall& c = record(GlOp::Color3f);
  c.f[0] = r;
  c.f[1] = g;
  c.f[2] = b;
}
void APIENTRY glClear(GLbitfield mask) { record(GlOp::Clear).i[0] = mask; }
void APIENTRY glLoadIdentity() { record(GlOp::LoadIdentity); }
void APIENTRY glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
  GlCall& c = record(GlOp::Viewport);
  c.i[0] = x;
  c.i[1] = y;
  c.i[2] = w;
  c.i[3] = h;
}
void APIENTRY glMatrixMode(GLenum mode) { record(GlOp::MatrixMode).i[0] = mode; }
void APIENTRY glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
  GlCall& c = record(GlOp::Ortho);
  const double v[6] = {l, r, b, t, n, f};
  std::memcpy(c.d, v, sizeof v);
}
void APIENTRY glShadeModel(GLenum mode) { record(GlOp::ShadeModel).i[0] = mode; }
void APIENTRY glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
  GlCall& c = record(GlOp::ClearColor);
  c.f[0] = r;
  c.f[1] = g;
  c.f[2] = b;
  c.f[3] = a;
}
void APIENTRY glGenTextures(GLsizei n, GLuint* textures) {
  record(GlOp::GenTextures).i[0] = n;
  for (GLsizei k = 0; k < n; ++k) textures[k] = nextTexture++;
}
void APIENTRY glBindTexture(GLenum target, GLuint texture) {
  GlCall& c = record(GlOp::BindTexture);
  c.i[0] = target;
  c.i[1] = texture;
}
void APIENTRY glTexParameteri(GLenum target, GLenum name, GLint value) {
  GlCall& c = record(GlOp::TexParameteri);
  c.i[0] = target;
  c.i[1] = name;
  c.i[2] = value;
}
void APIENTRY glPixelStorei(GLenum name, GLint value) {
  GlCall& c = record(GlOp::PixelStorei);
  c.i[0] = name;
  c.i[1] = value;
  if (name == GL_UNPACK_ALIGNMENT) unpackAlignment = value;
}
void APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                           GLsizei height, GLint border, GLenum format, GLenum type,
                           const GLvoid* pixels) {
  GlCall& c = record(GlOp::TexImage2D);
  c.i[0] = target;
  c.i[1] = level;
  c.i[2] = internalFormat;
  c.i[3] = border;
  c.f[0] = static_cast<float>(width);
  c.f[1] = static_cast<float>(height);
  c.d[0] = format;
  c.d[1] = type;
  // Read exactly what OpenGL reads for RGB bytes under the current unpack alignment, so a
  // sanitizer sees an upload that would run past the end of the buffer.
  if (pixels != nullptr && width > 0 && height > 0) {
    const size_t row = static_cast<size_t>(width) * 3;
    const size_t stride = (row + unpackAlignment - 1) / unpackAlignment * unpackAlignment;
    const unsigned char* bytes = static_cast<const unsigned char*>(pixels);
    for (GLsizei r = 0; r < height; ++r)
      c.bytes.insert(c.bytes.end(), bytes + r * stride, bytes + r * stride + row);
  }
}
GLuint APIENTRY glGenLists(GLsizei range) {
  record(GlOp::GenLists).i[0] = range;
  return listBaseResult;
}
void APIENTRY glNewList(GLuint list, GLenum mode) {
  GlCall& c = record(GlOp::NewList);
  c.i[0] = list;
  c.i[1] = mode;
}
void APIENTRY glEndList() { record(GlOp::EndList); }
void APIENTRY glTexCoord2f(GLfloat s, GLfloat t) {
  GlCall& c = record(GlOp::TexCoord2f);
  c.f[0] = s;
  c.f[1] = t;
}
void APIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  GlCall& c = record(GlOp::Translatef);
  c.f[0] = x;
  c.f[1] = y;
  c.f[2] = z;
}
void APIENTRY glDeleteLists(GLuint list, GLsizei range) {
  GlCall& c = record(GlOp::DeleteLists);
  c.i[0] = list;
  c.i[1] = range;
}
void APIENTRY glListBase(GLuint base) { record(GlOp::ListBase).i[0] = base; }
void APIENTRY glCallLists(GLsizei n, GLenum type, const GLvoid* lists) {
  GlCall& c = record(GlOp::CallLists);
  c.i[0] = n;
  c.i[1] = type;
  const unsigned char* bytes = static_cast<const unsigned char*>(lists);
  c.bytes.assign(bytes, bytes + n);
}
void APIENTRY glEnable(GLenum cap) { record(GlOp::Enable).i[0] = cap; }
void APIENTRY glDisable(GLenum cap) { record(GlOp::Disable).i[0] = cap; }
void APIENTRY glBlendFunc(GLenum s, GLenum d) {
  GlCall& c = record(GlOp::BlendFunc);
  c.i[0] = s;
  c.i[1] = d;
}

}  // extern "C"
