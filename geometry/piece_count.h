// The number of straight pieces a drawing routine's segments argument asks for.
#pragma once

#include <climits>
#include <cstdint>

// 0 stands for 3 and the sign only asks for guide lines; INT_MIN has no positive counterpart, so it
// gets the largest one there is.
inline int64_t pieceCount(int segments) {
  if (segments == 0) return 3;
  if (segments == INT_MIN) return INT_MAX;
  return segments < 0 ? -static_cast<int64_t>(segments) : segments;
}
