// Drawing the Frenet frame and the osculating circle at t.
#include "instruments/curvature_drawing.h"

#include <cmath>

#include "instruments/palette.h"
#include "instruments/stroke_pen.h"

void drawTangentAndCircle(const PointAtT& at) {
  const Frenet frenet = frenetAt(at);
  if (!frenet.hasTangent) return;
  const PlanePoint& p = at.point;
  penBegin(GL_LINES);
  penPart(StrokePart::Tangent);
  penColour(tangentColour);
  penVertex(p.x, p.y);
  penVertex(p.x + unitVectorLength * frenet.tangent.x, p.y + unitVectorLength * frenet.tangent.y);
  penPart(StrokePart::Normal);
  penColour(normalColour);
  penVertex(p.x, p.y);
  penVertex(p.x + unitVectorLength * frenet.normal.x, p.y + unitVectorLength * frenet.normal.y);
  penEnd();

  PlanePoint centre{};
  double radius = 0.0;
  if (osculatingCircle(at, frenet, centre, radius)) {
    penPart(StrokePart::Circle);
    penColour(circleColour);
    penBegin(GL_LINE_STRIP);
    // The strip starts and ends at the point itself, so the circle visibly touches the curve there.
    // Each vertex is the one before turned by one piece's angle: two sines for the whole circle.
    constexpr double pieceAngle = 6.283185307179586 / circlePieces;
    const double turnCos = std::cos(pieceAngle), turnSin = std::sin(pieceAngle);
    double dx = p.x - centre.x, dy = p.y - centre.y;
    for (int k = 0; k <= circlePieces; ++k) {
      penVertex(centre.x + dx, centre.y + dy);
      const double nx = dx * turnCos - dy * turnSin;
      dy = dy * turnCos + dx * turnSin;
      dx = nx;
    }
    penEnd();
  }
  penColour(1.0f, 1.0f, 1.0f);
}
