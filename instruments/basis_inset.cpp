// Drawing the basis functions' inset and the weights' dots.
#include "instruments/basis_inset.h"

#include <cmath>
#include <cstdio>

#include "instruments/basis_functions.h"
#include "instruments/palette.h"
#include "instruments/stroke_pen.h"

namespace {

constexpr int plotLeft = insetLeft + 8;
constexpr int plotRight = insetRight - 8;
constexpr int plotPieces = 100;

// The box and the plot in it, from its bottom up: under the caption's row, or, with the caption
// above the box, as high as the plot with the same margin as at its bottom.
struct InsetPlace {
  int bottom;
  int top;
  int plotBottom;
  int plotTop;
};
constexpr InsetPlace rowPlace = {insetBottom, insetTop, insetBottom + 6, insetTop - 22};
constexpr InsetPlace largePlace = {largeInsetBottom, largeInsetTop, largeInsetBottom + 6, largeInsetTop - 6};
static_assert(largePlace.plotTop - largePlace.plotBottom == rowPlace.plotTop - rowPlace.plotBottom,
              "the plot is the same at both places");

// Hermite functions dip below 0 (the tangents' weights): their plot runs from -0.25.
constexpr double hermiteLowest = -0.25;

// The Bernstein polynomials take the levels' colours after the polygon's, in turn; the Hermite
// functions of the points those of levels 1 and 2, of the tangent vectors the vectors' red and orange.
Colour bernsteinColour(int i) { return levelColour(1 + i % 4); }
Colour hermiteColour(int i) {
  constexpr Colour colours[] = {{0.0f, 1.0f, 0.0f}, tangentColour, {1.0f, 1.0f, 0.0f}, vectorAtTColour};
  return colours[i];
}

// A filled square of half size `half` round p, inside an open GL_QUADS batch.
void squareAt(double x, double y, double half) {
  penVertex(x - half, y - half);
  penVertex(x + half, y - half);
  penVertex(x + half, y + half);
  penVertex(x - half, y + half);
}

double dotHalf(double weight, int scale) { return scale * (1.5 + 6.0 * std::fabs(weight)); }

double plotX(double t) { return plotLeft + t * (plotRight - plotLeft); }
double plotY(const InsetPlace& place, double w, double lowest) {
  return place.plotBottom + (w - lowest) / (1.0 - lowest) * (place.plotTop - place.plotBottom);
}

void drawBernstein(const PointAtT& at, double t, int scale) {
  const int d = at.count - 1;
  // The dots of every control point, each in the colour of its function.
  penBegin(GL_QUADS);
  for (int k = 0; k <= d; ++k) {
    const double w = bernsteinWeight(d, k, t);
    if (!(w > 1e-4)) continue;  // a weight that would not show as more than the smallest dot
    penColour(bernsteinColour(k));
    squareAt(at.points[k].x, at.points[k].y, dotHalf(w, scale));
  }
  penEnd();
}

void drawBernsteinPlot(const InsetPlace& place, int d) {
  const int shown = shownBasisCount(d);
  for (int i = 0; i < shown; ++i) {
    const int k = shownBasisIndex(d, i);
    penColour(bernsteinColour(k));
    penBegin(GL_LINE_STRIP);
    for (int j = 0; j <= plotPieces; ++j) {
      const double s = static_cast<double>(j) / plotPieces;
      penVertex(plotX(s), plotY(place, bernsteinWeight(d, k, s), 0.0));
    }
    penEnd();
  }
}

void drawHermite(const PointAtT& at, double t, int scale) {
  double w[4];
  hermiteWeights(t, w);
  const ScenePoint& p0 = at.points[0];
  const ScenePoint& p1 = at.points[1];
  const ScenePoint& v0 = at.tangentPair[0];
  const ScenePoint& v1 = at.tangentPair[1];
  // A tangent vector's weight is shown at its end, where the curve showed it while it was built.
  const double where[4][2] = {{p0.x, p0.y}, {p0.x + v0.x, p0.y + v0.y}, {p1.x, p1.y}, {p1.x + v1.x, p1.y + v1.y}};
  penBegin(GL_QUADS);
  for (int i = 0; i < 4; ++i) {
    penColour(hermiteColour(i));
    squareAt(where[i][0], where[i][1], dotHalf(w[i], scale));
  }
  penEnd();
}

void drawHermitePlot(const InsetPlace& place) {
  for (int i = 0; i < 4; ++i) {
    penColour(hermiteColour(i));
    penBegin(GL_LINE_STRIP);
    for (int j = 0; j <= plotPieces; ++j) {
      double w[4];
      const double s = static_cast<double>(j) / plotPieces;
      hermiteWeights(s, w);
      penVertex(plotX(s), plotY(place, w[i], hermiteLowest));
    }
    penEnd();
  }
}

}  // namespace

void drawBasisInset(const PointAtT& at, double t, int scale, bool large) {
  const InsetPlace& place = large ? largePlace : rowPlace;
  penPart(StrokePart::Weights);
  const bool bezier = at.count >= 2;
  if (bezier)
    drawBernstein(at, t, scale);
  else
    drawHermite(at, t, scale);

  penPart(StrokePart::Inset);
  penColour(0.0f, 0.0f, 0.0f);
  penBegin(GL_QUADS);
  penVertex2i(insetLeft, place.bottom);
  penVertex2i(insetRight, place.bottom);
  penVertex2i(insetRight, place.top);
  penVertex2i(insetLeft, place.top);
  penEnd();
  penColour(0.5f, 0.5f, 0.5f);
  penBegin(GL_LINE_STRIP);
  penVertex2i(insetLeft, place.bottom);
  penVertex2i(insetRight, place.bottom);
  penVertex2i(insetRight, place.top);
  penVertex2i(insetLeft, place.top);
  penVertex2i(insetLeft, place.bottom);
  penEnd();
  // The zero line where the Hermite functions go below it.
  if (!bezier) {
    penBegin(GL_LINES);
    penVertex(plotLeft, plotY(place, 0.0, hermiteLowest));
    penVertex(plotRight, plotY(place, 0.0, hermiteLowest));
    penEnd();
  }
  if (bezier)
    drawBernsteinPlot(place, at.count - 1);
  else
    drawHermitePlot(place);
  penColour(1.0f, 1.0f, 1.0f);
  penBegin(GL_LINES);
  penVertex(plotX(t), place.plotBottom);
  penVertex(plotX(t), place.plotTop);
  penEnd();
}

void basisInsetCaption(const PointAtT& at, char* text, int size) {
  if (at.count >= 2)
    std::snprintf(text, static_cast<size_t>(size), "Bernstein, n = %d", at.count - 1);
  else
    std::snprintf(text, static_cast<size_t>(size), "Hermite");
}
