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

namespace {

// A point of a curve at an angle whose sine and cosine are `s` and `c`,
// (x, y) on the curve through the centres of its outermost pixels.
void addCurvePoint(PointList& out, double x, double y, double s, double c, Outline kind) {
  if (kind == Outline::Stroke) {
    out.add(roundToInt(x), roundToInt(y));
    return;
  }
  // Half a pixel further out the curve runs along the outer edges of those
  // pixels. The platform fills the pixels whose top left corner lies
  // inside, counting left and top edges in and right and bottom ones out,
  // so the left and top halves round up and the right and bottom halves
  // round down and step one out: a mirror image stays a mirror image. The
  // axis points (sine or cosine exactly 0 in the tables) round up, as the
  // centre does.
  x += 0.5 * s;
  y -= 0.5 * c;
  int32_t h = s > 0 ? static_cast<int32_t>(std::floor(x)) + 1 : static_cast<int32_t>(std::ceil(x));
  int32_t v = c < 0 ? static_cast<int32_t>(std::floor(y)) + 1 : static_cast<int32_t>(std::ceil(y));
  out.add(h, v);
}

}  // namespace

POINT ellipseCentre(const Rect& r) {
  return POINT{static_cast<int32_t>(std::ceil((r.left + r.right) / 2.0)),
               static_cast<int32_t>(std::ceil((r.top + r.bottom) / 2.0))};
}

void ellipsePointsInset(const Rect& r, int insetH, int insetV, int start, int arc, Outline kind,
                        PointList& out) {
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
    addCurvePoint(out, cx + rx * s, cy - ry * c, s, c, kind);
  };
  // Between the ends the points keep to the multiples of 4 degrees a whole
  // oval uses, so a wedge has the pixels of its oval and wedges of one oval
  // tile it.
  at(start);
  for (int degrees = (start / 4 + 1) * 4; degrees < start + arc; degrees += 4) at(degrees);
  at(start + arc);
}

void ellipsePoints(const Rect& r, int start, int arc, Outline kind, PointList& out) {
  ellipsePointsInset(r, 0, 0, start, arc, kind, out);
}

void roundRectPoints(const Rect& r, int ovalWidth, int ovalHeight, Outline kind, PointList& out) {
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
      addCurvePoint(out, centreH[quarter] + rx * s, centreV[quarter] - ry * c, s, c, kind);
    }
  }
  if (out.ok && out.count > first) out.add(out.points[first].x, out.points[first].y);
}

void curvedBoxOutline(const Rect& r, double rx, double ry, PointList& out) {
  if (r.right < r.left || r.bottom < r.top) return;
  double halfWidth = (r.right - r.left) / 2.0, halfHeight = (r.bottom - r.top) / 2.0;
  rx = rx < 0 ? 0 : rx > halfWidth ? halfWidth : rx;
  ry = ry < 0 ? 0 : ry > halfHeight ? halfHeight : ry;
  // Corner centres through the centres of the outermost pixels; the
  // corner curves run half a pixel further out, along the pixels' edges.
  double leftCentre = r.left + rx, rightCentre = r.right - rx;
  double topCentre = r.top + ry, bottomCentre = r.bottom - ry;
  double a = rx + 0.5, b = ry + 0.5;
  int rows = r.bottom - r.top + 1;
  out.reserve(out.count + 4 * rows);
  if (!out.ok) return;
  int first = out.count;
  // The right side from the top down, then the left side from the bottom
  // up; row y covers the columns [left, right + 1).
  auto span = [&](int y, int32_t& left, int32_t& right) {
    double dy = y < topCentre ? topCentre - y : y > bottomCentre ? y - bottomCentre : 0;
    double w = dy >= b ? 0 : a * std::sqrt(1.0 - (dy / b) * (dy / b));
    left = static_cast<int32_t>(std::ceil(leftCentre - w));
    right = static_cast<int32_t>(std::floor(rightCentre + w)) + 1;
    if (right < left) right = left;
  };
  for (int y = r.top; y <= r.bottom; ++y) {
    int32_t left, right;
    span(y, left, right);
    out.add(right, y);
    out.add(right, y + 1);
  }
  for (int y = r.bottom; y >= r.top; --y) {
    int32_t left, right;
    span(y, left, right);
    out.add(left, y + 1);
    out.add(left, y);
  }
  if (!out.ok) out.count = first;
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
