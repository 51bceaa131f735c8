// The rule-checking OpenGL: every entry point of gl_entry_points.h, each checked as it comes.
#include "tests/support/rule_checking_gl.h"

#include <cmath>
#include <cstring>

#include "system/opengl.h"
#include "tests/support/gl_entry_points.h"

namespace {

// The part of the OpenGL context that the rules depend on, carried from one call to the next: the
// check overloads below compare each call with it and then update it. Its defaults match a new
// context (white colour, unpack alignment 4, everything off), so assigning State{} starts the
// rules afresh.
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
// Volatile, so the compiler must keep the reads in readBytes that lead to the value stored here.
volatile unsigned char sink = 0;

// Only the first broken rule is kept as text; later ones just raise the count. Nothing stops here,
// so the calling check goes on and still updates the state.
void violate(const char* call, const char* rule) {
  if (broken++ == 0) first = std::string(call) + ": " + rule;
}

// Between glBegin and glEnd only vertices, colours and texture coordinates may come.
void outside(const char* call) {
  if (state.insideBegin) violate(call, "called between glBegin and glEnd");
}

// Counts the vertex even when it breaks a rule, and one call can break two: a NaN given outside a
// batch raises the violation count by 2.
void vertex(const char* call, double x, double y, double z) {
  ++tally.vertices;
  if (!state.insideBegin) violate(call, "vertex outside glBegin .. glEnd");
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) violate(call, "vertex not finite");
  ++state.batchVertices;
}

// Touches every byte the caller says OpenGL would read, so that a memory sanitizer reports a
// buffer that is too short.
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

// The tallies only grow until reset(), so a later snapshot minus an earlier one gives the lines
// drawn between them.
LineDrawing operator-(const LineDrawing& a, const LineDrawing& b) {
  return {a.strips - b.strips, a.stripVertices - b.stripVertices, a.lineBatches - b.lineBatches,
          a.lineVertices - b.lineVertices};
}

std::string describe(const LineDrawing& d) {
  return std::to_string(d.strips) + " strips of " + std::to_string(d.stripVertices) + " vertices, " +
         std::to_string(d.lineBatches) + " line batches of " + std::to_string(d.lineVertices) + " vertices";
}

// Forgets an open batch or list as well as the counts, and texture names start from 1 again.
void reset() {
  state = State{};
  tally = {0, 0, 0, 0, {0, 0, 0, 0}};
  first.clear();
  broken = 0;
}

const std::string& firstViolation() { return first; }
int64_t violations() { return broken; }
Counts counts() { return tally; }

// Returns the first leftover found, or an empty string when there is none. It only reads the
// state: a leftover is not added to violations().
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

namespace {

// Each call's rules. A call with none of its own may only not come between glBegin and glEnd,
// so an entry point added to the list is checked for that at least.
template <GlOp op, typename... A>
void check(GlOpTag<op>, const char* call, A...) {
  // The overloads below win over this template only while their parameter types match the entry
  // point's exactly; an argument needing a conversion would bring the call here instead. It
  // returns nothing, so an entry point with a result needs its own overload.
  outside(call);
}

void check(GlOpTag<GlOp::Begin>, const char* call, GLenum mode) {
  outside(call);
  // Lines and strips are drawn directly; quads inside the glyph lists, and untextured outside them
  // only as the black bands the instruments clear the text rows with and the dots of the points.
  const bool allowed = state.listOpen ? mode == GL_QUADS
                                      : (mode == GL_LINES || mode == GL_LINE_STRIP || (mode == GL_QUADS && !state.texturing));
  if (!allowed) violate(call, "mode not used in this place");
  // The batch opens even when its mode was refused, so the vertices and the glEnd that follow are
  // not reported as well.
  state.insideBegin = true;
  state.mode = mode;
  state.batchVertices = 0;
  ++tally.batches;
}

void check(GlOpTag<GlOp::End>, const char* call) {
  if (!state.insideBegin) {
    violate(call, "without glBegin");
    return;
  }
  state.insideBegin = false;
  const int64_t n = state.batchVertices;
  // Batches inside a display list are left out of these tallies, which count only lines drawn
  // directly.
  if (!state.listOpen && state.mode == GL_LINE_STRIP) {
    ++tally.drawn.strips;
    tally.drawn.stripVertices += n;
  } else if (!state.listOpen && state.mode == GL_LINES) {
    ++tally.drawn.lineBatches;
    tally.drawn.lineVertices += n;
  }
  // An empty GL_LINES batch passes, since 0 is even, while an empty strip or quad batch does not.
  // Seven vertices break the rule for lines and for quads but make a valid strip.
  if (state.mode == GL_LINES && n % 2 != 0) violate(call, "GL_LINES with an odd vertex count");
  if (state.mode == GL_LINE_STRIP && n < 2) violate(call, "a line strip of fewer than 2 vertices");
  // A glyph and a black band are one quad; the dots of the points are many in one batch.
  if (state.mode == GL_QUADS && (n == 0 || n % 4 != 0)) violate(call, "a quad batch of no quads or of a part of one");
}

void check(GlOpTag<GlOp::Vertex2i>, const char* call, GLint x, GLint y) { vertex(call, x, y, 0.0); }
void check(GlOpTag<GlOp::Vertex3f>, const char* call, GLfloat x, GLfloat y, GLfloat z) {
  vertex(call, x, y, z);
}
void check(GlOpTag<GlOp::Vertex3fv>, const char* call, const GLfloat* v) { vertex(call, v[0], v[1], v[2]); }

// No call to outside() here, because a colour may change between the vertices of a batch.
void check(GlOpTag<GlOp::Color3f>, const char*, GLfloat r, GLfloat g, GLfloat b) {
  state.colour[0] = r;
  state.colour[1] = g;
  state.colour[2] = b;
}

void check(GlOpTag<GlOp::TexCoord2f>, const char* call, GLfloat, GLfloat) {
  if (!state.insideBegin || !state.listOpen) violate(call, "outside a glyph quad");
}

void check(GlOpTag<GlOp::Clear>, const char* call, GLbitfield mask) {
  outside(call);
  ++tally.clears;
  if (mask != GL_COLOR_BUFFER_BIT) violate(call, "clears more than the colour buffer");
}

void check(GlOpTag<GlOp::Viewport>, const char* call, GLint, GLint, GLsizei w, GLsizei h) {
  outside(call);
  // A width of 0 passes but a height of 0 does not.
  if (w < 0 || h <= 0) violate(call, "negative or zero size");
}

// Names count up from 1, so 0, which OpenGL reserves for the default texture, is not handed out.
void check(GlOpTag<GlOp::GenTextures>, const char* call, GLsizei n, GLuint* textures) {
  outside(call);
  for (GLsizei k = 0; k < n; ++k) textures[k] = state.nextTexture++;
}

void check(GlOpTag<GlOp::PixelStorei>, const char* call, GLenum name, GLint value) {
  outside(call);
  if (name == GL_UNPACK_ALIGNMENT) state.unpackAlignment = value;
}

void check(GlOpTag<GlOp::TexImage2D>, const char* call, GLenum, GLint, GLint, GLsizei width, GLsizei height,
           GLint, GLenum format, GLenum type, const GLvoid* pixels) {
  outside(call);
  if (format != GL_RGB || type != GL_UNSIGNED_BYTE) violate(call, "not RGB bytes");
  // With null pixels OpenGL reads no client memory, so there are no bytes to check.
  if (pixels == nullptr || width <= 0 || height <= 0) return;
  // Exactly the bytes OpenGL reads under the unpack alignment: the last row without its fill.
  const size_t row = static_cast<size_t>(width) * 3;
  const size_t alignment = static_cast<size_t>(state.unpackAlignment);
  // Rounds the row up to the alignment. For 3 by 2 pixels at alignment 4, a row is 9 bytes and the
  // stride 12, so 12 + 9 = 21 bytes are read.
  const size_t stride = (row + alignment - 1) / alignment * alignment;
  readBytes(pixels, stride * static_cast<size_t>(height - 1) + row);
}

// Every call gives the same base, 1; a result of 0 would mean failure in OpenGL.
GLuint check(GlOpTag<GlOp::GenLists>, const char* call, GLsizei) {
  outside(call);
  return 1;
}

void check(GlOpTag<GlOp::NewList>, const char* call, GLuint, GLenum) {
  outside(call);
  if (state.listOpen) violate(call, "a list is already open");
  state.listOpen = true;
}

void check(GlOpTag<GlOp::EndList>, const char* call) {
  outside(call);
  if (!state.listOpen) violate(call, "no list is open");
  state.listOpen = false;
}

void check(GlOpTag<GlOp::CallLists>, const char* call, GLsizei n, GLenum type, const GLvoid* lists) {
  outside(call);
  if (type != GL_BYTE) violate(call, "offsets not signed bytes");
  if (!state.texturing || !state.blending) violate(call, "text drawn without texturing and blending");
  // Offsets of type GL_BYTE take one byte each, so n is also the size in bytes.
  if (n > 0) readBytes(lists, static_cast<size_t>(n));
}

// Sets the order for text: texturing on first, then blending. Switching blending on twice is not
// reported, unlike texturing.
void check(GlOpTag<GlOp::Enable>, const char* call, GLenum cap) {
  outside(call);
  if (cap == GL_TEXTURE_2D) {
    if (state.texturing) violate(call, "texturing switched on twice");
    state.texturing = true;
  } else if (cap == GL_BLEND) {
    if (!state.texturing) violate(call, "blending outside the overlay");
    state.blending = true;
  } else {
    violate(call, "a capability the program does not use");
  }
}

// The reverse order of Enable: blending must go off before texturing. Other capabilities pass
// here.
void check(GlOpTag<GlOp::Disable>, const char* call, GLenum cap) {
  outside(call);
  if (cap == GL_TEXTURE_2D) {
    if (state.blending) violate(call, "texturing off while blending is on");
    state.texturing = false;
  } else if (cap == GL_BLEND) {
    state.blending = false;
  }
}

void check(GlOpTag<GlOp::BlendFunc>, const char* call, GLenum source, GLenum destination) {
  outside(call);
  if (source != GL_SRC_ALPHA || destination != GL_ONE_MINUS_SRC_COLOR) violate(call, "not the text blend");
}

// One entry point: counts the call, then checks it; the macro below gives it its name.
template <GlOp op, typename R>
struct CheckedCall {
  const char* name;
  template <typename... A>
  R operator()(A... arguments) const {
    // Counted before the check, so calls that break a rule are in the tally too.
    ++tally.calls;
    // Returning the check's result directly also works where R is void, so one body serves every
    // entry point.
    return check(GlOpTag<op>{}, name, arguments...);
  }
};

}  // namespace

extern "C" {

// The list's arguments come already in parentheses, so they form the call on the temporary
// CheckedCall, and #name turns the function's name into the text used in violations.
#define SPLINORA_RULE_CHECKING_GL(returnType, name, op, parameters, arguments) \
  returnType APIENTRY name parameters { return CheckedCall<GlOp::op, returnType>{#name} arguments; }
SPLINORA_GL_ENTRY_POINTS(SPLINORA_RULE_CHECKING_GL)
#undef SPLINORA_RULE_CHECKING_GL

}  // extern "C"
