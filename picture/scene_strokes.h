// What the instruments drew over the curves in one frame, kept as plain strokes for the picture:
// line strips, line pairs and filled quads, each in one colour and line width, in the part of the
// lesson it belongs to, with the very floats the frame handed to OpenGL.
#pragma once

#include <cstdint>
#include <memory>

enum class StrokeKind : uint8_t { Strip, Lines, Quads };

// The parts the picture groups the strokes in, in the order it paints them (the order the frame
// draws them in for one curve). Level holds every de Casteljau level between the control polygon
// and the point, told apart by the stroke's level.
enum class StrokePart : uint8_t {
  ControlPolygon,
  Level,
  SplitPolygons,
  TangentVectors,
  VectorAtT,
  Dots,
  PointAtT,
  Tangent,
  Normal,
  Circle,
  Focus,
  Weights,
  Inset,
};
constexpr int strokePartCount = 13;

struct StrokeColour {
  float red;
  float green;
  float blue;
};

struct StrokeVertex {
  float x;
  float y;
};

struct Stroke {
  StrokePart part;
  int32_t level;  // a construction level's number (part Level), else 0
  StrokeKind kind;
  StrokeColour colour;
  float width;     // the line width it was drawn with
  int32_t first;   // its first vertex in vertices()
  int32_t count;
};

// Filled the way OpenGL is called: the state (part, colour, width) is set, then begin, vertices,
// end. A change of part or colour while a stroke is open ends it and opens the next of the same
// kind, as a colour changed between two line pairs of one batch does. Empty strokes are not kept.
// Every block is asked for without throwing; where one cannot be had, the strokes are marked
// incomplete and take nothing more.
class SceneStrokes {
 public:
  void setPart(StrokePart part, int32_t level);
  void setColour(float red, float green, float blue);
  void setWidth(float width);
  void begin(StrokeKind kind);
  // Inline where there is room, since every vertex of the save's frame comes through here.
  void vertex(float x, float y) {
    if (drawing_ && vertexCount_ < vertexRoom_) {
      vertices_[vertexCount_++] = {x, y};
      ++current_.count;
    } else {
      grownVertex(x, y);
    }
  }
  void end();

  bool complete() const { return complete_; }
  int32_t strokeCount() const { return strokeCount_; }
  const Stroke* strokes() const { return strokes_.get(); }
  const StrokeVertex* vertices() const { return vertices_.get(); }
  int32_t vertexCount() const { return vertexCount_; }

 private:
  void open();
  void close();
  void grownVertex(float x, float y);

  std::unique_ptr<Stroke[]> strokes_;
  int32_t strokeCount_ = 0;
  int32_t strokeRoom_ = 0;
  std::unique_ptr<StrokeVertex[]> vertices_;
  int32_t vertexCount_ = 0;
  int32_t vertexRoom_ = 0;
  bool complete_ = true;
  bool drawing_ = false;  // between begin and end
  Stroke current_{StrokePart::ControlPolygon, 0, StrokeKind::Strip, {1.0f, 1.0f, 1.0f}, 1.0f, 0, 0};
};
