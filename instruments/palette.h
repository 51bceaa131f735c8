// The instruments' colours: one per de Casteljau level, bright on black, level 0 the blue of the
// control polygon; and the colours of the marks at t.
#pragma once

struct Colour {
  float red;
  float green;
  float blue;
};

// Level 0 is the control polygon's blue; the levels after it take green, yellow, magenta and cyan
// in turn, again from green after cyan. Red is the tangent vectors' colour and white the curves',
// so neither is a level's.
inline Colour levelColour(int level) {
  constexpr Colour cycle[] = {{0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f}};
  if (level <= 0) return {0.0f, 0.0f, 1.0f};
  return cycle[(level - 1) % 4];
}

// The two split polygons, drawn at high degree in place of the inner levels: the first half's in
// the colour of level 1, the second half's in that of level 3.
constexpr Colour firstHalfColour = {0.0f, 1.0f, 0.0f};
constexpr Colour secondHalfColour = {1.0f, 0.0f, 1.0f};

// The control points' dots: the polygon's blue made light enough to read on black.
constexpr Colour controlPointColour = {0.45f, 0.6f, 1.0f};
// The focused curve's handles.
constexpr Colour focusColour = {1.0f, 0.6f, 0.2f};
// Half the side of a level point's dot, in scene units (twice that in presentation mode).
constexpr double levelDotHalfSize = 2.0;

constexpr Colour markColour = {1.0f, 1.0f, 1.0f};           // the square round the point at t
constexpr Colour vectorAtTColour = {1.0f, 0.5f, 0.0f};      // a Ferguson segment's tangent vector at t
constexpr Colour tangentColour = {1.0f, 0.0f, 0.0f};        // the unit tangent, red as tangent vectors are
constexpr Colour normalColour = {0.5f, 0.8f, 1.0f};         // the normal
constexpr Colour circleColour = {1.0f, 0.55f, 0.75f};       // the osculating circle
