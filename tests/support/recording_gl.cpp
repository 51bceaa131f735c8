// The recording OpenGL: every entry point of gl_entry_points.h, each storing its call.
#include "tests/support/recording_gl.h"

#include <cstring>
#include <sstream>
#include <type_traits>

namespace {

std::vector<GlCall> recorded;
GLuint listBaseResult = 1;
GLuint nextTexture = 1;
GLint unpackAlignment = 4;
std::vector<unsigned char> readPixelsFrame;  // what glReadPixels hands back, RGB rows bottom up
GLsizei readPixelsWidth = 0;

GlCall& record(GlOp op) {
  recorded.push_back(GlCall{op, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {}});
  return recorded.back();
}

const char* opName(GlOp op) {
  static const char* const names[] = {
#define SPLINORA_GL_OP_NAME(returnType, name, op, parameters, arguments) #op,
      SPLINORA_GL_ENTRY_POINTS(SPLINORA_GL_OP_NAME)
#undef SPLINORA_GL_OP_NAME
  };
  return names[static_cast<int>(op)];
}

// Most calls only keep their arguments in call order: integers and enums in i, floats in f,
// doubles in d. A call with more of one kind than GlCall holds needs its own overload below.
struct ArgumentSlots {
  GlCall& call;
  size_t doubles = 0;
  size_t floats = 0;
  size_t integers = 0;
  void put(GLdouble value) { call.d[doubles++] = value; }
  void put(GLfloat value) { call.f[floats++] = value; }
  template <typename T>
  void put(T value) {
    static_assert(std::is_integral_v<T>, "a pointer argument needs an overload of store");
    call.i[integers++] = static_cast<int64_t>(value);
  }
};

template <GlOp op, typename... A>
void store(GlOpTag<op>, GlCall& c, A... arguments) {
  static_assert((0 + ... + std::is_same_v<A, GLdouble>) <= 6 &&
                    (0 + ... + std::is_same_v<A, GLfloat>) <= 4 &&
                    (0 + ... + std::is_integral_v<A>) <= 4,
                "this call needs an overload of store of its own");
  [[maybe_unused]] ArgumentSlots slots{c};
  (slots.put(arguments), ...);
}

void store(GlOpTag<GlOp::Vertex3fv>, GlCall& c, const GLfloat* v) {
  std::memcpy(c.f, v, 3 * sizeof(GLfloat));
}

void store(GlOpTag<GlOp::GenTextures>, GlCall& c, GLsizei n, GLuint* textures) {
  c.i[0] = n;
  for (GLsizei k = 0; k < n; ++k) textures[k] = nextTexture++;
}

GLuint store(GlOpTag<GlOp::GenLists>, GlCall& c, GLsizei range) {
  c.i[0] = range;
  return listBaseResult;
}

void store(GlOpTag<GlOp::PixelStorei>, GlCall& c, GLenum name, GLint value) {
  c.i[0] = name;
  c.i[1] = value;
  if (name == GL_UNPACK_ALIGNMENT) unpackAlignment = value;
}

// Width and height go in f and format and type in d, as i holds only four integers.
void store(GlOpTag<GlOp::TexImage2D>, GlCall& c, GLenum target, GLint level, GLint internalFormat,
           GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type,
           const GLvoid* pixels) {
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

void store(GlOpTag<GlOp::CallLists>, GlCall& c, GLsizei n, GLenum type, const GLvoid* lists) {
  c.i[0] = n;
  c.i[1] = type;
  const unsigned char* bytes = static_cast<const unsigned char*>(lists);
  c.bytes.assign(bytes, bytes + n);
}

// Rectangle in i, format and type in d; the pixels are copied from the scripted frame (tightly
// packed RGB, which is what the program asks for), zero where it has none.
void store(GlOpTag<GlOp::ReadPixels>, GlCall& c, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
           GLenum type, GLvoid* pixels) {
  c.i[0] = x;
  c.i[1] = y;
  c.i[2] = width;
  c.i[3] = height;
  c.d[0] = format;
  c.d[1] = type;
  unsigned char* out = static_cast<unsigned char*>(pixels);
  for (GLsizei r = 0; r < height; ++r)
    for (GLsizei col = 0; col < width * 3; ++col) {
      const size_t from = (static_cast<size_t>(y + r) * static_cast<size_t>(readPixelsWidth) + static_cast<size_t>(x)) * 3 +
                          static_cast<size_t>(col);
      out[static_cast<size_t>(r) * static_cast<size_t>(width) * 3 + static_cast<size_t>(col)] =
          from < readPixelsFrame.size() ? readPixelsFrame[from] : 0;
    }
}

template <GlOp op, typename R, typename... A>
R recordCall(A... arguments) {
  return store(GlOpTag<op>{}, record(op), arguments...);
}

}  // namespace

namespace recordingGl {

std::vector<GlCall>& calls() { return recorded; }

void setReadPixelsFrame(std::vector<unsigned char> rgb, GLsizei width) {
  readPixelsFrame = std::move(rgb);
  readPixelsWidth = width;
}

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

#define SPLINORA_RECORDING_GL(returnType, name, op, parameters, arguments) \
  returnType APIENTRY name parameters { return recordCall<GlOp::op, returnType> arguments; }
SPLINORA_GL_ENTRY_POINTS(SPLINORA_RECORDING_GL)
#undef SPLINORA_RECORDING_GL

}  // extern "C"
