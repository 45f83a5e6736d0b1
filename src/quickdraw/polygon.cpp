/*
 * Polygons: OpenPoly, ClosePoly and KillPoly over the recorder the region
 * calls share, OffsetPoly and MapPoly, the five verbs through polyProc and
 * StdPoly, and TBX_PolyPolygon. A polygon handle may come from a resource,
 * so only the points its handle really holds are ever read.
 */
#include <algorithm>

#include "quickdraw/memory_glue.h"
#include "pictures/recorder.h"
#include "quickdraw/shape_internal.h"

namespace tbx {
namespace {

// These are the bytes before the first point; each point after them takes 4 bytes.
constexpr Size kPolygonHeader = 10;

// The number of points both polySize and the handle's size vouch for.
int heldPoints(PolyHandle poly) {
  if (poly == nullptr || *poly == nullptr) return 0;
  Size size = qdHandleSize(reinterpret_cast<Handle>(poly));
  if (size < kPolygonHeader) return 0;
  // For example, polySize 30 in a 26-byte handle declares 5 points but holds 4, so 4 are used. A
  // polySize below 10 gives a negative count, which is clamped to 0.
  int declared = (static_cast<int>((**poly).polySize) - static_cast<int>(kPolygonHeader)) / 4;
  int held = static_cast<int>((size - kPolygonHeader) / 4);
  return std::max(0, std::min(declared, held));
}

}  // namespace

// On a colour port, fillPixPat is swapped in only for this call and then restored. On a monochrome
// port, the pattern's bytes become the fill pattern for good. In both cases StdPoly is called
// directly, not through polyProc.
void fillPolyWithPixPat(PolyHandle poly, PixPatHandle ppat) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || ppat == nullptr || *ppat == nullptr) return;
  if (!isColourPort(ext->port)) {
    storePattern(*ext, kFillBrush, (**ppat).pat1Data.pat);
    StdPoly(fill, poly);
    return;
  }
  CGrafPtr port = asColour(ext->port);
  PixPatHandle saved = port->fillPixPat;
  port->fillPixPat = ppat;
  StdPoly(fill, poly);
  port->fillPixPat = saved;
}

namespace {

void polyCall(short verb, PolyHandle poly) {
  if (auto proc = reinterpret_cast<QDPolyProcPtr>(customProc(currentPort(), kPolyProc)))
    proc(verb, poly);
  else
    StdPoly(verb, poly);
}

// The points in device coordinates; local copies, so that recording into
// the polygon being drawn cannot move them.
void devicePoints(const PortExtension& ext, PolyHandle poly, int count, PointList& out) {
  // Conversion stops at the first point the list fails to add, and callers then check out.ok.
  out.reserve(count);
  for (int i = 0; i < count && out.ok; ++i) {
    int16_t h = (**poly).polyPoints[i].h, v = (**poly).polyPoints[i].v;
    transformPoint(ext.transform, h, v);
    out.add(h, v);
  }
}

}  // namespace

void mapPoint(Point& pt, const Rect& src, const Rect& dst);

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI PolyHandle OpenPoly(void) {
  GrafPtr port = currentPort();
  // Only one recording runs per port, and the port must have an extension.
  if (port == nullptr || extensionOf(port) == nullptr || port->polySave != nullptr) return nullptr;
  return polygonBegin(port);
}

TBXAPI void ClosePoly(void) {
  GrafPtr port = currentPort();
  // The same recorder serves OpenRgn, so ClosePoly does nothing while a region records.
  if (port == nullptr || port->polySave == nullptr || port->rgnSave != nullptr) return;
  polygonEnd(port);
}

TBXAPI void KillPoly(PolyHandle poly) {
  if (poly == nullptr) return;
  // Killed before ClosePoly: the recording ends first, so that later pen
  // moves do not append to a disposed handle.
  GrafPtr port = currentPort();
  // The recording is ended only when this handle is the polygon being recorded and no region
  // shares the recorder.
  if (port != nullptr && port->polySave == reinterpret_cast<Handle>(poly) && port->rgnSave == nullptr)
    polygonEnd(port);
  qdDisposeHandle(reinterpret_cast<Handle>(poly));
}

TBXAPI void OffsetPoly(PolyHandle poly, short dh, short dv) {
  if (poly == nullptr || *poly == nullptr) return;
  // The 10-byte header must be present before polyBBox is written; the points are bounded by
  // heldPoints.
  if (qdHandleSize(reinterpret_cast<Handle>(poly)) < kPolygonHeader) return;
  int n = heldPoints(poly);
  MacPolygon& p = **poly;
  for (int i = 0; i < n; ++i) {
    p.polyPoints[i].h = static_cast<short>(p.polyPoints[i].h + dh);
    p.polyPoints[i].v = static_cast<short>(p.polyPoints[i].v + dv);
  }
  // The box is offset by the same amounts and is not recomputed from the points.
  Rect box = p.polyBBox;
  OffsetRec(&box, dh, dv);
  p.polyBBox = box;
}

TBXAPI void MapPoly(PolyHandle poly, const Rect* src, const Rect* dst) {
  if (poly == nullptr || *poly == nullptr || src == nullptr || dst == nullptr) return;
  if (qdHandleSize(reinterpret_cast<Handle>(poly)) < kPolygonHeader) return;
  int n = heldPoints(poly);
  MacPolygon& p = **poly;
  for (int i = 0; i < n; ++i) {
    Point pt = p.polyPoints[i];
    mapPoint(pt, *src, *dst);
    p.polyPoints[i] = pt;
  }
  Rect box = p.polyBBox;
  // The box is mapped as a rectangle through MapRect, apart from the points.
  MapRect(&box, src, dst);
  p.polyBBox = box;
}

TBXAPI void StdPoly(short verb, PolyHandle poly) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || !validVerb(verb)) return;
  int n = heldPoints(poly);
  if (n == 0) return;
  GrafPtr port = ext->port;
  // The picture is recorded before the drawing checks, so a polygon is recorded even when nothing
  // is drawn.
  if (port->picSave != nullptr) recordPolygon(verb, poly, nullptr);
  PointList points;
  // For each verb other than frame, the device points are filled through fillPolygonsByVerb.
  if (verb != frame) {
    if (!drawingAllowed(*ext)) return;
    devicePoints(*ext, poly, n, points);
    if (!points.ok) return;
    INT count = points.count;
    fillPolygonsByVerb(*ext, verbOf(verb), points.points, &count, 1);
    return;
  }
  const DrawingTransform& t = ext->transform;
  int w = ext->onePixelPen ? 1 : t.devPenWidth, h = ext->onePixelPen ? 1 : t.devPenHeight;
  // An empty pen draws nothing, but while a region is being recorded the outline must still be
  // replayed into it.
  if ((w <= 0 || h <= 0) && port->rgnSave == nullptr) return;
  // The points are copied first because each LineT appends to the recording handle, which may be
  // this same polygon. LineT goes through the port's lineProc.
  if (port->polySave != nullptr) {
    PointList local;
    local.reserve(n);
    for (int i = 0; i < n; ++i) local.add((**poly).polyPoints[i].h, (**poly).polyPoints[i].v);
    if (!local.ok) return;
    MoveT(static_cast<short>(local.points[0].x), static_cast<short>(local.points[0].y));
    for (int i = 1; i < local.count; ++i)
      LineT(static_cast<short>(local.points[i].x), static_cast<short>(local.points[i].y));
  }
  if (w <= 0 || h <= 0 || !drawingAllowed(*ext)) return;
  devicePoints(*ext, poly, n, points);
  if (!points.ok) return;
  // A thin pen strokes the points directly; a wider pen fills the outline swept by the pen
  // rectangle.
  if (thinPen(*ext)) {
    strokeThin(*ext, points.points, points.count);
    return;
  }
  PointList outline;
  penSweep(points.points, points.count, w, h, outline);
  fillSweep(*ext, outline);
}

TBXAPI void FramePoly(PolyHandle poly) {
  polyCall(frame, poly);
  resetHiliteMode();
}
TBXAPI void PaintPoly(PolyHandle poly) {
  polyCall(paint, poly);
  resetHiliteMode();
}
TBXAPI void ErasePoly(PolyHandle poly) { polyCall(erase, poly); }
TBXAPI void InvertPoly(PolyHandle poly) {
  polyCall(invert, poly);
  resetHiliteMode();
}
TBXAPI void FillPoly(PolyHandle poly, const Pattern* pat) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || pat == nullptr) return;
  // The pattern becomes the port's fill pattern for good, not only for this call.
  storePattern(*ext, kFillBrush, pat->pat);
  polyCall(fill, poly);
}

TBXAPI BOOL TBX_PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons) {
  PortExtension* ext = currentExtension();
  // Only the current port's own DC is accepted, and any invalid argument gives 0.
  if (ext == nullptr || hdc == nullptr || hdc != ext->dc || points == nullptr || counts == nullptr ||
      polygons <= 0)
    return 0;
  pushRop2(*ext, ext->penRop2);
  pushBkMode(*ext, OPAQUE);
  pushPatternBrush(*ext, kPenBrush);
  // The null pen fills the interiors with the pen pattern, under the pen's raster operation,
  // without drawing outlines.
  pushNullPen(*ext);
  return PolyPolygon(hdc, points, counts, polygons) ? 1 : 0;
}

}  // extern "C"
