// A point (or a displacement) in scene units: three 32-bit floats, z always 0 for stored points.
#pragma once

struct ScenePoint {
  float x;
  float y;
  float z;
};
