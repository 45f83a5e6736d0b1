/*
 * Device-space geometry of the shapes: ellipse and rounded-rectangle points
 * from tables of the sine and cosine of whole degrees, and the outline that
 * the rectangular Toolbox pen sweeps along a path (corner table below).
 */
#include <algorithm>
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

namespace {

struct PointF {
  double x, y;
};

// Keeps the part of `poly` on one side of the line through `apex` along
// `direction`: where cross(direction, p - apex) has the sign `side`.
void clipHalfPlane(PointF* poly, int& count, PointF* scratch, PointF apex, PointF direction, double side) {
  auto distance = [&](const PointF& p) {
    return side * (direction.x * (p.y - apex.y) - direction.y * (p.x - apex.x));
  };
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const PointF& p = poly[i];
    const PointF& q = poly[(i + 1) % count];
    double dp = distance(p), dq = distance(q);
    if (dp >= 0) scratch[kept++] = p;
    if ((dp >= 0) != (dq >= 0)) {
      double t = dp / (dp - dq);
      scratch[kept++] = PointF{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
    }
  }
  for (int i = 0; i < kept; ++i) poly[i] = scratch[i];
  count = kept;
}

// The part of `shape` inside the sector from `start` over `arc` degrees
// (0 < arc <= 180) about `apex`, as points in `poly` (room for 4 x
// shape.count + 8, and as much again in `scratch`).
int clipToSector(const PointList& shape, PointF apex, double rx, double ry, int start, int arc, PointF* poly,
                 PointF* scratch) {
  int count = shape.count;
  for (int i = 0; i < count; ++i) poly[i] = PointF{static_cast<double>(shape.points[i].x),
                                                   static_cast<double>(shape.points[i].y)};
  auto direction = [&](int degrees) {
    double s, c;
    sineCosine(degrees, s, c);
    PointF d{rx * s, -ry * c};
    if (d.x == 0 && d.y == 0) d = PointF{s, -c};
    return d;
  };
  clipHalfPlane(poly, count, scratch, apex, direction(start), 1.0);
  clipHalfPlane(poly, count, scratch, apex, direction(start + arc), -1.0);
  return count;
}

// Appends points rounded to the pixel grid, leaving out repeats.
void addRounded(PointList& out, int first, const PointF& p) {
  int32_t x = roundToInt(p.x), y = roundToInt(p.y);
  if (out.count > first && out.points[out.count - 1].x == x && out.points[out.count - 1].y == y) return;
  out.add(x, y);
}

void closePolygon(PointList& out, int first, INT* counts, int& polygons) {
  if (!out.ok) return;
  if (out.count - first >= 3) {
    counts[polygons++] = out.count - first;
  } else {
    out.count = first;
  }
}

// The clipped outline as the chain along the rim: rotated to start after
// the apex, which is left out (when the sector is narrower than a half,
// the clipped outline turns at the apex).
int rimChain(PointF* poly, int count, PointF* scratch, PointF apex) {
  int at = -1;
  for (int i = 0; i < count && at < 0; ++i)
    if (std::fabs(poly[i].x - apex.x) < 1e-6 && std::fabs(poly[i].y - apex.y) < 1e-6) at = i;
  if (at < 0) return count;
  int n = 0;
  for (int k = 1; k < count; ++k) scratch[n++] = poly[(at + k) % count];
  for (int i = 0; i < n; ++i) poly[i] = scratch[i];
  return n;
}

}  // namespace

void sectorOutline(const PointList& outer, const PointList* inner, const Rect& box, int start, int arc,
                   PointList& out, INT* counts, int& polygons) {
  if (!outer.ok || outer.count < 3) return;
  if (inner != nullptr && (!inner->ok || inner->count < 3)) inner = nullptr;
  if (arc < 0) {
    start += arc;
    arc = -arc;
  }
  start %= 360;
  if (start < 0) start += 360;
  double rx = (box.right - box.left) / 2.0, ry = (box.bottom - box.top) / 2.0;
  // The apex on a pixel corner, so that wedges sharing a side meet there.
  PointF apex{static_cast<double>(roundToInt((box.left + box.right) / 2.0 + 0.5)),
              static_cast<double>(roundToInt((box.top + box.bottom) / 2.0 + 0.5))};
  auto whole = [&](const PointList& shape) {
    int first = out.count;
    for (int i = 0; i < shape.count; ++i) out.add(shape.points[i].x, shape.points[i].y);
    closePolygon(out, first, counts, polygons);
  };
  if (arc >= 360) {
    whole(outer);
    if (inner != nullptr) whole(*inner);
    return;
  }
  int largest = std::max(outer.count, inner != nullptr ? inner->count : 0);
  int capacity = 4 * largest + 8;
  auto* buffer = static_cast<PointF*>(std::malloc(4 * static_cast<size_t>(capacity) * sizeof(PointF)));
  if (buffer == nullptr) {
    out.ok = false;
    return;
  }
  PointF* poly = buffer;
  PointF* scratch = buffer + capacity;
  PointF* hole = buffer + 2 * capacity;
  PointF* holeScratch = buffer + 3 * capacity;
  if (inner == nullptr) {
    int first = out.count;
    if (arc <= 180) {
      int n = clipToSector(outer, apex, rx, ry, start, arc, poly, scratch);
      for (int i = 0; i < n; ++i) addRounded(out, first, poly[i]);
      closePolygon(out, first, counts, polygons);
    } else {
      // More than half: the shape with the rest cut out (even-odd fill).
      whole(outer);
      first = out.count;
      int n = clipToSector(outer, apex, rx, ry, start + arc, 360 - arc, poly, scratch);
      for (int i = 0; i < n; ++i) addRounded(out, first, poly[i]);
      closePolygon(out, first, counts, polygons);
    }
  } else {
    // A band: in pieces narrower than a half, each the outer rim, a cut
    // across to the inner rim and back along it. Neighbouring pieces cut
    // the same line, so they meet without a gap or an overlap.
    int pieces = (arc + 119) / 120;
    for (int k = 0; k < pieces; ++k) {
      int from = start + arc * k / pieces, to = start + arc * (k + 1) / pieces;
      int n = rimChain(poly, clipToSector(outer, apex, rx, ry, from, to - from, poly, scratch), scratch, apex);
      int m = rimChain(hole, clipToSector(*inner, apex, rx, ry, from, to - from, hole, holeScratch), holeScratch,
                       apex);
      int first = out.count;
      for (int i = 0; i < n; ++i) addRounded(out, first, poly[i]);
      for (int i = m - 1; i >= 0; --i) addRounded(out, first, hole[i]);
      closePolygon(out, first, counts, polygons);
    }
  }
  std::free(buffer);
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
