// The null OpenGL: every entry point of gl_entry_points.h, each only counting its call. Arguments
// are folded into a volatile so the caller's stores cannot be treated as dead.
#include "bench/null_gl.h"

#include <type_traits>

#include "system/opengl.h"
#include "tests/support/gl_entry_points.h"

namespace {

int64_t callCount = 0;
GLuint nextTexture = 1;
volatile float argumentSink = 0.0f;

template <typename T>
void fold(T value) {
  if constexpr (std::is_arithmetic_v<T>) argumentSink = static_cast<float>(value);
}

// Most calls do nothing with their arguments; the few below hand something back.
template <GlOp op, typename... A>
void answer(GlOpTag<op>, A... arguments) {
  (fold(arguments), ...);
}

void answer(GlOpTag<GlOp::Vertex3fv>, const GLfloat* v) { fold(v[0] + v[1] + v[2]); }

void answer(GlOpTag<GlOp::GenTextures>, GLsizei n, GLuint* textures) {
  for (GLsizei k = 0; k < n; ++k) textures[k] = nextTexture++;
}

GLuint answer(GlOpTag<GlOp::GenLists>, GLsizei) { return 1; }

template <GlOp op, typename R, typename... A>
R countCall(A... arguments) {
  ++callCount;
  return answer(GlOpTag<op>{}, arguments...);
}

}  // namespace

namespace nullGl {
int64_t calls() { return callCount; }
void reset() { callCount = 0; }
}  // namespace nullGl

extern "C" {

#define SPLINORA_NULL_GL(returnType, name, op, parameters, arguments) \
  returnType APIENTRY name parameters { return countCall<GlOp::op, returnType> arguments; }
SPLINORA_GL_ENTRY_POINTS(SPLINORA_NULL_GL)
#undef SPLINORA_NULL_GL

}  // extern "C"
