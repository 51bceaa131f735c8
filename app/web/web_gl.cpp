// OpenGL 1.1 as the program calls it, on WebGL 1: immediate mode in every primitive mode gathered
// into one vertex buffer and its indices per draw (a line strip's vertex is kept once), the
// projection and modelview matrices, display lists recorded and replayed with the state calls in
// them, textures and the switches. A context the browser loses and gives back is built again with
// what it held (its program, buffers, textures and their pixels, the state set on it), so the
// program goes on as if nothing had happened. Not here: matrix stacks, lighting, fog, texture
// matrices, glFrustum (so every vertex keeps w = 1), a texture border colour. A call not here
// either fails to link (no such function) or, for a mode or value of a function that is here,
// stops a debug build naming it (a release build says so once on the console).
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <webgl/webgl1.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/web/web_gl.h"
#include "app/web/web_shell.h"
#include "system/opengl.h"

namespace {

// GL's own limit on lists calling lists; it also stops a list that calls itself.
constexpr int maxListNesting = 64;

// What OpenGL would draw and WebGL cannot, or this layer does not: never nothing in silence. A
// debug build stops at once, naming it; a release build names it once on the console and goes on.
void unsupported(const std::string& what) {
#ifndef NDEBUG
  std::fprintf(stderr, "OpenGL on WebGL: %s is not implemented\n", what.c_str());
  std::abort();
#else
  static std::vector<std::string> told;
  for (const std::string& seen : told)
    if (seen == what) return;
  told.push_back(what);
  std::fprintf(stderr, "OpenGL on WebGL: %s is not implemented; it is left out\n", what.c_str());
#endif
}

std::string hex(GLenum value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
  return text;
}

enum class Op : uint8_t {
  Begin,
  End,
  Vertex,
  Color,
  TexCoord,
  Translate,
  Scale,
  LoadIdentity,
  Ortho,
  MatrixMode,
  Enable,
  Disable,
  BindTexture,
  BlendFunc,
  ShadeModel,
  CallLists,
  ListBase,
  TexParameter,
  ClearColor,
  Clear,
  Viewport,
  PointSize,
  LineWidth,
  Scissor,
  ColorMask
};

// One call recorded in a list. CallLists keeps its offsets in the list's side table from `first`.
struct Command {
  Op op;
  uint32_t a;
  uint32_t b;
  double v[6];
};

struct DisplayList {
  std::vector<Command> commands;
  std::vector<uint32_t> offsets;
};

// What a vertex carries into the vertex buffer: its eye position, colour and texture coordinate. A
// batch drawn untextured leaves the texture coordinate out: the shader does not look at it then.
struct Vertex {
  float x, y, z;
  float r, g, b, a;
  float s, t;
};
constexpr int floatsPerTexturedVertex = 9;
constexpr int floatsPerPlainVertex = 7;

// A batch's vertices are drawn by 16-bit indices, so it holds at most this many; each primitive
// adds at most two indices for every vertex it adds.
constexpr size_t maxBatchVertices = 65536;
constexpr size_t maxBatchIndices = 2 * maxBatchVertices;

using Matrix = double[16];  // column major, as OpenGL keeps it

void setIdentity(Matrix m) {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

// m := m * r
void multiply(Matrix m, const Matrix r) {
  Matrix out;
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * r[column * 4 + k];
      out[column * 4 + row] = sum;
    }
  for (int i = 0; i < 16; ++i) m[i] = out[i];
}

float clampUnit(GLfloat value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

// One glTexImage2D or glTexSubImage2D as it was called, with a copy of its pixels, so that a lost
// context gets the same texture again.
struct TextureUpload {
  bool whole = true;  // glTexImage2D; else glTexSubImage2D at x, y
  GLint level = 0;
  GLint x = 0;
  GLint y = 0;
  GLsizei width = 0;
  GLsizei height = 0;
  GLint internalFormat = GL_RGB;
  GLenum format = GL_RGB;
  GLenum type = GL_UNSIGNED_BYTE;
  GLint alignment = 4;  // the unpack alignment the rows were laid out with
  bool hasPixels = false;
  std::vector<uint8_t> pixels;
};

// A texture as the program set it up; WebGL is given what draws the same (see webglWrap). The
// program's names are this layer's own, so they stay valid when a lost context's WebGL textures
// are made again under other ids.
struct TextureState {
  GLuint webgl = 0;  // the WebGL texture behind the name, made when the name is first bound
  GLsizei width = 0;
  GLsizei height = 0;
  GLint wrapS = GL_REPEAT;
  GLint wrapT = GL_REPEAT;
  GLint minFilter = GL_NEAREST_MIPMAP_LINEAR;
  GLint magFilter = GL_LINEAR;
  std::vector<TextureUpload> uploads;  // in their order; a whole upload of a level drops that level's earlier ones
};

bool powerOfTwo(GLsizei n) { return n > 0 && (n & (n - 1)) == 0; }

bool sidesArePowersOfTwo(const TextureState& t) { return powerOfTwo(t.width) && powerOfTwo(t.height); }

// WebGL 1 samples a texture whose sides are not powers of two only with edge clamping (else it is
// black): the program's coordinates stay within [0, 1], so the edge clamp shows what the desktop's
// default repeat does. GL_CLAMP is the edge clamp wherever the filters are nearest (checked when
// drawing), since then the border is never sampled.
GLint webglWrap(const TextureState& t, GLint wrap) {
  if (wrap == GL_CLAMP) return GL_CLAMP_TO_EDGE;
  if (!sidesArePowersOfTwo(t)) return GL_CLAMP_TO_EDGE;
  return wrap;
}

bool mipmapped(GLint filter) { return filter != GL_NEAREST && filter != GL_LINEAR; }

struct Context {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = 0;
  bool ready = false;  // the shader program and buffer exist (made on the first make-current)
  GLuint program = 0;
  GLuint buffer = 0;
  GLuint indexBuffer = 0;
  int formatSent = 0;  // the floats per vertex the attribute pointers were last set for; 0: none yet
  GLint projectionUniform = -1;
  GLint texturingUniform = -1;
  GLint pointSizeUniform = -1;

  Matrix modelview;
  // True from a glLoadIdentity of the modelview to its next change (false after any change, even one
  // that leaves the identity: the vertices then take the general path, which is as exact).
  bool modelviewIsIdentity = true;
  Matrix projection;
  GLenum matrixMode = GL_MODELVIEW;
  bool projectionDirty = true;
  bool texturingSent = false;

  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float texCoord[2] = {0.0f, 0.0f};
  GLenum shadeModel = GL_SMOOTH;
  bool texture2D = false;

  // The primitive between glBegin and glEnd: how many vertices it has had, its first (a loop, fan
  // or polygon goes back to it) and those still waiting for the rest of a primitive.
  bool inBegin = false;
  GLenum primitive = GL_LINES;
  int primitiveVertices = 0;
  Vertex first;
  Vertex pending[4];

  // Textures by name; name 0, OpenGL's default texture, is a WebGL texture of its own here.
  std::map<GLuint, TextureState> textures;
  GLuint nextTextureName = 1;
  GLuint boundName = 0;
  TextureState* bound = nullptr;

  // The state set on WebGL outside the textures, to set again on a context given back.
  GLclampf clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  bool viewportSet = false;
  GLint viewport[4] = {0, 0, 0, 0};
  bool scissorSet = false;
  GLint scissor[4] = {0, 0, 0, 0};
  GLenum blendSource = GL_ONE;
  GLenum blendDestination = GL_ZERO;
  std::map<GLenum, bool> switches;  // the capabilities turned on or off, by their last setting
  GLfloat lineWidth = 1.0f;
  GLfloat pointSize = 1.0f;
  GLboolean colourMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
  GLint unpackAlignment = 4;
  GLint packAlignment = 4;

  // Gathered vertices not yet drawn, all points, all lines or all triangles, all under the same
  // state: each vertex once, as often as its primitives name it in the indices (a line strip's
  // vertex ends one segment and begins the next). The storage is allocated once, at its full size.
  std::vector<float> batchVertices;
  std::vector<uint16_t> batchIndices;
  size_t batchVertexCount = 0;
  size_t batchFloatCount = 0;
  size_t batchIndexCount = 0;
  GLenum batchMode = GL_LINES;
  bool batchTextured = false;
  // Where a strip's or loop's last vertex is in the batch, with its own colour: -1 while it is not
  // (a draw empties the batch).
  int pendingIndex = -1;
  // True while the next vertex of the strip or loop being drawn can simply follow the last one in
  // the batch: that vertex is there (this batch, untextured, lines) in the colour now current. A
  // draw, glBegin, glEnd and a change of colour end it.
  bool stripFollows = false;

  std::map<GLuint, DisplayList> lists;
  GLuint nextListName = 1;
  GLuint listBase = 0;
  bool recording = false;
  bool executeWhileRecording = false;
  GLuint recordingName = 0;
  DisplayList recorded;

  Context() {
    setIdentity(modelview);
    setIdentity(projection);
  }
};

std::map<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE, std::unique_ptr<Context>> contexts;
Context* current = nullptr;  // null while no context is current: every call then does nothing

const char* const vertexShader =
    "attribute vec3 position;\n"
    "attribute vec4 colour;\n"
    "attribute vec2 texCoord;\n"
    "uniform mat4 projection;\n"
    "uniform float pointSize;\n"
    "varying vec4 vColour;\n"
    "varying vec2 vTexCoord;\n"
    "void main() {\n"
    "  vColour = colour;\n"
    "  vTexCoord = texCoord;\n"
    "  gl_Position = projection * vec4(position, 1.0);\n"
    "  gl_PointSize = pointSize;\n"
    "}\n";

// Texture environment modulate: the texel tinted by the colour.
const char* const fragmentShader =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
    "precision highp float;\n"
    "#else\n"
    "precision mediump float;\n"
    "#endif\n"
    "uniform sampler2D texture;\n"
    "uniform float texturing;\n"
    "varying vec4 vColour;\n"
    "varying vec2 vTexCoord;\n"
    "void main() {\n"
    "  gl_FragColor = texturing > 0.5 ? texture2D(texture, vTexCoord) * vColour : vColour;\n"
    "}\n";

GLuint compileShader(GLenum kind, const char* source) {
  const GLuint shader = emscripten_glCreateShader(kind);
  if (shader == 0) return 0;
  emscripten_glShaderSource(shader, 1, &source, nullptr);
  emscripten_glCompileShader(shader);
  GLint compiled = 0;
  emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == 0) {
    emscripten_glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// The shader program that stands for the fixed-function pipeline, and the vertex buffer.
bool makeProgramAndBuffer(Context& c) {
  const GLuint vs = compileShader(GL_VERTEX_SHADER, vertexShader);
  const GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentShader);
  if (vs == 0 || fs == 0) return false;
  c.program = emscripten_glCreateProgram();
  emscripten_glAttachShader(c.program, vs);
  emscripten_glAttachShader(c.program, fs);
  emscripten_glBindAttribLocation(c.program, 0, "position");
  emscripten_glBindAttribLocation(c.program, 1, "colour");
  emscripten_glBindAttribLocation(c.program, 2, "texCoord");
  emscripten_glLinkProgram(c.program);
  emscripten_glDeleteShader(vs);
  emscripten_glDeleteShader(fs);
  GLint linked = 0;
  emscripten_glGetProgramiv(c.program, GL_LINK_STATUS, &linked);
  if (linked == 0) return false;
  emscripten_glUseProgram(c.program);
  c.projectionUniform = emscripten_glGetUniformLocation(c.program, "projection");
  c.texturingUniform = emscripten_glGetUniformLocation(c.program, "texturing");
  emscripten_glUniform1i(emscripten_glGetUniformLocation(c.program, "texture"), 0);
  emscripten_glUniform1f(c.texturingUniform, 0.0f);
  c.pointSizeUniform = emscripten_glGetUniformLocation(c.program, "pointSize");
  emscripten_glUniform1f(c.pointSizeUniform, c.pointSize);
  c.projectionDirty = true;
  c.texturingSent = false;

  emscripten_glGenBuffers(1, &c.buffer);
  emscripten_glBindBuffer(GL_ARRAY_BUFFER, c.buffer);
  emscripten_glGenBuffers(1, &c.indexBuffer);
  emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, c.indexBuffer);
  emscripten_glEnableVertexAttribArray(0);
  emscripten_glEnableVertexAttribArray(1);
  c.formatSent = 0;  // the attribute pointers are set by the first draw
  return true;
}

// The vertex buffer's layout for a batch of the given floats per vertex; an untextured one has no
// texture coordinates, and the shader's stays at its constant, which it does not read then.
void sendVertexFormat(Context& c, int floats) {
  if (c.formatSent == floats) return;
  const auto stride = static_cast<GLsizei>(floats * sizeof(float));
  emscripten_glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  emscripten_glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  if (floats == floatsPerTexturedVertex) {
    emscripten_glEnableVertexAttribArray(2);
    emscripten_glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(7 * sizeof(float)));
  } else {
    emscripten_glDisableVertexAttribArray(2);
  }
  c.formatSent = floats;
}

void doBindTexture(Context& c, GLenum target, GLuint texture);

bool setUp(Context& c) {
  if (!makeProgramAndBuffer(c)) return false;
  doBindTexture(c, GL_TEXTURE_2D, 0);
  c.ready = true;
  return true;
}

void flush(Context& c) {
  if (c.batchIndexCount == 0) return;
  if (c.projectionDirty) {
    float m[16];
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(c.projection[i]);
    emscripten_glUniformMatrix4fv(c.projectionUniform, 1, GL_FALSE, m);
    c.projectionDirty = false;
  }
  if (c.texturingSent != c.texture2D) {
    emscripten_glUniform1f(c.texturingUniform, c.texture2D ? 1.0f : 0.0f);
    c.texturingSent = c.texture2D;
  }
  if (c.texture2D && c.bound != nullptr) {
    const TextureState& t = *c.bound;
    if ((t.wrapS == GL_CLAMP || t.wrapT == GL_CLAMP) && (t.minFilter != GL_NEAREST || t.magFilter != GL_NEAREST))
      unsupported("GL_CLAMP wrapping with a linear filter (it samples the border colour)");
    if (!sidesArePowersOfTwo(t) && t.width > 0 && mipmapped(t.minFilter))
      unsupported("a mipmap filter on a texture whose sides are not powers of two");
  }
  sendVertexFormat(c, c.batchTextured ? floatsPerTexturedVertex : floatsPerPlainVertex);
  const double handOver = webHandOverStart();
  emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.batchFloatCount * sizeof(float)),
                          c.batchVertices.data(), GL_STREAM_DRAW);
  emscripten_glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.batchIndexCount * sizeof(uint16_t)),
                          c.batchIndices.data(), GL_STREAM_DRAW);
  emscripten_glDrawElements(c.batchMode, static_cast<GLsizei>(c.batchIndexCount), GL_UNSIGNED_SHORT, nullptr);
  webHandOverStop(handOver);
  c.batchVertexCount = 0;
  c.batchFloatCount = 0;
  c.batchIndexCount = 0;
  c.pendingIndex = -1;
  c.stripFollows = false;
}

// Room in a batch of the mode for the vertices and indices a primitive adds: what was gathered in
// another mode, or what would not fit, is drawn first.
void startBatch(Context& c, GLenum mode, size_t vertices, size_t indices) {
  if (c.batchIndexCount != 0 &&
      (c.batchMode != mode || c.batchVertexCount + vertices > maxBatchVertices ||
       c.batchIndexCount + indices > maxBatchIndices))
    flush(c);
  if (c.batchIndexCount == 0) {
    c.batchMode = mode;
    c.batchTextured = c.texture2D;
    if (c.batchVertices.empty()) {
      c.batchVertices.resize(maxBatchVertices * floatsPerTexturedVertex);
      c.batchIndices.resize(maxBatchIndices);
    }
  }
}

// Puts a vertex into the batch with the colour given; its index there.
uint16_t put(Context& c, const Vertex& v, const Vertex& colourFrom) {
  float* out = c.batchVertices.data() + c.batchFloatCount;
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
  out[3] = colourFrom.r;
  out[4] = colourFrom.g;
  out[5] = colourFrom.b;
  out[6] = colourFrom.a;
  if (c.batchTextured) {
    out[7] = v.s;
    out[8] = v.t;
    c.batchFloatCount += floatsPerTexturedVertex;
  } else {
    c.batchFloatCount += floatsPerPlainVertex;
  }
  return static_cast<uint16_t>(c.batchVertexCount++);
}

void addIndex(Context& c, uint16_t i) { c.batchIndices[c.batchIndexCount++] = i; }

// Two colours of the same bits (a colour of -0 is not one of +0).
bool sameColour(const float* a, const float* b) {
  uint32_t x[4], y[4];
  std::memcpy(x, a, sizeof x);
  std::memcpy(y, b, sizeof y);
  return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3])) == 0;
}

void emitWideLine(Context& c, const Vertex& a, const Vertex& b);

// With flat shading a primitive takes the colour of its provoking vertex, the one that completes it
// (for the closing segment of a loop, its first vertex): here always the last one passed.
void emitLine(Context& c, const Vertex& a, const Vertex& b) {
  if (c.lineWidth > 1.0f) {
    emitWideLine(c, a, b);
    return;
  }
  startBatch(c, GL_LINES, 2, 2);
  const bool flat = c.shadeModel == GL_FLAT;
  addIndex(c, put(c, a, flat ? b : a));
  addIndex(c, put(c, b, b));
}

// A strip's or loop's segment from its last vertex (c.pending[0]) to v: the last vertex is named
// again where it is in the batch with the colour this segment gives it, else put in once more.
void emitStripSegment(Context& c, const Vertex& v) {
  if (c.lineWidth > 1.0f) {
    emitWideLine(c, c.pending[0], v);
    c.pendingIndex = -1;
    c.stripFollows = false;
    return;
  }
  startBatch(c, GL_LINES, 2, 2);
  const Vertex& from = c.pending[0];
  const bool flat = c.shadeModel == GL_FLAT;
  const bool shared = c.pendingIndex >= 0 && (!flat || sameColour(&from.r, &v.r));
  addIndex(c, shared ? static_cast<uint16_t>(c.pendingIndex) : put(c, from, flat ? v : from));
  const uint16_t to = put(c, v, v);
  addIndex(c, to);
  c.pendingIndex = to;
  c.stripFollows = !c.batchTextured;
}

void emitTriangle(Context& c, const Vertex& a, const Vertex& b, const Vertex& d, const Vertex& provoking) {
  startBatch(c, GL_TRIANGLES, 3, 3);
  const bool flat = c.shadeModel == GL_FLAT;
  addIndex(c, put(c, a, flat ? provoking : a));
  addIndex(c, put(c, b, flat ? provoking : b));
  addIndex(c, put(c, d, flat ? provoking : d));
}

// WebGL draws no line wider than a pixel (its aliased line width range is [1, 1] on most systems):
// a wide line is drawn as two triangles, a band of the width round the segment, reaching half the
// width past each end so that a strip's segments meet without a notch at their corners. The width
// is in scene units, a pixel each at the scene's own size. A line of no length draws nothing.
void emitWideLine(Context& c, const Vertex& a, const Vertex& b) {
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0.0)) return;
  const double half = c.lineWidth / 2.0;
  const double ux = dx / length * half, uy = dy / length * half;  // along, half the width long
  const auto moved = [](const Vertex& v, double x, double y) {
    Vertex out = v;
    out.x = static_cast<float>(v.x + x);
    out.y = static_cast<float>(v.y + y);
    return out;
  };
  const Vertex a0 = moved(a, -ux - uy, -uy + ux), a1 = moved(a, -ux + uy, -uy - ux);
  const Vertex b0 = moved(b, ux - uy, uy + ux), b1 = moved(b, ux + uy, uy - ux);
  emitTriangle(c, a0, a1, b1, b);
  emitTriangle(c, a0, b1, b0, b);
}

// A new colour; a strip's next vertex in another colour than its last goes the general way.
void setColour(Context& c, float r, float g, float b) {
  c.colour[0] = r;
  c.colour[1] = g;
  c.colour[2] = b;
  c.colour[3] = 1.0f;
  if (c.stripFollows && !sameColour(&c.pending[0].r, c.colour)) c.stripFollows = false;
}

void doVertexInGeneral(Context& c, float ex, float ey, float ez);

// The modelview is applied here, in doubles, so the translations of a string of glyphs need no
// draw of their own; the projection is applied on the GPU. Nearly every vertex the program draws
// goes on a line strip in one colour, untextured: it is put into the batch here, straight after
// the one before it, which it names again, made inline into the entry point. What
// doVertexInGeneral would do, without its copies.
[[gnu::always_inline]] inline void doVertex(Context& c, double x, double y, double z) {
  if (!c.inBegin) return;
  float ex, ey, ez;
  if (c.modelviewIsIdentity && (x - x) + (y - y) + (z - z) == 0.0) {
    // Under the identity each sum is the coordinate plus products of zero and finite numbers, all
    // zeros, and the last a +0: the coordinate itself, a -0 turned +0, which is what adding +0 does.
    ex = static_cast<float>(x + 0.0);
    ey = static_cast<float>(y + 0.0);
    ez = static_cast<float>(z + 0.0);
  } else {
    const double* m = c.modelview;
    ex = static_cast<float>(m[0] * x + m[4] * y + m[8] * z + m[12]);
    ey = static_cast<float>(m[1] * x + m[5] * y + m[9] * z + m[13]);
    ez = static_cast<float>(m[2] * x + m[6] * y + m[10] * z + m[14]);
  }
  Vertex& last = c.pending[0];
  if (c.stripFollows && c.batchVertexCount < maxBatchVertices && c.batchIndexCount + 2 <= maxBatchIndices) {
    float* out = c.batchVertices.data() + c.batchFloatCount;
    out[0] = ex;
    out[1] = ey;
    out[2] = ez;
    std::memcpy(out + 3, c.colour, sizeof c.colour);
    c.batchFloatCount += floatsPerPlainVertex;
    const auto to = static_cast<uint16_t>(c.batchVertexCount++);
    uint16_t* indices = c.batchIndices.data() + c.batchIndexCount;
    indices[0] = static_cast<uint16_t>(c.pendingIndex);
    indices[1] = to;
    c.batchIndexCount += 2;
    c.pendingIndex = to;
    last.x = ex;
    last.y = ey;
    last.z = ez;
    last.s = c.texCoord[0];
    last.t = c.texCoord[1];
    ++c.primitiveVertices;
    return;
  }
  doVertexInGeneral(c, ex, ey, ez);
}

void doVertexInGeneral(Context& c, float ex, float ey, float ez) {
  Vertex v;
  v.x = ex;
  v.y = ey;
  v.z = ez;
  v.r = c.colour[0];
  v.g = c.colour[1];
  v.b = c.colour[2];
  v.a = c.colour[3];
  v.s = c.texCoord[0];
  v.t = c.texCoord[1];

  const int index = c.primitiveVertices++;
  switch (c.primitive) {
    case GL_POINTS:
      startBatch(c, GL_POINTS, 1, 1);
      addIndex(c, put(c, v, v));
      break;
    case GL_LINES:
      if (index % 2 == 1)
        emitLine(c, c.pending[0], v);
      else
        c.pending[0] = v;
      break;
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
      if (index == 0)
        c.first = v;
      else
        emitStripSegment(c, v);
      c.pending[0] = v;
      break;
    case GL_TRIANGLES:
      c.pending[index % 3] = v;
      if (index % 3 == 2) emitTriangle(c, c.pending[0], c.pending[1], v, v);
      break;
    case GL_TRIANGLE_STRIP:
      // Each vertex from the third on makes a triangle with the two before it; every other one
      // takes them in the other order, so all keep the winding of the first.
      if (index >= 2) {
        if (index % 2 == 0)
          emitTriangle(c, c.pending[0], c.pending[1], v, v);
        else
          emitTriangle(c, c.pending[1], c.pending[0], v, v);
      }
      c.pending[0] = c.pending[1];
      c.pending[1] = v;
      break;
    case GL_TRIANGLE_FAN:
    case GL_POLYGON:
      // A convex polygon is drawn as a fan; flat, it takes the colour of its first vertex.
      if (index == 0)
        c.first = v;
      else if (index >= 2)
        emitTriangle(c, c.first, c.pending[0], v, c.primitive == GL_POLYGON ? c.first : v);
      c.pending[0] = v;
      break;
    case GL_QUADS:
      c.pending[index % 4] = v;
      if (index % 4 == 3) {
        emitTriangle(c, c.pending[0], c.pending[1], c.pending[2], v);
        emitTriangle(c, c.pending[0], c.pending[2], v, v);
      }
      break;
    case GL_QUAD_STRIP:
      // Each pair from the second on closes a quad with the pair before: 2i, 2i+1, 2i+3, 2i+2.
      if (index < 2) {
        c.pending[index] = v;
      } else if (index % 2 == 0) {
        c.pending[2] = v;
      } else {
        emitTriangle(c, c.pending[0], c.pending[1], v, v);
        emitTriangle(c, c.pending[0], v, c.pending[2], v);
        c.pending[0] = c.pending[2];
        c.pending[1] = v;
      }
      break;
    default:
      break;  // glBegin refused the mode, as OpenGL does
  }
}

bool primitiveMode(GLenum mode) {
  switch (mode) {
    case GL_POINTS: case GL_LINES: case GL_LINE_STRIP: case GL_LINE_LOOP: case GL_TRIANGLES:
    case GL_TRIANGLE_STRIP: case GL_TRIANGLE_FAN: case GL_QUADS: case GL_QUAD_STRIP: case GL_POLYGON:
      return true;
    default:
      return false;
  }
}

// A mode that is no primitive is an error in OpenGL: nothing is begun, and the vertices that
// follow draw nothing there either.
void doBegin(Context& c, GLenum mode) {
  if (c.inBegin || !primitiveMode(mode)) return;
  c.inBegin = true;
  c.primitive = mode;
  c.primitiveVertices = 0;
  c.pendingIndex = -1;
  c.stripFollows = false;
}

void doEnd(Context& c) {
  if (!c.inBegin) return;
  // A loop of two or more vertices closes back to its first, which is then the provoking one.
  if (c.primitive == GL_LINE_LOOP && c.primitiveVertices >= 2) emitLine(c, c.pending[0], c.first);
  c.inBegin = false;
  c.primitiveVertices = 0;
  c.stripFollows = false;
}

double* currentMatrix(Context& c) {
  if (c.matrixMode == GL_PROJECTION) {
    flush(c);  // what is gathered was meant for the old projection
    c.projectionDirty = true;
    return c.projection;
  }
  return c.matrixMode == GL_MODELVIEW ? c.modelview : nullptr;
}

void doLoadIdentity(Context& c) {
  if (c.inBegin) return;
  if (double* m = currentMatrix(c)) {
    setIdentity(m);
    if (m == c.modelview) c.modelviewIsIdentity = true;
  }
}

void doTranslate(Context& c, double x, double y, double z) {
  if (c.inBegin) return;
  double* m = currentMatrix(c);
  if (m == nullptr) return;
  for (int row = 0; row < 4; ++row) m[12 + row] += m[row] * x + m[4 + row] * y + m[8 + row] * z;
  if (m == c.modelview) c.modelviewIsIdentity = false;
}

void doScale(Context& c, double x, double y, double z) {
  if (c.inBegin) return;
  double* m = currentMatrix(c);
  if (m == nullptr) return;
  for (int row = 0; row < 4; ++row) {
    m[row] *= x;
    m[4 + row] *= y;
    m[8 + row] *= z;
  }
  if (m == c.modelview) c.modelviewIsIdentity = false;
}

void doOrtho(Context& c, double left, double right, double bottom, double top, double nearZ, double farZ) {
  if (c.inBegin || left == right || bottom == top || nearZ == farZ) return;
  double* m = currentMatrix(c);
  if (m == nullptr) return;
  Matrix ortho;
  setIdentity(ortho);
  ortho[0] = 2.0 / (right - left);
  ortho[5] = 2.0 / (top - bottom);
  ortho[10] = -2.0 / (farZ - nearZ);
  ortho[12] = -(right + left) / (right - left);
  ortho[13] = -(top + bottom) / (top - bottom);
  ortho[14] = -(farZ + nearZ) / (farZ - nearZ);
  multiply(m, ortho);
  if (m == c.modelview) c.modelviewIsIdentity = false;
}

void doMatrixMode(Context& c, GLenum mode) {
  if (c.inBegin) return;
  if (mode == GL_TEXTURE) unsupported("the texture matrix (glMatrixMode GL_TEXTURE)");
  if (mode == GL_MODELVIEW || mode == GL_PROJECTION || mode == GL_TEXTURE) c.matrixMode = mode;
}

// The switches WebGL has; GL_TEXTURE_2D is this layer's own. OpenGL's others start off, so turning
// one off changes nothing, and turning one on is beyond this layer.
bool webglCapability(GLenum cap) {
  switch (cap) {
    case GL_BLEND:
    case GL_DEPTH_TEST:
    case GL_CULL_FACE:
    case GL_SCISSOR_TEST:
    case GL_DITHER:
    case GL_STENCIL_TEST:
    case GL_POLYGON_OFFSET_FILL:
      return true;
    default:
      return false;
  }
}

void doSwitch(Context& c, GLenum cap, bool on) {
  if (c.inBegin) return;
  if (cap == GL_TEXTURE_2D) {
    if (c.texture2D != on) flush(c);
    c.texture2D = on;
  } else if (webglCapability(cap)) {
    flush(c);
    c.switches[cap] = on;
    if (on)
      emscripten_glEnable(cap);
    else
      emscripten_glDisable(cap);
  } else if (on) {
    unsupported("glEnable(" + hex(cap) + ")");
  }
}

// A name bound for the first time becomes a texture, as in OpenGL, whether or not glGenTextures
// gave it out.
void doBindTexture(Context& c, GLenum target, GLuint texture) {
  if (c.inBegin) return;
  flush(c);
  if (target != GL_TEXTURE_2D) {
    unsupported("glBindTexture of target " + hex(target));
    return;
  }
  TextureState& t = c.textures[texture];
  if (t.webgl == 0) emscripten_glGenTextures(1, &t.webgl);
  emscripten_glBindTexture(GL_TEXTURE_2D, t.webgl);
  c.boundName = texture;
  c.bound = &t;
}

// The bound texture's parameters as WebGL takes them, sent again whenever the program changes one
// or the size, which decides the wrapping WebGL can have.
void sendTextureState(const TextureState& t) {
  emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, webglWrap(t, t.wrapS));
  emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, webglWrap(t, t.wrapT));
  emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.minFilter);
  emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.magFilter);
}

void doTexParameter(Context& c, GLenum target, GLenum name, GLint value) {
  if (c.inBegin) return;
  flush(c);
  if (target != GL_TEXTURE_2D || c.bound == nullptr) {
    unsupported("glTexParameteri of target " + hex(target));
    return;
  }
  TextureState& t = *c.bound;
  switch (name) {
    case GL_TEXTURE_WRAP_S: t.wrapS = value; break;
    case GL_TEXTURE_WRAP_T: t.wrapT = value; break;
    case GL_TEXTURE_MIN_FILTER: t.minFilter = value; break;
    case GL_TEXTURE_MAG_FILTER: t.magFilter = value; break;
    default: unsupported("glTexParameteri(" + hex(name) + ")"); return;
  }
  sendTextureState(t);
}

void doClearColor(Context& c, GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
  c.clearColour[0] = clampUnit(red);
  c.clearColour[1] = clampUnit(green);
  c.clearColour[2] = clampUnit(blue);
  c.clearColour[3] = clampUnit(alpha);
  emscripten_glClearColor(c.clearColour[0], c.clearColour[1], c.clearColour[2], c.clearColour[3]);
}

void doClear(Context& c, GLbitfield mask) {
  if (c.inBegin) return;
  flush(c);
  emscripten_glClear(mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
  if (mask & GL_ACCUM_BUFFER_BIT) unsupported("the accumulation buffer (glClear GL_ACCUM_BUFFER_BIT)");
}

void doViewport(Context& c, GLint x, GLint y, GLsizei width, GLsizei height) {
  if (c.inBegin) return;
  flush(c);
  c.viewportSet = true;
  c.viewport[0] = x;
  c.viewport[1] = y;
  c.viewport[2] = width;
  c.viewport[3] = height;
  emscripten_glViewport(x, y, width, height);
}

void doPointSize(Context& c, GLfloat size) {
  if (c.inBegin || !(size > 0.0f)) return;
  flush(c);
  c.pointSize = size;
  emscripten_glUniform1f(c.pointSizeUniform, size);
}

void doLineWidth(Context& c, GLfloat width) {
  if (c.inBegin || !(width > 0.0f)) return;
  flush(c);
  c.lineWidth = width;
  emscripten_glLineWidth(width);
}

void doScissor(Context& c, GLint x, GLint y, GLsizei width, GLsizei height) {
  if (c.inBegin) return;
  flush(c);
  c.scissorSet = true;
  c.scissor[0] = x;
  c.scissor[1] = y;
  c.scissor[2] = width;
  c.scissor[3] = height;
  emscripten_glScissor(x, y, width, height);
}

void doColorMask(Context& c, GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
  if (c.inBegin) return;
  flush(c);
  c.colourMask[0] = red;
  c.colourMask[1] = green;
  c.colourMask[2] = blue;
  c.colourMask[3] = alpha;
  emscripten_glColorMask(red, green, blue, alpha);
}

void doBlendFunc(Context& c, GLenum source, GLenum destination) {
  if (c.inBegin) return;
  flush(c);
  c.blendSource = source;
  c.blendDestination = destination;
  emscripten_glBlendFunc(source, destination);
}

void doShadeModel(Context& c, GLenum mode) {
  if (!c.inBegin && (mode == GL_FLAT || mode == GL_SMOOTH)) c.shadeModel = mode;
}

void doCallLists(Context& c, const uint32_t* offsets, size_t count, int depth);

void callList(Context& c, GLuint name, int depth) {
  if (depth >= maxListNesting) return;
  const auto found = c.lists.find(name);
  if (found == c.lists.end()) return;
  const DisplayList& list = found->second;
  for (const Command& command : list.commands) {
    switch (command.op) {
      case Op::Begin: doBegin(c, command.a); break;
      case Op::End: doEnd(c); break;
      case Op::Vertex: doVertex(c, command.v[0], command.v[1], command.v[2]); break;
      case Op::Color:
        setColour(c, static_cast<float>(command.v[0]), static_cast<float>(command.v[1]),
                  static_cast<float>(command.v[2]));
        break;
      case Op::TexCoord:
        c.texCoord[0] = static_cast<float>(command.v[0]);
        c.texCoord[1] = static_cast<float>(command.v[1]);
        break;
      case Op::Translate: doTranslate(c, command.v[0], command.v[1], command.v[2]); break;
      case Op::Scale: doScale(c, command.v[0], command.v[1], command.v[2]); break;
      case Op::LoadIdentity: doLoadIdentity(c); break;
      case Op::Ortho:
        doOrtho(c, command.v[0], command.v[1], command.v[2], command.v[3], command.v[4], command.v[5]);
        break;
      case Op::MatrixMode: doMatrixMode(c, command.a); break;
      case Op::Enable: doSwitch(c, command.a, true); break;
      case Op::Disable: doSwitch(c, command.a, false); break;
      case Op::BindTexture: doBindTexture(c, command.a, command.b); break;
      case Op::BlendFunc: doBlendFunc(c, command.a, command.b); break;
      case Op::ShadeModel: doShadeModel(c, command.a); break;
      case Op::CallLists: doCallLists(c, list.offsets.data() + command.a, command.b, depth + 1); break;
      case Op::ListBase:
        if (!c.inBegin) c.listBase = command.a;
        break;
      case Op::TexParameter:
        doTexParameter(c, command.a, command.b, static_cast<GLint>(command.v[0]));
        break;
      case Op::ClearColor:
        doClearColor(c, static_cast<GLclampf>(command.v[0]), static_cast<GLclampf>(command.v[1]),
                     static_cast<GLclampf>(command.v[2]), static_cast<GLclampf>(command.v[3]));
        break;
      case Op::Clear: doClear(c, command.a); break;
      case Op::Viewport:
        doViewport(c, static_cast<GLint>(command.v[0]), static_cast<GLint>(command.v[1]),
                   static_cast<GLsizei>(command.v[2]), static_cast<GLsizei>(command.v[3]));
        break;
      case Op::PointSize: doPointSize(c, static_cast<GLfloat>(command.v[0])); break;
      case Op::LineWidth: doLineWidth(c, static_cast<GLfloat>(command.v[0])); break;
      case Op::Scissor:
        doScissor(c, static_cast<GLint>(command.v[0]), static_cast<GLint>(command.v[1]),
                  static_cast<GLsizei>(command.v[2]), static_cast<GLsizei>(command.v[3]));
        break;
      case Op::ColorMask:
        doColorMask(c, command.v[0] != 0, command.v[1] != 0, command.v[2] != 0, command.v[3] != 0);
        break;
    }
  }
}

// Each offset is added to the list base in force when the lists run, wrapping as unsigned.
void doCallLists(Context& c, const uint32_t* offsets, size_t count, int depth) {
  for (size_t i = 0; i < count; ++i) callList(c, c.listBase + offsets[i], depth);
}

bool record(Context& c, Op op, uint32_t a, uint32_t b, double v0, double v1, double v2, double v3, double v4,
            double v5) {
  c.recorded.commands.push_back(Command{op, a, b, {v0, v1, v2, v3, v4, v5}});
  return c.executeWhileRecording;
}

// True when the call is to be run now; while a list is compiled it is recorded instead.
[[gnu::always_inline]] inline bool runs(Context& c, Op op, uint32_t a = 0, uint32_t b = 0, double v0 = 0, double v1 = 0,
                                         double v2 = 0, double v3 = 0, double v4 = 0, double v5 = 0) {
  return !c.recording || record(c, op, a, b, v0, v1, v2, v3, v4, v5);
}

void vertex(double x, double y, double z) {
  if (current == nullptr) return;
  if (runs(*current, Op::Vertex, 0, 0, x, y, z)) doVertex(*current, x, y, z);
}

// Gives the context's memory back to the browser now rather than when the canvas is collected:
// a browser keeps only a few contexts alive, and every window switch makes a new one.
EM_JS(void, loseContext, (EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle), {
  const context = GL.getContext(handle);
  const extension = context && context.GLctx ? context.GLctx.getExtension('WEBGL_lose_context') : null;
  if (extension) extension.loseContext();
});

GLenum webglTextureFormat(GLint internalFormat) {
  switch (internalFormat) {
    case 1: return GL_LUMINANCE;
    case 2: return GL_LUMINANCE_ALPHA;
    case 3:
    case GL_RGB8: return GL_RGB;
    case 4:
    case GL_RGBA8: return GL_RGBA;
    default: return static_cast<GLenum>(internalFormat);
  }
}

// The bytes WebGL reads for an upload: rows padded to the unpack alignment, but for the last one.
// 0 for a format or type this layer does not keep.
size_t uploadBytes(const TextureUpload& u) {
  size_t pixelBytes = 0;
  if (u.type == GL_UNSIGNED_BYTE) {
    switch (u.format) {
      case GL_ALPHA: case GL_LUMINANCE: pixelBytes = 1; break;
      case GL_LUMINANCE_ALPHA: pixelBytes = 2; break;
      case GL_RGB: pixelBytes = 3; break;
      case GL_RGBA: pixelBytes = 4; break;
      default: break;
    }
  } else if (u.type == GL_UNSIGNED_SHORT_5_6_5 || u.type == GL_UNSIGNED_SHORT_4_4_4_4 ||
             u.type == GL_UNSIGNED_SHORT_5_5_5_1) {
    pixelBytes = 2;
  }
  if (pixelBytes == 0 || u.width <= 0 || u.height <= 0) return 0;
  const size_t row = pixelBytes * static_cast<size_t>(u.width);
  const auto alignment = static_cast<size_t>(u.alignment);
  const size_t paddedRow = (row + alignment - 1) / alignment * alignment;
  return paddedRow * static_cast<size_t>(u.height - 1) + row;
}

TextureUpload upload(bool whole, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLint internalFormat,
                     GLenum format, GLenum type) {
  TextureUpload u;
  u.whole = whole;
  u.level = level;
  u.x = x;
  u.y = y;
  u.width = width;
  u.height = height;
  u.internalFormat = internalFormat;
  u.format = format;
  u.type = type;
  return u;
}

// Keeps a copy of what was uploaded, for a lost context. A whole upload of a level makes what
// was kept for that level useless.
void keepUpload(Context& c, TextureState& t, TextureUpload upload, const GLvoid* pixels) {
  upload.alignment = c.unpackAlignment;
  if (upload.whole) {
    auto& kept = t.uploads;
    for (auto it = kept.begin(); it != kept.end();) it = it->level == upload.level ? kept.erase(it) : it + 1;
  }
  if (pixels != nullptr && upload.width > 0 && upload.height > 0) {
    const size_t bytes = uploadBytes(upload);
    if (bytes == 0) {
      unsupported("keeping a texture of format " + hex(upload.format) + " and type " + hex(upload.type) +
                  " for a lost context");
    } else {
      const auto* from = static_cast<const uint8_t*>(pixels);
      upload.pixels.assign(from, from + bytes);
      upload.hasPixels = true;
    }
  }
  t.uploads.push_back(std::move(upload));
}

// A context given back has lost every WebGL object: each texture is made again under its name, with
// its parameters and its uploads in their order, then the program, the buffer and the state.
bool rebuild(Context& c) {
  for (auto& entry : c.textures) entry.second.webgl = 0;
  for (auto& entry : c.textures) {
    TextureState& t = entry.second;
    emscripten_glGenTextures(1, &t.webgl);
    if (t.webgl == 0) return false;
    emscripten_glBindTexture(GL_TEXTURE_2D, t.webgl);
    for (const TextureUpload& u : t.uploads) {
      emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, u.alignment);
      const GLvoid* pixels = u.hasPixels ? u.pixels.data() : nullptr;
      if (u.whole)
        emscripten_glTexImage2D(GL_TEXTURE_2D, u.level, u.internalFormat, u.width, u.height, 0, u.format, u.type,
                                pixels);
      else if (pixels != nullptr)
        emscripten_glTexSubImage2D(GL_TEXTURE_2D, u.level, u.x, u.y, u.width, u.height, u.format, u.type, pixels);
    }
    sendTextureState(t);
  }
  emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, c.unpackAlignment);
  emscripten_glPixelStorei(GL_PACK_ALIGNMENT, c.packAlignment);
  const GLuint bound = c.boundName;
  c.ready = false;
  if (!makeProgramAndBuffer(c)) return false;
  c.ready = true;
  doBindTexture(c, GL_TEXTURE_2D, bound);

  emscripten_glClearColor(c.clearColour[0], c.clearColour[1], c.clearColour[2], c.clearColour[3]);
  if (c.viewportSet) emscripten_glViewport(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]);
  if (c.scissorSet) emscripten_glScissor(c.scissor[0], c.scissor[1], c.scissor[2], c.scissor[3]);
  emscripten_glBlendFunc(c.blendSource, c.blendDestination);
  for (const auto& entry : c.switches) {
    if (entry.second)
      emscripten_glEnable(entry.first);
    else
      emscripten_glDisable(entry.first);
  }
  emscripten_glLineWidth(c.lineWidth);
  emscripten_glColorMask(c.colourMask[0], c.colourMask[1], c.colourMask[2], c.colourMask[3]);
  return true;
}

}  // namespace

intptr_t webglCreateContext(const char* canvasSelector) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = EM_FALSE;      // the clear colour's alpha of 0.5 must not let the page show through
  attributes.antialias = EM_FALSE;  // lines are drawn one pixel wide, as OpenGL draws them
  attributes.depth = EM_FALSE;      // the program never tests depth
  attributes.stencil = EM_FALSE;
  attributes.premultipliedAlpha = EM_FALSE;
  attributes.preserveDrawingBuffer = EM_FALSE;
  attributes.majorVersion = 1;
  attributes.minorVersion = 0;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = emscripten_webgl_create_context(canvasSelector, &attributes);
  if (handle <= 0) return 0;
  contexts[handle] = std::make_unique<Context>();
  contexts[handle]->handle = handle;
  return static_cast<intptr_t>(handle);
}

bool webglMakeCurrent(intptr_t context) {
  if (current != nullptr) flush(*current);
  if (context == 0) {
    current = nullptr;
    return emscripten_webgl_make_context_current(0) == EMSCRIPTEN_RESULT_SUCCESS;
  }
  const auto found = contexts.find(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context));
  if (found == contexts.end()) return false;
  if (emscripten_webgl_make_context_current(found->first) != EMSCRIPTEN_RESULT_SUCCESS) return false;
  Context& c = *found->second;
  if (!c.ready && !setUp(c)) {
    emscripten_webgl_make_context_current(0);
    current = nullptr;
    return false;
  }
  current = &c;
  return true;
}

bool webglDeleteContext(intptr_t context) {
  const auto found = contexts.find(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context));
  if (found == contexts.end()) return false;
  if (current == found->second.get()) current = nullptr;
  loseContext(found->first);
  const bool deleted = emscripten_webgl_destroy_context(found->first) == EMSCRIPTEN_RESULT_SUCCESS;
  contexts.erase(found);
  return deleted;
}

void webglFlush() {
  if (current != nullptr) flush(*current);
}

// A context never made current has nothing to build again: its first make-current sets it up.
bool webglRestoreContext(intptr_t context) {
  const auto found = contexts.find(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context));
  if (found == contexts.end()) return false;
  if (!found->second->ready) return true;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE previous = emscripten_webgl_get_current_context();
  if (previous != found->first && emscripten_webgl_make_context_current(found->first) != EMSCRIPTEN_RESULT_SUCCESS)
    return false;
  const bool rebuilt = rebuild(*found->second);
  if (previous != found->first) emscripten_webgl_make_context_current(previous);
  return rebuilt;
}

extern "C" {

void glBegin(GLenum mode) {
  if (current != nullptr && runs(*current, Op::Begin, mode)) doBegin(*current, mode);
}

void glEnd() {
  if (current != nullptr && runs(*current, Op::End)) doEnd(*current);
}

void glVertex2i(GLint x, GLint y) { vertex(x, y, 0.0); }
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { vertex(x, y, z); }
void glVertex3fv(const GLfloat* v) { vertex(v[0], v[1], v[2]); }

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
  if (current == nullptr) return;
  const float r = clampUnit(red), g = clampUnit(green), b = clampUnit(blue);
  if (runs(*current, Op::Color, 0, 0, r, g, b)) setColour(*current, r, g, b);
}

void glTexCoord2f(GLfloat s, GLfloat t) {
  if (current == nullptr || !runs(*current, Op::TexCoord, 0, 0, s, t)) return;
  current->texCoord[0] = s;
  current->texCoord[1] = t;
}

void glMatrixMode(GLenum mode) {
  if (current != nullptr && runs(*current, Op::MatrixMode, mode)) doMatrixMode(*current, mode);
}

void glLoadIdentity() {
  if (current != nullptr && runs(*current, Op::LoadIdentity)) doLoadIdentity(*current);
}

void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearZ, GLdouble farZ) {
  if (current != nullptr && runs(*current, Op::Ortho, 0, 0, left, right, bottom, top, nearZ, farZ))
    doOrtho(*current, left, right, bottom, top, nearZ, farZ);
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  if (current != nullptr && runs(*current, Op::Translate, 0, 0, x, y, z)) doTranslate(*current, x, y, z);
}

void glScalef(GLfloat x, GLfloat y, GLfloat z) {
  if (current != nullptr && runs(*current, Op::Scale, 0, 0, x, y, z)) doScale(*current, x, y, z);
}

void glShadeModel(GLenum mode) {
  if (current != nullptr && runs(*current, Op::ShadeModel, mode)) doShadeModel(*current, mode);
}

void glEnable(GLenum cap) {
  if (current != nullptr && runs(*current, Op::Enable, cap)) doSwitch(*current, cap, true);
}

void glDisable(GLenum cap) {
  if (current != nullptr && runs(*current, Op::Disable, cap)) doSwitch(*current, cap, false);
}

void glBlendFunc(GLenum source, GLenum destination) {
  if (current != nullptr && runs(*current, Op::BlendFunc, source, destination))
    doBlendFunc(*current, source, destination);
}

void glBindTexture(GLenum target, GLuint texture) {
  if (current != nullptr && runs(*current, Op::BindTexture, target, texture))
    doBindTexture(*current, target, texture);
}

// Lists: names, compiling and running. glGenLists and glDeleteLists run at once even while a list
// is compiled, as in OpenGL.
GLuint glGenLists(GLsizei range) {
  if (current == nullptr || range <= 0 || current->inBegin) return 0;
  Context& c = *current;
  const auto count = static_cast<GLuint>(range);
  if (c.nextListName > UINT32_MAX - count) return 0;  // no such run of names left
  const GLuint first = c.nextListName;
  c.nextListName += count;
  for (GLuint i = 0; i < count; ++i) c.lists[first + i];  // reserved, empty
  return first;
}

void glDeleteLists(GLuint list, GLsizei range) {
  if (current == nullptr || range <= 0 || current->inBegin) return;
  auto& lists = current->lists;
  const auto count = static_cast<GLuint>(range);
  for (auto it = lists.begin(); it != lists.end();) {
    if (it->first - list < count)  // unsigned: the run [list, list + range) with wrap-around
      it = lists.erase(it);
    else
      ++it;
  }
}

void glNewList(GLuint list, GLenum mode) {
  if (current == nullptr || list == 0 || current->recording || current->inBegin) return;
  if (mode != GL_COMPILE && mode != GL_COMPILE_AND_EXECUTE) return;
  Context& c = *current;
  c.recording = true;
  c.executeWhileRecording = mode == GL_COMPILE_AND_EXECUTE;
  c.recordingName = list;
  c.recorded = DisplayList{};
}

// The new list replaces the old one only now, so a list may be compiled while its old form runs.
void glEndList() {
  if (current == nullptr || !current->recording) return;
  Context& c = *current;
  c.recording = false;
  c.lists[c.recordingName] = std::move(c.recorded);
  c.recorded = DisplayList{};
}

void glListBase(GLuint base) {
  if (current != nullptr && runs(*current, Op::ListBase, base) && !current->inBegin) current->listBase = base;
}

void glCallLists(GLsizei n, GLenum type, const GLvoid* lists) {
  if (current == nullptr || n <= 0 || lists == nullptr) return;
  Context& c = *current;
  // Kept from call to call: a text print (every frame) allocates nothing once it has grown.
  static std::vector<uint32_t> offsets;
  offsets.resize(static_cast<size_t>(n));
  for (size_t i = 0; i < offsets.size(); ++i) {
    switch (type) {
      case GL_BYTE: offsets[i] = static_cast<uint32_t>(static_cast<const int8_t*>(lists)[i]); break;
      case GL_UNSIGNED_BYTE: offsets[i] = static_cast<const uint8_t*>(lists)[i]; break;
      case GL_SHORT: offsets[i] = static_cast<uint32_t>(static_cast<const int16_t*>(lists)[i]); break;
      case GL_UNSIGNED_SHORT: offsets[i] = static_cast<const uint16_t*>(lists)[i]; break;
      case GL_INT: offsets[i] = static_cast<uint32_t>(static_cast<const int32_t*>(lists)[i]); break;
      case GL_UNSIGNED_INT: offsets[i] = static_cast<const uint32_t*>(lists)[i]; break;
      default:
        unsupported("glCallLists of type " + hex(type));
        return;
    }
  }
  if (c.recording) {
    const auto first = static_cast<uint32_t>(c.recorded.offsets.size());
    c.recorded.offsets.insert(c.recorded.offsets.end(), offsets.begin(), offsets.end());
    c.recorded.commands.push_back(Command{Op::CallLists, first, static_cast<uint32_t>(n), {}});
    if (!c.executeWhileRecording) return;
  }
  doCallLists(c, offsets.data(), offsets.size(), 0);
}

// Textures: names and pixel storage run at once, as in OpenGL; the rest flushes what was gathered
// with the old texture state first.
void glGenTextures(GLsizei n, GLuint* textures) {
  if (current == nullptr || n <= 0 || textures == nullptr) return;
  Context& c = *current;
  for (GLsizei i = 0; i < n; ++i) {
    while (c.textures.count(c.nextTextureName) != 0 || c.nextTextureName == 0) ++c.nextTextureName;
    textures[i] = c.nextTextureName;
    c.textures[c.nextTextureName++];  // reserved; a WebGL texture once it is bound
  }
}

// Deleting the bound texture binds texture 0, as in OpenGL.
void glDeleteTextures(GLsizei n, const GLuint* textures) {
  if (current == nullptr || n <= 0 || textures == nullptr || current->inBegin) return;
  Context& c = *current;
  flush(c);
  for (GLsizei i = 0; i < n; ++i) {
    if (textures[i] == 0) continue;
    const auto found = c.textures.find(textures[i]);
    if (found == c.textures.end()) continue;
    if (textures[i] == c.boundName) doBindTexture(c, GL_TEXTURE_2D, 0);
    if (found->second.webgl != 0) emscripten_glDeleteTextures(1, &found->second.webgl);
    c.textures.erase(found);
  }
}

void glPixelStorei(GLenum name, GLint value) {
  if (current == nullptr) return;
  if (name == GL_UNPACK_ALIGNMENT && (value == 1 || value == 2 || value == 4 || value == 8))
    current->unpackAlignment = value;
  if (name == GL_PACK_ALIGNMENT && (value == 1 || value == 2 || value == 4 || value == 8))
    current->packAlignment = value;
  emscripten_glPixelStorei(name, value);
}

void glTexParameteri(GLenum target, GLenum name, GLint value) {
  if (current != nullptr && runs(*current, Op::TexParameter, target, name, value))
    doTexParameter(*current, target, name, value);
}

// WebGL 1 takes the internal format as a base format equal to the data's format.
void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const GLvoid* pixels) {
  if (current == nullptr || current->inBegin) return;
  Context& c = *current;
  if (c.recording) {
    unsupported("glTexImage2D inside a display list");
    if (!c.executeWhileRecording) return;
  }
  if (border != 0) {
    unsupported("a texture border (glTexImage2D border " + std::to_string(border) + ")");
    return;
  }
  if (target != GL_TEXTURE_2D || c.bound == nullptr) {
    unsupported("glTexImage2D of target " + hex(target));
    return;
  }
  flush(c);
  const GLenum base = webglTextureFormat(internalFormat);
  emscripten_glTexImage2D(target, level, static_cast<GLint>(base), width, height, 0, format, type, pixels);
  TextureState& t = *c.bound;
  keepUpload(c, t, upload(true, level, 0, 0, width, height, static_cast<GLint>(base), format, type), pixels);
  if (level == 0) {
    t.width = width;
    t.height = height;
    sendTextureState(t);
  }
}

void glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                     GLenum type, const GLvoid* pixels) {
  if (current == nullptr || current->inBegin) return;
  if (current->recording) {
    unsupported("glTexSubImage2D inside a display list");
    if (!current->executeWhileRecording) return;
  }
  if (target != GL_TEXTURE_2D || current->bound == nullptr) {
    unsupported("glTexSubImage2D of target " + hex(target));
    return;
  }
  flush(*current);
  emscripten_glTexSubImage2D(target, level, x, y, width, height, format, type, pixels);
  keepUpload(*current, *current->bound, upload(false, level, x, y, width, height, 0, format, type), pixels);
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
  if (current != nullptr && runs(*current, Op::ClearColor, 0, 0, red, green, blue, alpha))
    doClearColor(*current, red, green, blue, alpha);
}

void glClear(GLbitfield mask) {
  if (current != nullptr && runs(*current, Op::Clear, mask)) doClear(*current, mask);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  if (current != nullptr && runs(*current, Op::Viewport, 0, 0, x, y, width, height))
    doViewport(*current, x, y, width, height);
}

void glPointSize(GLfloat size) {
  if (current != nullptr && runs(*current, Op::PointSize, 0, 0, size)) doPointSize(*current, size);
}

void glLineWidth(GLfloat width) {
  if (current != nullptr && runs(*current, Op::LineWidth, 0, 0, width)) doLineWidth(*current, width);
}

void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  if (current != nullptr && runs(*current, Op::Scissor, 0, 0, x, y, width, height))
    doScissor(*current, x, y, width, height);
}

void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
  if (current != nullptr && runs(*current, Op::ColorMask, 0, 0, red, green, blue, alpha))
    doColorMask(*current, red, green, blue, alpha);
}

// These run at once even while a list is compiled, as in OpenGL; each first draws what was gathered.
void glFlush() {
  if (current == nullptr) return;
  flush(*current);
  emscripten_glFlush();
}

void glFinish() {
  if (current == nullptr) return;
  flush(*current);
  emscripten_glFinish();
}

void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels) {
  if (current == nullptr || current->inBegin) return;
  flush(*current);
  if (format != GL_RGB || type != GL_UNSIGNED_BYTE || width <= 0 || height <= 0) {
    emscripten_glReadPixels(x, y, width, height, format, type, pixels);
    return;
  }
  // WebGL 1 reads bytes only as RGBA: read those and keep three of every four, rows tightly packed
  // (a pack alignment of 1, which is what the program sets before it reads).
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<unsigned char> rgba(count * 4);
  emscripten_glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  unsigned char* out = static_cast<unsigned char*>(pixels);
  for (std::size_t i = 0; i < count; ++i) {
    out[3 * i] = rgba[4 * i];
    out[3 * i + 1] = rgba[4 * i + 1];
    out[3 * i + 2] = rgba[4 * i + 2];
  }
}

}  // extern "C"
