/*
 * Rectangles, ovals, rounded rectangles, arcs and wedges: the five verbs of
 * each through the port's bottleneck procedure, and the standard procedures
 * that record frames into an open region or polygon and draw in device
 * coordinates. Also PtToAngle.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "pictures/recorder.h"
#include "quickdraw/shape_internal.h"
#include "session/session.h"
#include "session/traps.h"

namespace tbx {
namespace {

// Ovals and arcs are inscribed in the pixels of their rectangle, so the
// curve runs through the centres of the last row and column.
Rect curveBox(const PortExtension& ext, const Rect& r) {
  Rect d{r.top, r.left, static_cast<short>(r.bottom - 1), static_cast<short>(r.right - 1)};
  transformRect(ext.transform, d);
  return d;
}

struct PenExtent {
  int w, h;
};
PenExtent devicePen(const PortExtension& ext) {
  if (ext.onePixelPen) return {1, 1};
  return {ext.transform.devPenWidth, ext.transform.devPenHeight};
}

// The box of the pixels inside a frame of the pen's size.
Rect insetBox(const Rect& d, const PenExtent& pen) {
  return Rect{static_cast<short>(d.top + pen.h), static_cast<short>(d.left + pen.w),
              static_cast<short>(d.bottom - pen.h), static_cast<short>(d.right - pen.w)};
}

void fillPoints(PortExtension& ext, Verb verb, const PointList& points) {
  if (!points.ok || points.count < 3) return;
  INT count = points.count;
  fillPolygonsByVerb(ext, verb, points.points, &count, 1);
}

// A one-pixel frame of a curved box: the painted pixels with a side
// neighbour outside the paint, from the paint's outline (curvedBoxOutline:
// per row, the right edge on the way down, the left edge on the way up).
// The frame then lies on the paint and closes it, however narrow the box.
// Hands each block of frame pixels to `emit`; no pixel twice.
template <class Emit>
void curveEdgeBlocks(const PointList& outline, Emit emit) {
  if (!outline.ok || outline.count < 4 || outline.count % 4 != 0) return;
  const int rows = outline.count / 4;
  auto left = [&](int k) { return outline.points[2 * rows + 2 * (rows - 1 - k)].x; };
  auto right = [&](int k) { return outline.points[2 * k].x; };  // one past the last pixel
  // Runs of one row at most two; a run that repeats the one above it
  // (a straight side) grows downwards instead of starting a new block.
  Rect open[2] = {};
  int openCount = 0;
  auto flush = [&]() {
    for (int i = 0; i < openCount; ++i) emit(open[i]);
    openCount = 0;
  };
  for (int k = 0; k < rows; ++k) {
    int32_t l = left(k), r = right(k), y = outline.points[2 * k].y;
    Rect runs[2];
    int count = 0;
    auto add = [&](int32_t x0, int32_t x1) {
      runs[count++] = Rect{static_cast<short>(y), static_cast<short>(x0), static_cast<short>(y + 1),
                           static_cast<short>(x1)};
    };
    if (r > l) {
      bool edgeRow = k == 0 || k == rows - 1 || right(k - 1) <= left(k - 1) || right(k + 1) <= left(k + 1);
      // Pixels left of the narrower neighbour's left end, and right of its
      // right end, have a neighbour above or below outside the paint.
      int32_t leftRunEnd = edgeRow ? r : std::clamp(std::max(left(k - 1), left(k + 1)), l + 1, r);
      int32_t rightRunStart = edgeRow ? l : std::clamp(std::min(right(k - 1), right(k + 1)), l, r - 1);
      if (rightRunStart <= leftRunEnd) {
        add(l, r);
      } else {
        add(l, leftRunEnd);
        add(rightRunStart, r);
      }
    }
    bool continues = count == openCount;
    for (int i = 0; i < count && continues; ++i)
      continues = runs[i].left == open[i].left && runs[i].right == open[i].right && open[i].bottom == y;
    if (continues) {
      for (int i = 0; i < count; ++i) open[i].bottom = static_cast<short>(y + 1);
    } else {
      flush();
      for (int i = 0; i < count; ++i) open[i] = runs[i];
      openCount = count;
    }
  }
  flush();
}

void frameCurveEdge(PortExtension& ext, const PointList& outline) {
  curveEdgeBlocks(outline, [&](const Rect& block) { fillRectByVerb(ext, Verb::Frame, block); });
}

// A thin arc: the pixels of the thin oval frame inside the wedge, painted
// once as one region, so that an arc over the whole turn is the oval's
// frame and adjoining arcs share no pixel.
void frameThinArc(PortExtension& ext, const PointList& outline, const PointList& pieces, const INT* counts,
                  int polygons) {
  if (polygons <= 0 || ext.dc == nullptr) return;
  HRGN edge = CreateRectRgn(0, 0, 0, 0), block = CreateRectRgn(0, 0, 0, 0);
  HRGN wedge = CreatePolyPolygonRgn(pieces.points, counts, polygons, ALTERNATE);
  if (edge != nullptr && block != nullptr && wedge != nullptr) {
    curveEdgeBlocks(outline, [&](const Rect& r) {
      SetRectRgn(block, r.left, r.top, r.right, r.bottom);
      CombineRgn(edge, edge, block, RGN_OR);
    });
    CombineRgn(edge, edge, wedge, RGN_AND);
    pushShapeBrush(ext, kPenBrush);
    pushNullPen(ext);
    pushRop2(ext, ext.penRop2);
    PaintRgn(ext.dc, edge);
    if (ext.mirrorDC != nullptr) PaintRgn(ext.mirrorDC, edge);
  }
  for (HRGN h : {edge, block, wedge})
    if (h != nullptr) DeleteObject(h);
}

// The band between an outer and an inner outline, both closed.
void fillRing(PortExtension& ext, const PointList& outer, const PointList& inner) {
  if (!outer.ok || !inner.ok || outer.count < 3) return;
  PointList both;
  both.reserve(outer.count + inner.count);
  for (int i = 0; i < outer.count; ++i) both.add(outer.points[i].x, outer.points[i].y);
  for (int i = 0; i < inner.count; ++i) both.add(inner.points[i].x, inner.points[i].y);
  if (!both.ok) return;
  INT counts[2] = {outer.count, inner.count};
  fillPolygonsByVerb(ext, Verb::Frame, both.points, counts, inner.count >= 3 ? 2 : 1);
}

// The region of an oval (corner sizes 0) or rounded rectangle in local
// coordinates: the pixels its paint covers, so that painting the recorded
// region and painting the shape agree.
HRGN curvedBoxRegion(const Rect& r, int ovalWidth, int ovalHeight) {
  Rect box{r.top, r.left, static_cast<short>(r.bottom - 1), static_cast<short>(r.right - 1)};
  double rx = ovalWidth > 0 ? std::max(1, ovalWidth - 1) / 2.0 : (box.right - box.left) / 2.0;
  double ry = ovalHeight > 0 ? std::max(1, ovalHeight - 1) / 2.0 : (box.bottom - box.top) / 2.0;
  PointList outline;
  curvedBoxOutline(box, rx, ry, outline);
  if (!outline.ok || outline.count < 3) return nullptr;
  return CreatePolygonRgn(outline.points, outline.count, ALTERNATE);
}

void recordRegion(GrafPtr port, HRGN shape) {
  if (shape != nullptr) recordRegionShape(port, shape);
}

template <class Proc>
Proc custom(int index) {
  return reinterpret_cast<Proc>(customProc(currentPort(), index));
}

void rectCall(short verb, const Rect* r) {
  if (auto proc = custom<QDRectProcPtr>(kRectProc))
    proc(verb, r);
  else
    StdRect(verb, r);
}

void ovalCall(short verb, const Rect* r) {
  if (auto proc = custom<QDOvalProcPtr>(kOvalProc))
    proc(verb, r);
  else
    StdOval(verb, r);
}

void roundRectCall(short verb, const Rect* r, short ovalWidth, short ovalHeight) {
  if (auto proc = custom<QDRRectProcPtr>(kRRectProc))
    proc(verb, r, ovalWidth, ovalHeight);
  else
    StdRRect(verb, r, ovalWidth, ovalHeight);
}

void arcCall(short verb, const Rect* r, short startAngle, short arcAngle) {
  if (auto proc = custom<QDArcProcPtr>(kArcProc))
    proc(verb, r, startAngle, arcAngle);
  else
    StdArc(verb, r, startAngle, arcAngle);
}

void storeFill(const Pattern* pat) {
  PortExtension* ext = currentExtension();
  if (ext != nullptr && pat != nullptr) storePattern(*ext, kFillBrush, pat->pat);
}

// Runs a fill with `ppat` standing in for the port's fill pattern.
template <class Draw>
void withFillPixPat(PixPatHandle ppat, Draw draw) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || ppat == nullptr || *ppat == nullptr) return;
  if (!isColourPort(ext->port)) {
    storePattern(*ext, kFillBrush, (**ppat).pat1Data.pat);
    draw();
    return;
  }
  CGrafPtr port = asColour(ext->port);
  PixPatHandle saved = port->fillPixPat;
  port->fillPixPat = ppat;
  draw();
  port->fillPixPat = saved;
}

}  // namespace

void eraseRectRoutine(const Rect* r) { rectCall(erase, r); }

void fillOvalWithPixPat(const Rect& r, PixPatHandle ppat) {
  withFillPixPat(ppat, [&] { ovalCall(fill, &r); });
}
void fillRoundRectWithPixPat(const Rect& r, short ovalWidth, short ovalHeight, PixPatHandle ppat) {
  withFillPixPat(ppat, [&] { roundRectCall(fill, &r, ovalWidth, ovalHeight); });
}
void fillArcWithPixPat(const Rect& r, short startAngle, short arcAngle, PixPatHandle ppat) {
  withFillPixPat(ppat, [&] { arcCall(fill, &r, startAngle, arcAngle); });
}
void fillRectWithPixPat(const Rect& r, PixPatHandle ppat) {
  withFillPixPat(ppat, [&] { rectCall(fill, &r); });
}
void invertArc(const Rect& r, short startAngle, short arcAngle) {
  arcCall(invert, &r, startAngle, arcAngle);
  resetHiliteMode();
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI void StdRect(short verb, const Rect* r) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || r == nullptr || rectEmpty(*r) || !validVerb(verb)) return;
  GrafPtr port = ext->port;
  if (verb == frame) {
    if (port->rgnSave != nullptr) {
      recordRegion(port, CreateRectRgn(r->left, r->top, r->right, r->bottom));
    } else if (port->polySave != nullptr) {
      Rect box = *r;
      MoveT(box.left, box.top);
      LineT(box.right, box.top);
      LineT(box.right, box.bottom);
      LineT(box.left, box.bottom);
      LineT(box.left, box.top);
    }
  }
  if (port->picSave != nullptr) recordShape(0x30, verb, *r, nullptr);
  if (!drawingAllowed(*ext)) return;
  Rect d = *r;
  transformRect(ext->transform, d);
  if (verb == frame)
    frameRectStrips(*ext, d);
  else if (verb == invert)
    invertRectangle(*ext, d);
  else
    fillRectByVerb(*ext, verbOf(verb), d);
}

TBXAPI void StdOval(short verb, const Rect* r) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || r == nullptr || rectEmpty(*r) || !validVerb(verb)) return;
  GrafPtr port = ext->port;
  if (verb == frame && port->rgnSave != nullptr) recordRegion(port, curvedBoxRegion(*r, 0, 0));
  if (port->picSave != nullptr) recordShape(0x50, verb, *r, nullptr);
  if (!drawingAllowed(*ext)) return;
  Rect d = curveBox(*ext, *r);
  PointList outer;
  double rx = (d.right - d.left) / 2.0, ry = (d.bottom - d.top) / 2.0;
  if (verb != frame) {
    curvedBoxOutline(d, rx, ry, outer);
    return fillPoints(*ext, verbOf(verb), outer);
  }
  PenExtent pen = devicePen(*ext);
  if (pen.w <= 0 || pen.h <= 0) return;
  if (thinPen(*ext)) {
    // Patterned or solid, a thin frame covers the same pixels.
    curvedBoxOutline(d, rx, ry, outer);
    frameCurveEdge(*ext, outer);
    return;
  }
  curvedBoxOutline(d, rx, ry, outer);
  if (d.right - d.left + 1 < 2 * pen.w || d.bottom - d.top + 1 < 2 * pen.h)
    return fillPoints(*ext, Verb::Frame, outer);
  PointList inner;
  curvedBoxOutline(insetBox(d, pen), rx - pen.w, ry - pen.h, inner);
  fillRing(*ext, outer, inner);
}

TBXAPI void StdRRect(short verb, const Rect* r, short ovalWidth, short ovalHeight) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || r == nullptr || rectEmpty(*r) || !validVerb(verb)) return;
  GrafPtr port = ext->port;
  int width = r->right - r->left, height = r->bottom - r->top;
  int ow = ovalWidth > width || ovalWidth < 1 ? width : ovalWidth;
  int oh = ovalHeight > height || ovalHeight < 1 ? height : ovalHeight;
  if (verb == frame && port->rgnSave != nullptr)
    recordRegion(port, curvedBoxRegion(*r, ow, oh));
  if (port->picSave != nullptr) recordRoundRect(verb, *r, ovalWidth, ovalHeight, nullptr);
  if (!drawingAllowed(*ext)) return;
  Rect d = curveBox(*ext, *r);
  ow = std::max(1, scaleLengthH(ext->transform, static_cast<int16_t>(ow)) - 1);
  oh = std::max(1, scaleLengthV(ext->transform, static_cast<int16_t>(oh)) - 1);
  PointList outer;
  if (verb != frame) {
    curvedBoxOutline(d, ow / 2.0, oh / 2.0, outer);
    return fillPoints(*ext, verbOf(verb), outer);
  }
  PenExtent pen = devicePen(*ext);
  if (pen.w <= 0 || pen.h <= 0) return;
  if (thinPen(*ext)) {
    curvedBoxOutline(d, ow / 2.0, oh / 2.0, outer);
    frameCurveEdge(*ext, outer);
    return;
  }
  curvedBoxOutline(d, ow / 2.0, oh / 2.0, outer);
  if (d.right - d.left + 1 < 2 * pen.w || d.bottom - d.top + 1 < 2 * pen.h)
    return fillPoints(*ext, Verb::Frame, outer);
  PointList inner;
  curvedBoxOutline(insetBox(d, pen), ow / 2.0 - pen.w, oh / 2.0 - pen.h, inner);
  fillRing(*ext, outer, inner);
}

TBXAPI void StdArc(short verb, const Rect* r, short startAngle, short arcAngle) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || r == nullptr || rectEmpty(*r) || !validVerb(verb)) return;
  GrafPtr port = ext->port;
  if (verb == frame && port->rgnSave != nullptr)
    recordRegion(port, curvedBoxRegion(*r, 0, 0));
  if (port->picSave != nullptr) recordArc(verb, *r, startAngle, arcAngle, nullptr);
  if (arcAngle == 0 || !drawingAllowed(*ext)) return;
  Rect d = curveBox(*ext, *r);
  int start = startAngle + ext->transform.rotation;
  double rx = (d.right - d.left) / 2.0, ry = (d.bottom - d.top) / 2.0;
  PenExtent pen = devicePen(*ext);
  if (verb == frame && (pen.w <= 0 || pen.h <= 0)) return;
  // Wedges and arcs are cut from the oval's own outline, so they cover
  // exactly the oval's pixels.
  PointList outer, inner, pieces;
  INT counts[3];
  int polygons = 0;
  curvedBoxOutline(d, rx, ry, outer);
  if (verb == frame && thinPen(*ext)) {
    sectorOutline(outer, nullptr, d, start, arcAngle, pieces, counts, polygons);
    if (pieces.ok) frameThinArc(*ext, outer, pieces, counts, polygons);
    return;
  }
  bool band = verb == frame && d.right - d.left + 1 >= 2 * pen.w && d.bottom - d.top + 1 >= 2 * pen.h;
  if (band) curvedBoxOutline(insetBox(d, pen), rx - pen.w, ry - pen.h, inner);
  sectorOutline(outer, band ? &inner : nullptr, d, start, arcAngle, pieces, counts, polygons);
  if (!pieces.ok || polygons == 0) return;
  fillPolygonsByVerb(*ext, verbOf(verb), pieces.points, counts, polygons);
}

TBXAPI void FrameRec(const Rect* r) {
  rectCall(frame, r);
  resetHiliteMode();
}
TBXAPI void PaintRect(const Rect* r) {
  rectCall(paint, r);
  resetHiliteMode();
}
// An application may patch EraseRect, so every caller goes through its trap.
TBXAPI void EraseRect(const Rect* r) { dispatchTrap(Trap::EraseRect, eraseRectRoutine, r); }
TBXAPI void InvertRec(const Rect* r) {
  rectCall(invert, r);
  resetHiliteMode();
}
TBXAPI void FillRec(const Rect* r, const Pattern* pat) {
  storeFill(pat);
  rectCall(fill, r);
}

TBXAPI void FillCRect(const Rect* r, PixPatHandle ppat) {
  if (r != nullptr) fillRectWithPixPat(*r, ppat);
}

TBXAPI void FrameOval(const Rect* r) {
  ovalCall(frame, r);
  resetHiliteMode();
}
TBXAPI void PaintOval(const Rect* r) {
  ovalCall(paint, r);
  resetHiliteMode();
}
TBXAPI void EraseOval(const Rect* r) { ovalCall(erase, r); }
TBXAPI void InvertOval(const Rect* r) {
  ovalCall(invert, r);
  resetHiliteMode();
}
TBXAPI void FillOval(const Rect* r, const Pattern* pat) {
  storeFill(pat);
  ovalCall(fill, r);
}

TBXAPI void FrameRoundRect(const Rect* r, short ovalWidth, short ovalHeight) {
  roundRectCall(frame, r, ovalWidth, ovalHeight);
  resetHiliteMode();
}
TBXAPI void PaintRoundRect(const Rect* r, short ovalWidth, short ovalHeight) {
  roundRectCall(paint, r, ovalWidth, ovalHeight);
  resetHiliteMode();
}
TBXAPI void EraseRoundRect(const Rect* r, short ovalWidth, short ovalHeight) {
  roundRectCall(erase, r, ovalWidth, ovalHeight);
}
TBXAPI void InvertRoundRect(const Rect* r, short ovalWidth, short ovalHeight) {
  roundRectCall(invert, r, ovalWidth, ovalHeight);
  resetHiliteMode();
}
TBXAPI void FillRoundRect(const Rect* r, short ovalWidth, short ovalHeight, const Pattern* pat) {
  storeFill(pat);
  roundRectCall(fill, r, ovalWidth, ovalHeight);
}

TBXAPI void FrameArc(const Rect* r, short startAngle, short arcAngle) {
  arcCall(frame, r, startAngle, arcAngle);
  resetHiliteMode();
}
TBXAPI void PaintArc(const Rect* r, short startAngle, short arcAngle) {
  arcCall(paint, r, startAngle, arcAngle);
  resetHiliteMode();
}
TBXAPI void EraseArc(const Rect* r, short startAngle, short arcAngle) {
  arcCall(erase, r, startAngle, arcAngle);
}
TBXAPI void FillArc(const Rect* r, short startAngle, short arcAngle, const Pattern* pat) {
  storeFill(pat);
  arcCall(fill, r, startAngle, arcAngle);
}

TBXAPI void PtToAngle(const Rect* r, Point pt, short* angle) {
  if (r == nullptr || angle == nullptr) return;
  double ch = (r->left + r->right) / 2.0, cv = (r->top + r->bottom) / 2.0;
  if (std::fabs(pt.v - cv) <= 0.25) {
    *angle = pt.h > ch ? 90 : 270;
    return;
  }
  if (std::fabs(pt.h - ch) <= 0.25) {
    *angle = pt.v <= cv ? 0 : 180;
    return;
  }
  // Mirrored vertically so that up is positive, then squared off so that
  // the corners of any rectangle lie at 45-degree multiples.
  Point p{static_cast<short>(r->top + r->bottom - pt.v), pt.h};
  Rect square{-500, -500, 500, 500};
  MapPt(&p, r, &square);
  double degrees = std::atan2(static_cast<double>(p.v), static_cast<double>(p.h)) * 180.0 /
                   3.14159265358979323846;
  int result = 90 - static_cast<int>(std::floor(degrees + 0.5));
  result %= 360;
  if (result < 0) result += 360;
  *angle = static_cast<short>(result);
}

}  // extern "C"
