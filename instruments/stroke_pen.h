// The instruments' drawing calls: each makes exactly the one OpenGL call it stands for, and while a
// save captures the frame it also keeps the vertex, colour and width for the picture, so the SVG
// holds the very points the frame drew without working them out again.
#pragma once

#include "geometry/scene_point.h"
#include "instruments/palette.h"
#include "picture/scene_strokes.h"
#include "system/opengl.h"

// The strokes being kept, or null (every frame but one a save is taken from).
extern SceneStrokes* strokeCapture;

// From now on every stroke of the instruments is also kept in `strokes` (null: none any more).
inline void captureStrokes(SceneStrokes* strokes) { strokeCapture = strokes; }

// Which part of the lesson the next vertices belong to; no OpenGL call.
inline void penPart(StrokePart part, int32_t level = 0) {
  if (strokeCapture != nullptr) strokeCapture->setPart(part, level);
}

inline void penColour(float red, float green, float blue) {
  glColor3f(red, green, blue);
  if (strokeCapture != nullptr) strokeCapture->setColour(red, green, blue);
}
inline void penColour(const Colour& c) { penColour(c.red, c.green, c.blue); }

inline void penLineWidth(float width) {
  glLineWidth(width);
  if (strokeCapture != nullptr) strokeCapture->setWidth(width);
}

// GL_LINE_STRIP, GL_LINES or GL_QUADS.
inline void penBegin(GLenum mode) {
  glBegin(mode);
  if (strokeCapture != nullptr)
    strokeCapture->begin(mode == GL_QUADS ? StrokeKind::Quads : mode == GL_LINES ? StrokeKind::Lines : StrokeKind::Strip);
}

inline void penEnd() {
  glEnd();
  if (strokeCapture != nullptr) strokeCapture->end();
}

// glVertex3f of the point rounded to floats, z 0.
inline void penVertex(double x, double y) {
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  glVertex3f(fx, fy, 0.0f);
  if (strokeCapture != nullptr) strokeCapture->vertex(fx, fy);
}

// glVertex3f as given.
inline void penVertex3f(float x, float y, float z) {
  glVertex3f(x, y, z);
  if (strokeCapture != nullptr) strokeCapture->vertex(x, y);
}

// glVertex3fv of a stored point.
inline void penVertexOf(const ScenePoint& p) {
  glVertex3fv(&p.x);
  if (strokeCapture != nullptr) strokeCapture->vertex(p.x, p.y);
}

// glVertex2i.
inline void penVertex2i(int x, int y) {
  glVertex2i(x, y);
  if (strokeCapture != nullptr) strokeCapture->vertex(static_cast<float>(x), static_cast<float>(y));
}
