/*
 * Lines and pen moves: Move, MoveT, Line, LineT through the port's lineProc,
 * and StdLine. The Toolbox pen is a rectangle hanging below and to the right
 * of the path, so straight lines are the blit of the rectangle they sweep on
 * every kind of DC, thin diagonals use the platform's one-pixel pen, and
 * thick or patterned diagonals are the swept outline.
 */
#include <algorithm>

#include "pictures/recorder.h"
#include "quickdraw/shape_internal.h"

namespace tbx {
namespace {

void drawLine(PortExtension& ext, POINT from, POINT to, int w, int h) {
  if (from.x == to.x || from.y == to.y) {
    Rect r{static_cast<short>(std::min(from.y, to.y)), static_cast<short>(std::min(from.x, to.x)),
           static_cast<short>(std::max(from.y, to.y) + h), static_cast<short>(std::max(from.x, to.x) + w)};
    pushShapeBrush(ext, kPenBrush);
    fillDeviceRect(ext, r, ext.penRop2);
    return;
  }
  if (thinPen(ext)) {
    pushPen(ext);
    pushRop2(ext, ext.penRop2);
    pushBkMode(ext, ext.penBkMode);
    // The platform leaves out the end point; the second step draws it alone.
    auto stroke = [&](HDC dc) {
      MoveToEx(dc, from.x, from.y, nullptr);
      LineTo(dc, to.x, to.y);
      LineTo(dc, to.x + 1, to.y);
    };
    stroke(ext.dc);
    if (ext.mirrorDC != nullptr) stroke(ext.mirrorDC);
    return;
  }
  POINT path[2] = {from, to};
  PointList outline;
  penSweep(path, 2, w, h, outline);
  fillSweep(ext, outline);
}

// Moves the pen in local and device coordinates; a move that starts a new
// sub-path is recorded as such by an open region.
PortExtension* movePen(Point to, bool startsSubPath, POINT& deviceFrom) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr) return nullptr;
  GrafPtr port = ext->port;
  DrawingTransform& t = ext->transform;
  deviceFrom = POINT{t.devPenH, t.devPenV};
  port->pnLoc = to;
  int16_t h = to.h, v = to.v;
  transformPoint(t, h, v);
  t.devPenH = h;
  t.devPenV = v;
  if (port->polySave != nullptr) recordPenMove(port, to, startsSubPath);
  return ext;
}

void syncDevicePen(PortExtension& ext) {
  if (ext.port->pnVis < 0 || ext.dc == nullptr) return;
  MoveToEx(ext.dc, ext.transform.devPenH, ext.transform.devPenV, nullptr);
  if (ext.mirrorDC != nullptr) MoveToEx(ext.mirrorDC, ext.transform.devPenH, ext.transform.devPenV, nullptr);
}

void moveTo(short h, short v) {
  POINT from;
  if (PortExtension* ext = movePen(Point{v, h}, true, from)) syncDevicePen(*ext);
}

void lineCall(Point to) {
  if (auto proc = reinterpret_cast<QDLineProcPtr>(customProc(currentPort(), kLineProc)))
    proc(to);
  else
    StdLine(to);
  resetHiliteMode();
}

}  // namespace
}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI void StdLine(Point newPt) {
  if (GrafPtr port = currentPort(); port != nullptr && port->picSave != nullptr) recordLine(port->pnLoc, newPt);
  POINT from;
  PortExtension* ext = movePen(newPt, false, from);
  if (ext == nullptr) return;
  const DrawingTransform& t = ext->transform;
  int w = ext->onePixelPen ? 1 : t.devPenWidth, h = ext->onePixelPen ? 1 : t.devPenHeight;
  // NOT YET: the printer's rectangle lines (TBX_UseRectForLine) and minimum line width.
  if (w > 0 && h > 0 && drawingAllowed(*ext)) drawLine(*ext, from, POINT{t.devPenH, t.devPenV}, w, h);
  syncDevicePen(*ext);
}

TBXAPI void MoveT(short h, short v) { moveTo(h, v); }

TBXAPI void Move(short dh, short dv) {
  GrafPtr port = currentPort();
  if (port == nullptr) return;
  moveTo(static_cast<short>(port->pnLoc.h + dh), static_cast<short>(port->pnLoc.v + dv));
}

TBXAPI void LineT(short h, short v) { lineCall(Point{v, h}); }

TBXAPI void Line(short dh, short dv) {
  GrafPtr port = currentPort();
  if (port == nullptr) return;
  lineCall(Point{static_cast<short>(port->pnLoc.v + dv), static_cast<short>(port->pnLoc.h + dh)});
}

}  // extern "C"
