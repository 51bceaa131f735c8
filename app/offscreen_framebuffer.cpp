// A framebuffer object with one colour renderbuffer, made at its first use and kept while the
// context lives; a driver without them, or one that cannot complete it, is not asked again in it.
#include "app/offscreen_framebuffer.h"

#include <cstdlib>
#include <cstring>

#include "sharing/scene_pixels.h"
#include "system/opengl.h"

#if defined(_WIN32)
#define SPLINORA_GL_CALL __stdcall
#else
#define SPLINORA_GL_CALL
#endif

namespace {

// The values are the same for the core calls and the EXT ones.
constexpr GLenum framebufferTarget = 0x8D40;   // GL_FRAMEBUFFER
constexpr GLenum renderbufferTarget = 0x8D41;  // GL_RENDERBUFFER
constexpr GLenum colourAttachment = 0x8CE0;    // GL_COLOR_ATTACHMENT0
constexpr GLenum complete = 0x8CD5;            // GL_FRAMEBUFFER_COMPLETE
constexpr GLenum rgba8 = 0x8058;               // GL_RGBA8

struct FramebufferCalls {
  void(SPLINORA_GL_CALL* genFramebuffers)(GLsizei, GLuint*) = nullptr;
  void(SPLINORA_GL_CALL* deleteFramebuffers)(GLsizei, const GLuint*) = nullptr;
  void(SPLINORA_GL_CALL* bindFramebuffer)(GLenum, GLuint) = nullptr;
  GLenum(SPLINORA_GL_CALL* checkFramebufferStatus)(GLenum) = nullptr;
  void(SPLINORA_GL_CALL* framebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint) = nullptr;
  void(SPLINORA_GL_CALL* genRenderbuffers)(GLsizei, GLuint*) = nullptr;
  void(SPLINORA_GL_CALL* deleteRenderbuffers)(GLsizei, const GLuint*) = nullptr;
  void(SPLINORA_GL_CALL* bindRenderbuffer)(GLenum, GLuint) = nullptr;
  void(SPLINORA_GL_CALL* renderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei) = nullptr;
};

FramebufferCalls gl;
GlCallLoader callLoader = nullptr;
bool looked = false;  // whether the driver has been asked for its calls in this context
GLuint framebuffer = 0;
GLuint renderbuffer = 0;
int32_t madeWidth = 0;
int32_t madeHeight = 0;
bool givenUp = false;

bool hasExtension(const char* name) {
  const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (list == nullptr) return false;
  const std::size_t length = std::strlen(name);
  for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + length, name))
    if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
  return false;
}

int majorVersion() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version == nullptr ? 0 : std::atoi(version);
}

template <typename Call>
bool load(Call& call, GlCallLoader loader, const char* name, const char* suffix) {
  char full[64];
  std::strcpy(full, name);
  std::strcat(full, suffix);
  call = reinterpret_cast<Call>(loader(full));
  return call != nullptr;
}

bool loadCalls(GlCallLoader loader, const char* suffix) {
  return load(gl.genFramebuffers, loader, "glGenFramebuffers", suffix) &&
         load(gl.deleteFramebuffers, loader, "glDeleteFramebuffers", suffix) &&
         load(gl.bindFramebuffer, loader, "glBindFramebuffer", suffix) &&
         load(gl.checkFramebufferStatus, loader, "glCheckFramebufferStatus", suffix) &&
         load(gl.framebufferRenderbuffer, loader, "glFramebufferRenderbuffer", suffix) &&
         load(gl.genRenderbuffers, loader, "glGenRenderbuffers", suffix) &&
         load(gl.deleteRenderbuffers, loader, "glDeleteRenderbuffers", suffix) &&
         load(gl.bindRenderbuffer, loader, "glBindRenderbuffer", suffix) &&
         load(gl.renderbufferStorage, loader, "glRenderbufferStorage", suffix);
}

void deleteSurface() {
  if (framebuffer != 0) gl.deleteFramebuffers(1, &framebuffer);
  if (renderbuffer != 0) gl.deleteRenderbuffers(1, &renderbuffer);
  framebuffer = renderbuffer = 0;
}

// A loader may give an address for any name (GLX does), so the driver must say it has them.
bool findCalls() {
  if (majorVersion() >= 3 || hasExtension("GL_ARB_framebuffer_object")) {
    if (loadCalls(callLoader, "")) return true;
  }
  return hasExtension("GL_EXT_framebuffer_object") && loadCalls(callLoader, "EXT");
}

// The driver is asked only when a picture is first drawn again, so that a run which never needs
// the surface makes no call it did not make before.
bool useFramebuffer(int32_t width, int32_t height) {
  if (!looked) {
    looked = true;
    givenUp = !findCalls();
  }
  if (givenUp) return false;
  if (framebuffer != 0 && madeWidth == width && madeHeight == height) {
    gl.bindFramebuffer(framebufferTarget, framebuffer);
    return true;
  }
  deleteSurface();
  gl.genRenderbuffers(1, &renderbuffer);
  gl.bindRenderbuffer(renderbufferTarget, renderbuffer);
  gl.renderbufferStorage(renderbufferTarget, rgba8, width, height);
  gl.bindRenderbuffer(renderbufferTarget, 0);
  gl.genFramebuffers(1, &framebuffer);
  gl.bindFramebuffer(framebufferTarget, framebuffer);
  gl.framebufferRenderbuffer(framebufferTarget, colourAttachment, renderbufferTarget, renderbuffer);
  if (gl.checkFramebufferStatus(framebufferTarget) != complete) {
    gl.bindFramebuffer(framebufferTarget, 0);
    deleteSurface();
    givenUp = true;
    return false;
  }
  madeWidth = width;
  madeHeight = height;
  return true;
}

void useWindow() { gl.bindFramebuffer(framebufferTarget, 0); }

}  // namespace

void offerOffscreenFramebuffer(GlCallLoader loader) {
  forgetOffscreenFramebuffer();
  callLoader = loader;
  OffscreenSurface surface;
  surface.use = useFramebuffer;
  surface.release = useWindow;
  setOffscreenSurface(surface);
}

void forgetOffscreenFramebuffer() {
  setOffscreenSurface(OffscreenSurface{});
  gl = FramebufferCalls{};
  callLoader = nullptr;
  looked = false;
  framebuffer = renderbuffer = 0;
  madeWidth = madeHeight = 0;
  givenUp = false;
}
