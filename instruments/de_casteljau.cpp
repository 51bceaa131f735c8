// The de Casteljau step, in place.
#include "instruments/de_casteljau.h"

void nextLevel(PlanePoint* level, int size, double t) {
  const double s = 1.0 - t;
  for (int i = 0; i + 1 < size; ++i) {
    level[i].x = s * level[i].x + t * level[i + 1].x;
    level[i].y = s * level[i].y + t * level[i + 1].y;
  }
}
