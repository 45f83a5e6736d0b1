/*
 * Lines and filled shapes: LineTo, Polyline, Polygon, PolyPolygon,
 * Rectangle, Ellipse, RoundRect, Arc, Pie, Chord. Every shape becomes a
 * region of pixels: the brush fills the inside, the pen paints the outline,
 * both through the DC's ROP2 and clip.
 *
 * Pixel rules:
 *   - LineTo and Polyline leave out the end point; one-pixel lines step
 *     like Bresenham's, a point halfway between two pixels taking the one
 *     above or to the left, whichever way the line runs.
 *   - Rectangle, Ellipse and RoundRect with a one-pixel pen cover
 *     left..right-1 and top..bottom-1, and a one-pixel box draws nothing.
 *     With the null pen a rectangle is one pixel short on the right and
 *     bottom (left..right-2) but curves keep their size. Ellipses under
 *     three pixels across and rounded corners under three pixels are
 *     drawn as rectangles.
 *   - A pen wider than one pixel is centred on that outline, an even
 *     width reaching one pixel further out on the left and top
 *     (PS_INSIDEFRAME keeps it inside the box); its corners and line ends
 *     are round, as Ellipse would draw a disc of the pen's width.
 *   - Polygons cover the pixels (x, y) whose point lies inside (by the
 *     fill mode), left and top edges in, right and bottom edges out; their
 *     outline is the closed polyline drawn with the pen.
 *   - One-pixel outlines of curved shapes are the shape's pixels that have
 *     a left, right, upper or lower neighbour outside it.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "gdi/dib.h"
#include "gdi/gdi_objects.h"
#include "pod_array.h"

namespace win::gdi {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Arcs on boxes larger than this are sampled at most 4096 times instead of
// traced pixel by pixel, so a huge box costs neither time nor memory.
constexpr int32_t kTracedArcLimit = 1 << 15;

struct PenDraw {
  bool null = true;
  int style = PS_SOLID;
  bool insideFrame = false;
  int32_t width = 1;
  RealizedPattern ink;
  RealizedPattern gap;  // opaque gaps of styled pens
  bool opaqueGaps = false;
};

void realizePen(DeviceContext& dc, PenDraw& out) {
  auto* pen = lookup<PenObject>(dc.state.pen);
  out = PenDraw{};
  if (pen == nullptr) return;
  int style = static_cast<int>(pen->style & PS_STYLE_MASK);
  if (style == PS_NULL) return;
  out.null = false;
  out.style = style;
  out.insideFrame = style == PS_INSIDEFRAME;
  out.width = std::max<int32_t>(pen->width, 1);
  realizeSolid(dc, pen->color, out.ink);
  out.opaqueGaps = dc.state.bkMode == OPAQUE;
  realizeSolid(dc, dc.state.bkColor, out.gap);
}

// Dash lengths in pixels, on/off alternating, of the cosmetic styles.
const std::vector<int>& dashes(int style) {
  static const std::vector<int> kDash{18, 6}, kDot{3, 3}, kDashDot{9, 6, 3, 6},
      kDashDotDot{9, 3, 3, 3, 3, 3}, kAlternate{1, 1}, kSolid{};
  switch (style) {
    case PS_DASH:
      return kDash;
    case PS_DOT:
      return kDot;
    case PS_DASHDOT:
      return kDashDot;
    case PS_DASHDOTDOT:
      return kDashDotDot;
    case PS_ALTERNATE:
      return kAlternate;
    default:
      return kSolid;
  }
}

// Plots one-pixel lines in surface coordinates through the clip.
class LinePlotter {
 public:
  LinePlotter(DeviceContext& dc, const PenDraw& pen)
      : dc_(dc), pen_(pen), clip_(drawingClip(dc)), rop_(rop3FromRop2(dc.state.rop2)),
        pattern_(dashes(pen.style)) {}

  // From (x0, y0) to (x1, y1), the end point left out.
  void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (pattern_.empty()) {  // a solid line wholly outside the clip has nothing to plot
      const Box& e = clip_.extents();
      if (clip_.empty() || std::max(x0, x1) < e.x1 || std::min(x0, x1) >= e.x2 ||
          std::max(y0, y1) < e.y1 || std::min(y0, y1) >= e.y2)
        return;
    }
    int32_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    if (pattern_.empty() && (dy == 0 || dx == 0)) {  // straight runs go by spans
      if (dx == 0 && dy == 0) return;
      Box b = dy == 0 ? Box{sx > 0 ? x0 : x1 + 1, y0, sx > 0 ? x1 : x0 + 1, y0 + 1}
                      : Box{x0, sy > 0 ? y0 : y1 + 1, x0 + 1, sy > 0 ? y1 : y0 + 1};
      paintSurfaceBox(dc_, b, pen_.ink.pattern, rop_);
      return;
    }
    if (dx >= dy) {
      int32_t err = 2 * dy - dx;
      for (int32_t i = 0, x = x0, y = y0; i < dx; ++i, x += sx) {
        plot(x, y);
        if (err > 0 || (err == 0 && sy < 0)) {
          y += sy;
          err -= 2 * dx;
        }
        err += 2 * dy;
      }
    } else {
      int32_t err = 2 * dx - dy;
      for (int32_t i = 0, x = x0, y = y0; i < dy; ++i, y += sy) {
        plot(x, y);
        if (err > 0 || (err == 0 && sx < 0)) {
          x += sx;
          err -= 2 * dy;
        }
        err += 2 * dx;
      }
    }
  }

  void plot(int32_t x, int32_t y) {
    bool on = true;
    if (!pattern_.empty()) {
      on = (phase_ % 2) == 0;
      if (++step_ >= pattern_[phase_]) {
        step_ = 0;
        phase_ = (phase_ + 1) % static_cast<int>(pattern_.size());
      }
      if (!on && !pen_.opaqueGaps) return;
    }
    if (!clip_.containsPoint(x, y)) return;
    const Surface& s = *dc_.surface;
    uint32_t p = on ? pen_.ink.pattern.value : pen_.gap.pattern.value;
    writePixel(s, x, y, evalRop3(rop_, p, 0, readPixel(s, x, y)));
  }

 private:
  DeviceContext& dc_;
  const PenDraw& pen_;
  const Region& clip_;
  uint8_t rop_;
  const std::vector<int>& pattern_;
  int phase_ = 0;
  int step_ = 0;
};

// The area a wide pen sweeps along a path (surface coordinates): a
// rectangle per segment and a disc at every vertex.
void widePath(const POINT* points, size_t n, bool closed, int32_t width, Region& out) {
  out.clear();
  Region piece;
  double half = width / 2.0;
  size_t segments = closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    const POINT& a = points[i];
    const POINT& b = points[(i + 1) % n];
    double dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    if (len > 0) {
      double nx = -dy / len * half, ny = dx / len * half;
      double ax = a.x, ay = a.y, bx = b.x, by = b.y;
      double quad[8] = {ax + nx, ay + ny, bx + nx, by + ny, bx - nx, by - ny, ax - nx, ay - ny};
      int four = 4;
      polygonToRegion(piece, quad, &four, 1, FillRule::Winding);
      out.combine(out, piece, RegionOp::Union);
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const POINT& p = points[i];
    int32_t x1 = p.x - (width - 1) / 2, y1 = p.y - (width - 1) / 2;
    ellipseToRegion(piece, x1, y1, x1 + width, y1 + width);
    out.combine(out, piece, RegionOp::Union);
  }
}

// Draws a path (surface coordinates) with the DC's pen.
void strokePath(DeviceContext& dc, const POINT* points, size_t n, bool closed) {
  PenDraw pen;
  realizePen(dc, pen);
  if (pen.null || n < 2) return;
  if (pen.width <= 1 || (pen.style != PS_SOLID && pen.style != PS_INSIDEFRAME)) {
    LinePlotter plotter(dc, pen);
    for (size_t i = 0; i + 1 < n; ++i)
      plotter.line(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
    if (closed) plotter.line(points[n - 1].x, points[n - 1].y, points[0].x, points[0].y);
    return;
  }
  Region area;
  widePath(points, n, closed, pen.width, area);
  paintSurfaceRegion(dc, area, pen.ink.pattern, rop3FromRop2(dc.state.rop2));
}

// Removes `width` pixels from each side of a shape (4-neighbour erosion).
void erode(const Region& shape, int32_t width, Region& out) {
  out.copyFrom(shape);
  Region moved;
  for (int32_t k = 1; k <= width; ++k) {
    for (int sign = -1; sign <= 1; sign += 2) {
      moved.copyFrom(shape);
      moved.offset(sign * k, 0);
      out.combine(out, moved, RegionOp::Intersect);
      moved.copyFrom(shape);
      moved.offset(0, sign * k);
      out.combine(out, moved, RegionOp::Intersect);
    }
  }
}

enum class ShapeKind { Rectangle, Ellipse, RoundRect };

void shapeRegion(ShapeKind kind, const Box& b, int32_t ew, int32_t eh, Region& out) {
  switch (kind) {
    case ShapeKind::Rectangle:
      out.setRect(b.x1, b.y1, b.x2, b.y2);
      return;
    case ShapeKind::Ellipse:
      ellipseToRegion(out, b.x1, b.y1, b.x2, b.y2);
      return;
    case ShapeKind::RoundRect:
      roundRectToRegion(out, b.x1, b.y1, b.x2, b.y2, ew, eh);
      return;
  }
}

Box surfaceBox(DeviceContext& dc, int left, int top, int right, int bottom) {
  Box b{toSurfaceX(dc, left), toSurfaceY(dc, top), toSurfaceX(dc, right), toSurfaceY(dc, bottom)};
  if (b.x1 > b.x2) std::swap(b.x1, b.x2);
  if (b.y1 > b.y2) std::swap(b.y1, b.y2);
  return b;
}

BOOL drawBoxShape(HDC handle, ShapeKind kind, int left, int top, int right, int bottom,
                  int32_t ew, int32_t eh) {
  DeviceContext* dc = lookupDc(handle);
  if (dc == nullptr) return FALSE;
  Box box = surfaceBox(*dc, left, top, right, bottom);
  // Curves too small to bend (under three pixels across, or corners under
  // three pixels) are drawn by the rectangle's rules.
  int32_t width = box.x2 - box.x1, height = box.y2 - box.y1;
  if (kind == ShapeKind::RoundRect) {
    ew = std::min(std::abs(ew), width);
    eh = std::min(std::abs(eh), height);
    if (ew < 3 || eh < 3) kind = ShapeKind::Rectangle;
  }
  if (kind == ShapeKind::Ellipse && (width < 3 || height < 3)) kind = ShapeKind::Rectangle;
  PenDraw pen;
  realizePen(*dc, pen);
  RealizedPattern brush;
  realizeBrush(*dc, dc->state.brush, brush);
  uint8_t rop = rop3FromRop2(dc->state.rop2);
  if (pen.null) {
    // Only the rectangle loses its right column and bottom row.
    if (kind == ShapeKind::Rectangle) {
      box.x2 -= 1;
      box.y2 -= 1;
    }
    if (box.x1 >= box.x2 || box.y1 >= box.y2 || brush.null) return TRUE;
    Region inside;
    shapeRegion(kind, box, ew, eh, inside);
    paintSurfaceRegion(*dc, inside, brush.pattern, rop);
    return TRUE;
  }
  int32_t w = pen.width;
  if (w > 1 && !pen.insideFrame) {
    // Centre the pen on the one-pixel outline, the odd pixel of an even
    // width going outwards on the left and top.
    int32_t before = w / 2, after = (w - 1) / 2;
    box = Box{box.x1 - before, box.y1 - before, box.x2 + after, box.y2 + after};
  }
  // The outline joins the corner pixels, so a single pixel has none.
  if (box.x1 >= box.x2 || box.y1 >= box.y2 || (box.x2 - box.x1 == 1 && box.y2 - box.y1 == 1))
    return TRUE;
  Region outer, inner, ring;
  if (kind == ShapeKind::Rectangle && w > 1)
    roundRectToRegion(outer, box.x1, box.y1, box.x2, box.y2, w, w);  // round joins
  else
    shapeRegion(kind, box, ew, eh, outer);
  if (kind != ShapeKind::Rectangle)
    erode(outer, w, inner);
  else if (box.x2 - box.x1 > 2 * w && box.y2 - box.y1 > 2 * w)
    inner.setRect(box.x1 + w, box.y1 + w, box.x2 - w, box.y2 - w);
  ring.combine(outer, inner, RegionOp::Difference);
  if (!brush.null) paintSurfaceRegion(*dc, inner, brush.pattern, rop);
  paintSurfaceRegion(*dc, ring, pen.ink.pattern, rop);
  return TRUE;
}

// The application's points in surface coordinates; empty when memory ran
// out (the drawing call then fails).
tbx::PodArray<POINT> toSurfacePoints(DeviceContext& dc, const POINT* points, size_t count) {
  tbx::PodArray<POINT> out;
  if (count > UINT32_MAX || !out.resize(static_cast<uint32_t>(count))) return out;
  for (uint32_t i = 0; i < out.size(); ++i)
    out[i] = POINT{toSurfaceX(dc, points[i].x), toSurfaceY(dc, points[i].y)};
  return out;
}

BOOL fillPolygons(DeviceContext& dc, const tbx::PodArray<POINT>& points, const INT* counts, int polygons) {
  if (points.empty()) return FALSE;
  RealizedPattern brush;
  realizeBrush(dc, dc.state.brush, brush);
  if (!brush.null) {
    tbx::PodArray<int32_t> xy;
    if (!xy.resize(points.size() * 2)) return FALSE;
    for (uint32_t i = 0; i < points.size(); ++i) {
      xy[2 * i] = points[i].x;
      xy[2 * i + 1] = points[i].y;
    }
    Region inside;
    polygonToRegion(inside, xy.data(), counts, polygons,
                    dc.state.polyFillMode == WINDING ? FillRule::Winding : FillRule::Alternate);
    paintSurfaceRegion(dc, inside, brush.pattern, rop3FromRop2(dc.state.rop2));
  }
  size_t start = 0;
  for (int i = 0; i < polygons; ++i) {
    strokePath(dc, points.data() + start, static_cast<size_t>(counts[i]), true);
    start += static_cast<size_t>(counts[i]);
  }
  return TRUE;
}

enum class ArcKind { Arc, Chord, Pie };

BOOL drawArc(HDC handle, ArcKind kind, int left, int top, int right, int bottom, int xStart,
             int yStart, int xEnd, int yEnd) {
  DeviceContext* dc = lookupDc(handle);
  if (dc == nullptr) return FALSE;
  Box box = surfaceBox(*dc, left, top, right, bottom);
  if (box.x2 - box.x1 < 1 || box.y2 - box.y1 < 1) return TRUE;
  // The arc is the part of Ellipse's outline between the radial through the
  // start point and the one through the end point, counterclockwise on the
  // screen; pies and chords fill the polygon it makes with their lines.
  double cx = (box.x1 + box.x2 - 1) / 2.0, cy = (box.y1 + box.y2 - 1) / 2.0;
  double a = (box.x2 - box.x1 - 1) / 2.0, b = (box.y2 - box.y1 - 1) / 2.0;
  double sxp = toSurfaceX(*dc, xStart), syp = toSurfaceY(*dc, yStart);
  double exp = toSurfaceX(*dc, xEnd), eyp = toSurfaceY(*dc, yEnd);
  double start = std::atan2(-(syp - cy) * (a > 0 ? a : 1), (sxp - cx) * (b > 0 ? b : 1));
  double end = std::atan2(-(eyp - cy) * (a > 0 ? a : 1), (exp - cx) * (b > 0 ? b : 1));
  if (end <= start) end += 2 * kPi;
  double sweep = end - start;
  std::vector<POINT> points;
  int32_t w = box.x2 - box.x1, h = box.y2 - box.y1;
  if (w >= 3 && h >= 3 && w <= kTracedArcLimit && h <= kTracedArcLimit) {
    // The outline pixels of the ellipse between the radials, in order
    // counterclockwise.
    std::vector<int32_t> xy;
    ellipseOutline(w, h, xy);
    std::vector<std::pair<double, POINT>> onArc;
    for (size_t i = 0; i + 1 < xy.size(); i += 2) {
      double px = box.x1 + xy[i], py = box.y1 + xy[i + 1];
      double t = std::atan2(-(py - cy) * a, (px - cx) * b) - start;
      while (t < 0) t += 2 * kPi;
      while (t >= 2 * kPi) t -= 2 * kPi;
      if (t <= sweep + 1e-9) onArc.push_back({t, POINT{static_cast<LONG>(px), static_cast<LONG>(py)}});
    }
    std::sort(onArc.begin(), onArc.end(),
              [](const auto& l, const auto& r) { return l.first < r.first; });
    for (const auto& item : onArc) points.push_back(item.second);
  } else {
    int steps = std::max(8, static_cast<int>(sweep * std::max(a, b)));
    steps = std::min(steps, 4096);
    points.reserve(static_cast<size_t>(steps) + 2);
    for (int i = 0; i <= steps; ++i) {
      double t = start + sweep * i / steps;
      POINT p{static_cast<LONG>(std::lround(cx + a * std::cos(t))),
              static_cast<LONG>(std::lround(cy - b * std::sin(t)))};
      if (points.empty() || p.x != points.back().x || p.y != points.back().y) points.push_back(p);
    }
  }
  if (kind == ArcKind::Arc) {
    // Like a line, an arc leaves out its end point, unless it closes.
    strokePath(*dc, points.data(), points.size(), sweep >= 2 * kPi - 1e-9);
    return TRUE;
  }
  bool closed = sweep >= 2 * kPi - 1e-9;  // a closed sweep is the whole ellipse
  if (kind == ArcKind::Pie && !closed)
    points.push_back(POINT{static_cast<LONG>(std::lround(cx)), static_cast<LONG>(std::lround(cy))});
  if (points.size() < 2) return TRUE;
  RealizedPattern brush;
  realizeBrush(*dc, dc->state.brush, brush);
  if (!brush.null && points.size() >= 3) {
    std::vector<double> xy(points.size() * 2);
    for (size_t i = 0; i < points.size(); ++i) {
      xy[2 * i] = points[i].x;
      xy[2 * i + 1] = points[i].y;
    }
    int n = static_cast<int>(points.size());
    Region inside;
    polygonToRegion(inside, xy.data(), &n, 1, FillRule::Alternate);
    paintSurfaceRegion(*dc, inside, brush.pattern, rop3FromRop2(dc->state.rop2));
  }
  strokePath(*dc, points.data(), points.size(), true);
  if (kind == ArcKind::Pie && closed) {  // the radius to the start stays visible
    POINT radius[2] = {POINT{static_cast<LONG>(std::lround(cx)), static_cast<LONG>(std::lround(cy))}, points[0]};
    strokePath(*dc, radius, 2, false);
  }
  return TRUE;
}

}  // namespace
}  // namespace win::gdi

using namespace win;
using namespace win::gdi;

extern "C" {

BOOL WINAPI LineTo(HDC handle, int x, int y) {
  DeviceContext* dc = lookupDc(handle);
  if (dc == nullptr) return FALSE;
  POINT path[2] = {POINT{toSurfaceX(*dc, dc->state.position.x), toSurfaceY(*dc, dc->state.position.y)},
                   POINT{toSurfaceX(*dc, x), toSurfaceY(*dc, y)}};
  strokePath(*dc, path, 2, false);
  dc->state.position = POINT{x, y};
  return TRUE;
}

BOOL WINAPI Polyline(HDC handle, const POINT* points, int count) {
  DeviceContext* dc = lookupDc(handle);
  if (dc == nullptr || points == nullptr || count < 2) return FALSE;
  tbx::PodArray<POINT> path = toSurfacePoints(*dc, points, static_cast<size_t>(count));
  if (path.empty()) return FALSE;
  strokePath(*dc, path.data(), path.size(), false);
  return TRUE;
}

BOOL WINAPI PolylineTo(HDC handle, const POINT* points, DWORD count) {
  DeviceContext* dc = lookupDc(handle);
  if (dc == nullptr || points == nullptr || count == 0 || count > (1u << 24)) return FALSE;
  tbx::PodArray<POINT> all;
  if (!all.push(dc->state.position) || !all.insert(1, points, count)) return FALSE;
  tbx::PodArray<POINT> path = toSurfacePoints(*dc, all.data(), all.size());
  if (path.empty()) return FALSE;
  strokePath(*dc, path.data(), path.size(), false);
  dc->state.position = points[count - 1];
  return TRUE;
}

BOOL WINAPI Polygon(HDC handle, const POINT* points, int count) {
  DeviceContext* dc = lookupDc(handle);
  if (dc == nullptr || points == nullptr || count < 2) return FALSE;
  INT counts[1] = {count};
  return fillPolygons(*dc, toSurfacePoints(*dc, points, static_cast<size_t>(count)), counts, 1);
}

BOOL WINAPI PolyPolygon(HDC handle, const POINT* points, const INT* counts, int polygons) {
  DeviceContext* dc = lookupDc(handle);
  if (dc == nullptr || points == nullptr || counts == nullptr || polygons <= 0) return FALSE;
  size_t total = 0;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 2) return FALSE;
    total += static_cast<size_t>(counts[i]);
    if (total > (1u << 24)) return FALSE;
  }
  return fillPolygons(*dc, toSurfacePoints(*dc, points, total), counts, polygons);
}

BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom) {
  return drawBoxShape(dc, ShapeKind::Rectangle, left, top, right, bottom, 0, 0);
}

BOOL WINAPI Ellipse(HDC dc, int left, int top, int right, int bottom) {
  return drawBoxShape(dc, ShapeKind::Ellipse, left, top, right, bottom, 0, 0);
}

BOOL WINAPI RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
  return drawBoxShape(dc, ShapeKind::RoundRect, left, top, right, bottom, width, height);
}

BOOL WINAPI Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart,
                int xEnd, int yEnd) {
  return drawArc(dc, ArcKind::Arc, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL WINAPI Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart,
                int xEnd, int yEnd) {
  return drawArc(dc, ArcKind::Pie, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL WINAPI Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart,
                  int xEnd, int yEnd) {
  return drawArc(dc, ArcKind::Chord, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

}  // extern "C"
