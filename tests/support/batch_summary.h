// Turns recorded draw batches into a short text such as "S101w S3b L2r", so a test can state a whole
// picture in one line: S = line strip, L = lines, Q = quads; the vertex count; the colour of the
// first vertex (w white, b blue, r red, p pale blue, ? other).
#pragma once

#include <string>

#include "tests/support/recording_gl.h"

inline char colourLetter(const ScenePoint& c) {
  if (c.x == 1.0f && c.y == 1.0f && c.z == 1.0f) return 'w';
  if (c.x == 0.0f && c.y == 0.0f && c.z == 1.0f) return 'b';
  if (c.x == 1.0f && c.y == 0.0f && c.z == 0.0f) return 'r';
  if (c.x == 0.9f && c.y == 0.9f && c.z == 1.0f) return 'p';
  return '?';
}

inline std::string batchSummary() {
  std::string out;
  for (const DrawBatch& b : recordingGl::batches()) {
    if (!out.empty()) out += ' ';
    out += b.mode == GL_LINE_STRIP ? 'S' : b.mode == GL_LINES ? 'L' : b.mode == GL_QUADS ? 'Q' : '?';
    out += std::to_string(b.vertices.size());
    if (!b.colours.empty()) out += colourLetter(b.colours.front());
  }
  return out;
}
