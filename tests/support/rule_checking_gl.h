// An OpenGL stand-in for long runs: it stores no calls but checks, as they come, the rules every
// frame keeps (begin and end paired, only vertices and colours between them, texturing and
// blending switched on only around the overlay and its texts, finite vertices), and reads every
// buffer it is given as OpenGL would, so a sanitizer sees a read past its end.
#pragma once

#include <cstdint>
#include <string>

namespace ruleCheckingGl {

// What was drawn outside display lists, by kind: the shape of a picture, comparable with what a
// model of the scene expects.
struct LineDrawing {
  int64_t strips;
  int64_t stripVertices;
  int64_t lineBatches;  // GL_LINES pairs
  int64_t lineVertices;
};

bool operator==(const LineDrawing& a, const LineDrawing& b);
LineDrawing operator-(const LineDrawing& a, const LineDrawing& b);
std::string describe(const LineDrawing& drawing);

struct Counts {
  int64_t calls;
  int64_t vertices;
  int64_t clears;  // one per drawn frame
  int64_t batches;
  LineDrawing drawn;
};

// Forgets every violation and count; the state becomes that of a new context (colour white,
// texturing and blending off, no list open).
void reset();

// Empty while every rule held; otherwise the first violation, with the call that broke it.
const std::string& firstViolation();
int64_t violations();
Counts counts();

// The rules at a point between frames: nothing open, colour white, texturing and blending off.
// Returns the violation found, or an empty text.
std::string checkBetweenFrames();

}  // namespace ruleCheckingGl
