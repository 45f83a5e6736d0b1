/*
 * Device-space geometry of the shapes: ellipse and rounded-rectangle points
 * from tables of the sine and cosine of whole degrees, and the outline that
 * the rectangular Toolbox pen sweeps along a path (corner table below).
 */
#include <cmath>
#include <cstdlib>

#include "quickdraw/shape_internal.h"

namespace tbx {
namespace {

struct TrigTable {
  double cosine[91];
  double sine[91];
};

// Exact at 0 and 90 degrees, so axis points land on whole pixels.
const TrigTable& trig() {
  static const TrigTable table = [] {
    TrigTable t{};
    const double kRadians = 3.14159265358979323846 / 180.0;
    for (int d = 0; d <= 90; ++d) {
      t.cosine[d] = std::cos(d * kRadians);
      t.sine[d] = std::sin(d * kRadians);
    }
    t.cosine[0] = 1.0;
    t.sine[0] = 0.0;
    t.cosine[90] = 0.0;
    t.sine[90] = 1.0;
    return t;
  }();
  return table;
}

// Sine and cosine of any whole degree, folded into the first quadrant.
void sineCosine(int degrees, double& s, double& c) {
  degrees %= 360;
  if (degrees < 0) degrees += 360;
  const TrigTable& t = trig();
  int quadrant = degrees / 90, d = degrees % 90;
  switch (quadrant) {
    case 0: s = t.sine[d]; c = t.cosine[d]; return;
    case 1: s = t.cosine[d]; c = -t.sine[d]; return;
    case 2: s = -t.sine[d]; c = -t.cosine[d]; return;
    default: s = -t.cosine[d]; c = t.sine[d]; return;
  }
}

// Pen corners: 0 (w, 0), 1 (w, h), 2 (0, h), 3 (0, 0).
constexpr int kCornerH[4] = {1, 1, 0, 0};
constexpr int kCornerV[4] = {0, 1, 1, 0};

// What to emit at a vertex, by incoming and outgoing direction class.
constexpr uint8_t kCornerActions[8][8] = {
    {1, 5, 1, 3, 4, 3, 1, 4}, {3, 1, 1, 4, 5, 4, 3, 1}, {1, 2, 6, 3, 4, 3, 1, 2},
    {5, 4, 4, 1, 3, 1, 1, 3}, {4, 3, 3, 5, 1, 1, 4, 1}, {4, 3, 3, 2, 1, 6, 2, 1},
    {2, 4, 2, 1, 3, 1, 6, 3}, {3, 1, 1, 4, 2, 2, 3, 6},
};

int directionClass(int dh, int dv) {
  int h = dh > 0 ? 0 : dh < 0 ? 3 : 6;
  int v = dv > 0 ? 0 : dv < 0 ? 1 : 2;
  return h + v;
}

int startCorner(int dh, int dv) {
  if (dh <= 0 && dv > 0) return 1;
  if (dh < 0) return 2;  // dv <= 0
  if (dh == 0) return 3;  // dv < 0
  return dv >= 0 ? 0 : 3;
}

void emitCorners(const POINT& at, const POINT& from, const POINT& to, int w, int h, PointList& out) {
  int inH = at.x - from.x, inV = at.y - from.y;
  int outH = to.x - at.x, outV = to.y - at.y;
  int action = kCornerActions[directionClass(inH, inV)][directionClass(outH, outV)];
  int s = startCorner(inH, inV);
  int first = s, count = 0;
  switch (action) {
    case 1: count = 1; break;
    case 2: first = s + 3; count = 1; break;
    case 3: count = 2; break;
    case 4: count = 3; break;
    case 5: count = 4; break;
    default: break;
  }
  for (int i = 0; i < count; ++i) {
    int corner = (first + i) & 3;
    out.add(at.x + kCornerH[corner] * w, at.y + kCornerV[corner] * h);
  }
}

}  // namespace

PointList::~PointList() { std::free(points); }

void PointList::reserve(int n) {
  if (!ok || n <= capacity) return;
  auto* grown = static_cast<POINT*>(std::realloc(points, static_cast<size_t>(n) * sizeof(POINT)));
  if (grown == nullptr) {
    ok = false;
    return;
  }
  points = grown;
  capacity = n;
}

void PointList::add(int32_t x, int32_t y) {
  if (count == capacity) reserve(capacity < 16 ? 16 : capacity * 2);
  if (!ok) return;
  points[count++] = POINT{x, y};
}

int32_t roundToInt(double value) { return static_cast<int32_t>(std::floor(value + 0.5)); }

void ellipsePointsInset(const Rect& r, int insetH, int insetV, int start, int arc, PointList& out) {
  double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  double rx = (r.right - r.left) / 2.0 - insetH, ry = (r.bottom - r.top) / 2.0 - insetV;
  if (rx < 0) rx = 0;
  if (ry < 0) ry = 0;
  if (arc < 0) {
    start += arc;
    arc = -arc;
  }
  if (arc > 360) arc = 360;
  start %= 360;
  if (start < 0) start += 360;
  out.reserve(out.count + arc / 4 + 3);
  auto at = [&](int degrees) {
    double s, c;
    sineCosine(degrees, s, c);
    out.add(roundToInt(cx + rx * s), roundToInt(cy - ry * c));
  };
  for (int step = 0; step < arc; step += 4) at(start + step);
  at(start + arc);
}

void ellipsePoints(const Rect& r, int start, int arc, PointList& out) {
  ellipsePointsInset(r, 0, 0, start, arc, out);
}

void roundRectPoints(const Rect& r, int ovalWidth, int ovalHeight, PointList& out) {
  int width = r.right - r.left, height = r.bottom - r.top;
  if (ovalWidth > width || ovalWidth < 1) ovalWidth = width;
  if (ovalHeight > height || ovalHeight < 1) ovalHeight = height;
  double rx = ovalWidth / 2.0, ry = ovalHeight / 2.0;
  // Corner centres clockwise from the top right, each with its quarter.
  const double centreH[4] = {r.right - rx, r.right - rx, r.left + rx, r.left + rx};
  const double centreV[4] = {r.top + ry, r.bottom - ry, r.bottom - ry, r.top + ry};
  out.reserve(out.count + 4 * 24 + 1);
  int first = out.count;
  for (int quarter = 0; quarter < 4; ++quarter) {
    for (int step = 0; step <= 90; step += (step == 88 ? 2 : 4)) {
      double s, c;
      sineCosine(quarter * 90 + step, s, c);
      out.add(roundToInt(centreH[quarter] + rx * s), roundToInt(centreV[quarter] - ry * c));
    }
  }
  if (out.ok && out.count > first) out.add(out.points[first].x, out.points[first].y);
}

void penSweep(const POINT* path, int count, int w, int h, PointList& out) {
  // Repeated points say nothing about direction; keep one of each run.
  PointList distinct;
  distinct.reserve(count);
  for (int k = 0; k < count; ++k)
    if (distinct.count == 0 || distinct.points[distinct.count - 1].x != path[k].x ||
        distinct.points[distinct.count - 1].y != path[k].y)
      distinct.add(path[k].x, path[k].y);
  if (!distinct.ok) {
    out.ok = false;
    return;
  }
  const POINT* p = distinct.points;
  int n = distinct.count;
  if (n == 0) return;
  if (n == 1) {
    out.add(p[0].x, p[0].y);
    out.add(p[0].x + w, p[0].y);
    out.add(p[0].x + w, p[0].y + h);
    out.add(p[0].x, p[0].y + h);
    return;
  }
  out.reserve(out.count + 4 * n + 8);
  // Forwards along one side with a turn at each end, then back along the
  // other side.
  for (int k = 0; k < n; ++k) {
    const POINT& from = k == 0 ? p[1] : p[k - 1];
    const POINT& to = k == n - 1 ? p[n - 2] : p[k + 1];
    emitCorners(p[k], from, to, w, h, out);
  }
  for (int k = n - 2; k >= 1; --k) emitCorners(p[k], p[k + 1], p[k - 1], w, h, out);
}

}  // namespace tbx
