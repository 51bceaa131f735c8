// The Bezier vertex arithmetic on vectors of doubles, written once for every vector width.
// bezier.cpp includes this file inside one namespace per width (so no include guard); the
// namespace supplies `Doubles`, `width`, the group counts and the primitives splat, load, store,
// storeAsFloats, roundToFloat, atMost, equal, positive, both, pick and laneBits. Every lane does
// exactly the operations of one vertex in the order the scalar rules give, so all widths produce
// the same bits.

// The lane numbers 0, 1, ... as doubles, for vectors of whole numbers.
constexpr double laneNumbers[4] = {0.0, 1.0, 2.0, 3.0};
static_assert(width <= 4, "laneNumbers is too short");

// m! for m = 0 .. d, each the descending product 1 * m * (m - 1) * ... * 2. A product has no
// prefix in common with its neighbours, so one product alone is a chain of dependent multiplies;
// here several are formed side by side. Each lane multiplies by i only while i <= m and by 1
// otherwise, which leaves its product exactly as the lone chain would give it.
inline void formFactorials(int d, double* factorial) {
  constexpr int chains = 4 * width;
  for (int first = 0; first <= d; first += chains) {
    Doubles product[4], top[4];
#pragma GCC unroll 4
    for (int g = 0; g < 4; ++g) {
      product[g] = splat(1.0);
      top[g] = splat(first + g * width) + load(laneNumbers);
    }
    for (int i = first + chains - 1; i >= 2; --i) {
      const Doubles factor = splat(i);
#pragma GCC unroll 4
      for (int g = 0; g < 4; ++g) product[g] = product[g] * pick(atMost(factor, top[g]), factor, splat(1.0));
    }
    double out[chains];
#pragma GCC unroll 4
    for (int g = 0; g < 4; ++g) store(out + g * width, product[g]);
    for (int l = 0; l < chains && first + l <= d; ++l) factorial[first + l] = out[l];
  }
}

// up[k] = (d - k) / (k + 1) for k < d and down[k] = k / (d - k + 1) for k >= 1, the ratios of
// neighbouring binomial coefficients; one correctly rounded division each, so any width agrees.
// The whole numbers are formed in the vectors themselves: they are exact as doubles.
inline void formRatios(int d, double* up, double* down) {
  const Doubles stride = splat(width), degree = splat(d), one = splat(1.0);
  Doubles k = load(laneNumbers);
  int first = 0;
  for (; first + width <= d; first += width) {
    const Doubles numerator = degree - k, denominator = k + one;
    store(up + first, numerator / denominator);
    store(down + first + 1, denominator / numerator);  // down[k + 1] = (k + 1) / (d - k)
    k = k + stride;
  }
  for (; first < d; ++first) {
    up[first] = static_cast<double>(d - first) / static_cast<double>(first + 1);
    down[first + 1] = static_cast<double>(first + 1) / static_cast<double>(d - first);
  }
}

// Hands the vertices of one block of lanes to OpenGL, each coordinate rounded to float; lanes past
// the last vertex are not drawn.
template <int groups>
void emitBlock(const Doubles* x, const Doubles* y, const Doubles* z, int64_t first, int64_t n) {
  constexpr int lanes = groups * width;
  float xs[lanes], ys[lanes], zs[lanes];
  for (int g = 0; g < groups; ++g) {
    storeAsFloats(xs + g * width, x[g]);
    storeAsFloats(ys + g * width, y[g]);
    storeAsFloats(zs + g * width, z[g]);
  }
  for (int l = 0; l < lanes && first + l <= n; ++l) {
    const ScenePoint vertex = {xs[l], ys[l], zs[l]};
    glVertex3fv(&vertex.x);
  }
}

// The parameters t = fl(j / n) of one block of lanes, lanes past the last vertex repeating it;
// j and n are whole numbers below 2^53, so exact as doubles, and the quotient is rounded once.
template <int groups>
void blockParameters(int64_t first, int64_t n, Doubles* t) {
  const Doubles last = splat(static_cast<double>(n));
#pragma GCC unroll 8
  for (int g = 0; g < groups; ++g) {
    const Doubles j = splat(static_cast<double>(first + g * width)) + load(laneNumbers);
    t[g] = roundToFloat(pick(atMost(j, last), j, last) / last);
  }
}

// Up to 132 points: B_k = fl((u^(d-k) * C_k) * t^k) with u = 1 - t, and the running sums rounded
// to float after every addition. The powers are running prefix products (the same doubles as
// multiplying from 1 for every exponent); those of u are needed from the highest down, so they
// are tabulated first. The sums of all lanes stay in registers for the whole loop over k.
template <int groups, bool withZ>
void exactVertices(const CurveTables& curve, int64_t n, Doubles* powers) {
  constexpr int lanes = groups * width;
  const int d = curve.degree;
  for (int64_t first = 0; first <= n; first += lanes) {
    Doubles t[groups], oneMinusT[groups];
    blockParameters<groups>(first, n, t);
#pragma GCC unroll 8
    for (int g = 0; g < groups; ++g) {
      oneMinusT[g] = splat(1.0) - t[g];
      powers[g] = splat(1.0);
    }
    for (int m = 1; m <= d; ++m)
#pragma GCC unroll 8
      for (int g = 0; g < groups; ++g) powers[m * groups + g] = powers[(m - 1) * groups + g] * oneMinusT[g];

    Doubles x[groups], y[groups], z[groups], powerOfT[groups];
#pragma GCC unroll 8
    for (int g = 0; g < groups; ++g) {
      x[g] = y[g] = z[g] = splat(0.0);
      powerOfT[g] = splat(1.0);
    }
    for (int k = 0; k <= d; ++k) {
      const Doubles coefficient = splat(curve.coefficient[k]);
      const Doubles px = splat(curve.x[k]), py = splat(curve.y[k]);
      const Doubles pz = withZ ? splat(curve.z[k]) : splat(0.0);
      const Doubles* powerOfU = powers + (d - k) * groups;
#pragma GCC unroll 8
      for (int g = 0; g < groups; ++g) {
        const Doubles b = roundToFloat((powerOfU[g] * coefficient) * powerOfT[g]);
        x[g] = roundToFloat(x[g] + px * b);
        y[g] = roundToFloat(y[g] + py * b);
        if (withZ) z[g] = roundToFloat(z[g] + pz * b);
        powerOfT[g] = powerOfT[g] * t[g];
      }
    }
    emitBlock<groups>(x, y, z, first, n);
  }
}

// More than 132 points: each vertex walks outwards from its largest Bernstein weight by the ratios
// of neighbouring weights, upwards then downwards, until the weight underflows or the walk reaches
// an end, and divides the weighted sum by the sum of the weights. The lanes are consecutive
// vertices whose walks start at different indices, so they step through k together, each lane
// joining at its own start and dropping out when its weight reaches 0. A weight that reached 0
// stays 0 (the ratios are finite), and adding 0 changes no sum unless the sum is -0 or a term is
// not finite. So for an ordinary curve (every coordinate finite, none -0) a lane outside its walk
// may simply go on adding zero terms, and the steps need no masks at all. For any other curve the
// lanes outside their walks add -0 instead, the one number whose addition never changes anything.

// The state of one block of lanes during its walks.
template <int groups>
struct Walkers {
  Doubles peak[groups], ratio[groups], sumW[groups], sx[groups], sy[groups], sz[groups];
};

// One step of every lane, unmasked: the weight times step * ratio, then the sums.
template <int groups, bool withZ>
inline void addTerms(Doubles step, Doubles px, Doubles py, Doubles pz, const Doubles* ratio, Doubles* w,
                     Doubles* sumW, Doubles* sx, Doubles* sy, Doubles* sz) {
#pragma GCC unroll 8
  for (int g = 0; g < groups; ++g) {
    w[g] = w[g] * (step * ratio[g]);
    sumW[g] = sumW[g] + w[g];
    sx[g] = sx[g] + px * w[g];
    sy[g] = sy[g] + py * w[g];
    if (withZ) sz[g] = sz[g] + pz * w[g];
  }
}

// One side of the walks of every lane: direction +1 takes the terms P_(k+1) with the ratios up[k]
// for k = lowest .. d - 1, direction -1 the terms P_(k-1) with down[k] for k = highest .. 1.
// `allStarted` is the k at which the last lane starts.
template <int groups, bool withZ, bool ordinary, int direction>
void walk(const CurveTables& curve, int first, int last, int allStarted, Walkers<groups>& state) {
  const double* ratioOfK = direction > 0 ? curve.up : curve.down;
  const Doubles one = splat(1.0), minusZero = splat(-0.0), zero = splat(0.0);
  Doubles peak[groups], ratio[groups], w[groups], sumW[groups], sx[groups], sy[groups], sz[groups];
#pragma GCC unroll 8
  for (int g = 0; g < groups; ++g) {
    peak[g] = state.peak[g];
    ratio[g] = state.ratio[g];
    w[g] = ordinary ? zero : one;
    sumW[g] = state.sumW[g];
    sx[g] = state.sx[g];
    sy[g] = state.sy[g];
    sz[g] = state.sz[g];
  }
  const auto within = [last](int k) { return direction > 0 ? k <= last : k >= last; };
  const auto anyAlive = [&w]() {
    int alive = 0;
#pragma GCC unroll 8
    for (int g = 0; g < groups; ++g) alive |= laneBits(positive(w[g]));
    return alive != 0;
  };
  const auto terms = [&](int k) {
    const ScenePoint& p = curve.points[k + direction];
    addTerms<groups, withZ>(splat(ratioOfK[k]), splat(p.x), splat(p.y), withZ ? splat(p.z) : zero, ratio, w,
                            sumW, sx, sy, sz);
  };

  int k = first;
  if (ordinary) {
    // Until the last lane has joined, a lane's weight is 0 before its start and becomes 1 there.
    for (; within(k) && (direction > 0 ? k <= allStarted : k >= allStarted); k += direction) {
      const Doubles index = splat(k);
#pragma GCC unroll 8
      for (int g = 0; g < groups; ++g) w[g] = pick(equal(index, peak[g]), one, w[g]);
      terms(k);
    }
    // Then two steps at a time, asking only between them whether any lane is still walking.
    for (; within(k + direction) && anyAlive(); k += 2 * direction) {
      terms(k);
      terms(k + direction);
    }
    for (; within(k) && anyAlive(); k += direction) terms(k);
  } else {
    for (; within(k); k += direction) {
      const bool everyStarted = direction > 0 ? k >= allStarted : k <= allStarted;
      if (everyStarted && !anyAlive()) break;
      const ScenePoint& p = curve.points[k + direction];
      const Doubles step = splat(ratioOfK[k]), px = splat(p.x), py = splat(p.y);
      const Doubles pz = withZ ? splat(p.z) : zero;
      const Doubles index = splat(k);
#pragma GCC unroll 8
      for (int g = 0; g < groups; ++g) {
        const Doubles started = direction > 0 ? atMost(peak[g], index) : atMost(index, peak[g]);
        const Doubles live = both(started, positive(w[g]));
        w[g] = w[g] * pick(started, step * ratio[g], one);
        sumW[g] = sumW[g] + pick(live, w[g], minusZero);
        sx[g] = sx[g] + pick(live, px * w[g], minusZero);
        sy[g] = sy[g] + pick(live, py * w[g], minusZero);
        if (withZ) sz[g] = sz[g] + pick(live, pz * w[g], minusZero);
      }
    }
  }
#pragma GCC unroll 8
  for (int g = 0; g < groups; ++g) {
    state.sumW[g] = sumW[g];
    state.sx[g] = sx[g];
    state.sy[g] = sy[g];
    state.sz[g] = sz[g];
  }
}

template <int groups, bool withZ, bool ordinary>
void largeDegreeVertices(const CurveTables& curve, int64_t n) {
  constexpr int lanes = groups * width;
  const int d = curve.degree;
  for (int64_t first = 0; first <= n; first += lanes) {
    double tLane[lanes], peakLane[lanes], upRatio[lanes], downRatio[lanes];
    double startX[lanes], startY[lanes], startZ[lanes];
    Doubles parameter[groups];
    blockParameters<groups>(first, n, parameter);
    for (int g = 0; g < groups; ++g) store(tLane + g * width, parameter[g]);
    int lowest = d, highest = 0;
    for (int l = 0; l < lanes; ++l) {
      const double t = tLane[l], oneMinusT = 1.0 - t;
      int peak = static_cast<int>(std::floor(static_cast<double>(d + 1) * t));
      if (peak > d) peak = d;
      // A ratio is only used on the side where the walk has room, where it is finite.
      upRatio[l] = peak < d ? t / oneMinusT : 0.0;
      downRatio[l] = peak > 0 ? oneMinusT / t : 0.0;
      peakLane[l] = peak;
      startX[l] = curve.points[peak].x;
      startY[l] = curve.points[peak].y;
      startZ[l] = withZ ? curve.points[peak].z : 0.0;
      lowest = peak < lowest ? peak : lowest;
      highest = peak > highest ? peak : highest;
    }

    Walkers<groups> state;
    for (int g = 0; g < groups; ++g) {
      state.peak[g] = load(peakLane + g * width);
      state.ratio[g] = load(upRatio + g * width);
      state.sumW[g] = splat(1.0);
      state.sx[g] = load(startX + g * width);
      state.sy[g] = load(startY + g * width);
      state.sz[g] = load(startZ + g * width);
    }
    walk<groups, withZ, ordinary, +1>(curve, lowest, d - 1, highest, state);
    for (int g = 0; g < groups; ++g) state.ratio[g] = load(downRatio + g * width);
    walk<groups, withZ, ordinary, -1>(curve, highest, 1, lowest, state);

    Doubles x[groups], y[groups], z[groups];
    for (int g = 0; g < groups; ++g) {
      x[g] = state.sx[g] / state.sumW[g];
      y[g] = state.sy[g] / state.sumW[g];
      z[g] = state.sz[g] / state.sumW[g];
    }
    emitBlock<groups>(x, y, z, first, n);
  }
}

// The whole strip, glBegin to glEnd; `work` is aligned for Doubles and holds what the path needs.
inline void drawStrip(const CurveTables& curve, int64_t n, double* work) {
  const int d = curve.degree;
  if (d + 1 <= maxExactCount) {
    formFactorials(d, work);
    for (int k = 0; k <= d; ++k)
      curve.coefficient[k] = static_cast<float>(work[d] / (work[d - k] * work[k]));
    Doubles* powers = reinterpret_cast<Doubles*>(work);
    glBegin(GL_LINE_STRIP);
    if (curve.flat)
      exactVertices<exactGroups, false>(curve, n, powers);
    else
      exactVertices<exactGroups, true>(curve, n, powers);
    glEnd();
  } else {
    formRatios(d, curve.up, curve.down);
    glBegin(GL_LINE_STRIP);
    if (curve.ordinary && curve.flat)
      largeDegreeVertices<largeGroups, false, true>(curve, n);
    else if (curve.ordinary)
      largeDegreeVertices<largeGroups, true, true>(curve, n);
    else if (curve.flat)
      largeDegreeVertices<largeGroups, false, false>(curve, n);
    else
      largeDegreeVertices<largeGroups, true, false>(curve, n);
    glEnd();
  }
}
