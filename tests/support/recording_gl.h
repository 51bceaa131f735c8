// A recording OpenGL for native tests: every call the portable code makes is stored with its
// exact arguments, so a test can assert vertices bit for bit, colour order, or that nothing was drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/scene_point.h"
#include "system/opengl.h"
#include "tests/support/gl_entry_points.h"  // GlOp, the kind of each call

struct GlCall {
  GlOp op;
  int64_t i[4];                 // integer and enum arguments, in call order
  float f[4];                   // float arguments, in call order
  double d[6];                  // double arguments (glOrtho)
  std::vector<unsigned char> bytes;  // glCallLists offsets; glTexImage2D pixels as OpenGL would read them
};

// One glBegin .. glEnd pair: its mode, and each vertex with the colour current when it was given.
struct DrawBatch {
  GLenum mode;
  std::vector<ScenePoint> vertices;
  std::vector<ScenePoint> colours;  // r, g, b per vertex
};

namespace recordingGl {

std::vector<GlCall>& calls();
void reset();                      // forgets the calls and restores the state below
void setListBaseResult(GLuint base);  // what glGenLists returns (default 1)
// What glReadPixels reads: RGB rows from the bottom, `width` pixels each (none until set).
void setReadPixelsFrame(std::vector<unsigned char> rgb, GLsizei width);

// The vertices of every vertex call, in order, as floats (glVertex2i converted).
std::vector<ScenePoint> vertices();
// The begin/end batches in order; the colour starts white at reset(), as in a new context.
std::vector<DrawBatch> batches();
// The colour after the last recorded call.
ScenePoint currentColour();
// The kind of every call, in order.
std::vector<GlOp> ops();
// Calls of one kind only.
std::vector<GlCall> callsOf(GlOp op);
// A one-line text per call, for readable failure messages.
std::string describe(const GlCall& call);
std::string describeAll();

}  // namespace recordingGl
