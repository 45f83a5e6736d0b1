/*
 * The verb steps every shape shares, in device coordinates: rectangles as
 * pattern blits, frames as strips that never overlap, polygons and rings
 * with the even-odd rule, thin strokes with the platform's one-pixel pen and
 * thick ones as the filled outline the rectangular pen sweeps. State goes
 * through the port's cache (dc_state.cpp).
 */
#include <algorithm>

#include "quickdraw/shape_internal.h"
#include "session/session.h"

namespace tbx {
namespace {

const uint8_t* penPatternBytes(const PortExtension& ext) {
  GrafPtr port = ext.port;
  if (!isColourPort(port)) return port->pnPat.pat;
  PixPatHandle pp = asColour(port)->pnPixPat;
  return pp != nullptr && *pp != nullptr ? (**pp).pat1Data.pat : nullptr;
}

template <class Draw>
void onEachDC(PortExtension& ext, Draw draw) {
  draw(ext.dc);
  if (ext.mirrorDC != nullptr) draw(ext.mirrorDC);
}

}  // namespace

int16_t& brushAlignCounter();

void pushShapeBrush(PortExtension& ext, BrushKind kind) {
  if (brushAlignCounter() != 0 && ext.dc != nullptr) {
    // Screen alignment: the pattern's origin sits on a multiple of 8 in
    // global coordinates, so neighbouring windows' patterns meet seamlessly.
    Point origin{ext.port->portRect.top, ext.port->portRect.left};
    LocalToGlobal(&origin);
    int16_t x = static_cast<int16_t>(-origin.h & 7), y = static_cast<int16_t>(-origin.v & 7);
    if (x != ext.brushOrgX || y != ext.brushOrgY || ext.brushAlign == 0) {
      HGDIOBJ stock = GetStockObject(BLACK_BRUSH);
      SelectObject(ext.dc, stock);
      ext.dcCache.brush = stock;
      SetBrushOrgEx(ext.dc, x, y, nullptr);
      if (ext.mirrorDC != nullptr) SetBrushOrgEx(ext.mirrorDC, x, y, nullptr);
      ext.brushOrgX = x;
      ext.brushOrgY = y;
      ext.brushAlign = 1;
    }
  } else if (ext.brushAlign != 0 && ext.dc != nullptr) {
    SetBrushOrgEx(ext.dc, 0, 0, nullptr);
    if (ext.mirrorDC != nullptr) SetBrushOrgEx(ext.mirrorDC, 0, 0, nullptr);
    ext.brushOrgX = ext.brushOrgY = 0;
    ext.brushAlign = 0;
  }
  pushPatternBrush(ext, kind);
}

bool thinPen(const PortExtension& ext) {
  if (ext.onePixelPen) return true;
  const DrawingTransform& t = ext.transform;
  if (t.devPenWidth > 1 || t.devPenHeight > 1) return false;
  if (systemValue(kSelectorThinPatternedPens) != 0) {
    // Patterned hairlines are swept so that the pattern shows.
    const uint8_t* bytes = penPatternBytes(ext);
    if (bytes != nullptr && !allBytes(bytes, 0xFF) && !allBytes(bytes, 0x00)) return false;
  }
  return true;
}

VerbState verbState(const PortExtension& ext, Verb verb) {
  switch (verb) {
    case Verb::Frame:
    case Verb::Paint: return {true, kPenBrush, ext.penRop2};
    case Verb::Erase: return {true, kBackBrush, R2_COPYPEN};
    case Verb::Invert: return {false, kPenBrush, R2_NOT};
    case Verb::Fill: return {true, kFillBrush, R2_COPYPEN};
  }
  __builtin_unreachable();  // every verb is handled above
}

void pushPolyFillMode(PortExtension& ext, int mode) {
  if (ext.dcCache.polyFillMode == mode || ext.dc == nullptr) return;
  onEachDC(ext, [&](HDC dc) { SetPolyFillMode(dc, mode); });
  ext.dcCache.polyFillMode = static_cast<int16_t>(mode);
}

void fillRectByVerb(PortExtension& ext, Verb verb, const Rect& r) {
  if (rectEmpty(r)) return;
  VerbState s = verbState(ext, verb);
  if (s.usesBrush) pushShapeBrush(ext, s.kind);
  fillDeviceRect(ext, r, s.rop2);
}

void invertRectangle(PortExtension& ext, const Rect& r) {
  uint8_t mode = loadGlobal<uint8_t>(kSlotHiliteMode);
  if ((mode & 0x80) != 0 || ext.deviceDepth <= 1 || ext.dc == nullptr) {
    fillRectByVerb(ext, Verb::Invert, r);
    return;
  }
  // Highlighting exchanges the background colour and the highlight colour
  // and leaves every other pixel alone.
  RGBColor hilite = loadGlobal<RGBColor>(kSlotHiliteRGB);
  if (isColourPort(ext.port)) {
    Handle vars = asColour(ext.port)->grafVars;
    if (vars != nullptr && *vars != nullptr) hilite = reinterpret_cast<GrafVars*>(*vars)->rgbHiliteColor;
  }
  COLORREF back = ext.backColour & 0xFFFFFF, light = colourRefOf(hilite) & 0xFFFFFF;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      COLORREF pixel = GetPixel(ext.dc, x, y);
      if (pixel == CLR_INVALID) continue;
      pixel &= 0xFFFFFF;
      if (pixel == back)
        onEachDC(ext, [&](HDC dc) { SetPixelV(dc, x, y, light); });
      else if (pixel == light)
        onEachDC(ext, [&](HDC dc) { SetPixelV(dc, x, y, back); });
    }
}

void frameRectStrips(PortExtension& ext, const Rect& r) {
  const DrawingTransform& t = ext.transform;
  int w = ext.onePixelPen ? 1 : t.devPenWidth, h = ext.onePixelPen ? 1 : t.devPenHeight;
  if (w <= 0 || h <= 0 || rectEmpty(r)) return;
  pushShapeBrush(ext, kPenBrush);
  // Each strip starts where the one before ended, so a pen wider than half
  // the shape fills it once instead of twice.
  int top = r.top, bottom = r.bottom, left = r.left, right = r.right;
  int topEnd = std::min(bottom, top + h);
  int bottomStart = std::max(topEnd, bottom - h);
  int leftEnd = std::min(right, left + w);
  int rightStart = std::max(leftEnd, right - w);
  auto strip = [&](int t0, int l0, int b0, int r0) {
    Rect s{static_cast<short>(t0), static_cast<short>(l0), static_cast<short>(b0), static_cast<short>(r0)};
    if (!rectEmpty(s)) fillDeviceRect(ext, s, ext.penRop2);
  };
  strip(top, left, topEnd, right);
  strip(bottomStart, left, bottom, right);
  strip(topEnd, left, bottomStart, leftEnd);
  strip(topEnd, rightStart, bottomStart, right);
}

void fillPolygonsByVerb(PortExtension& ext, Verb verb, const POINT* points, const INT* counts,
                        int polygons) {
  if (polygons <= 0 || ext.dc == nullptr) return;
  VerbState s = verbState(ext, verb);
  if (s.usesBrush) pushShapeBrush(ext, s.kind);
  pushNullPen(ext);
  pushRop2(ext, s.rop2);
  pushBkMode(ext, OPAQUE);
  pushPolyFillMode(ext, ALTERNATE);
  if (polygons == 1)
    onEachDC(ext, [&](HDC dc) { Polygon(dc, points, counts[0]); });
  else
    onEachDC(ext, [&](HDC dc) { PolyPolygon(dc, points, counts, polygons); });
}

void fillSweep(PortExtension& ext, const PointList& outline) {
  if (!outline.ok || outline.count < 3 || ext.dc == nullptr) return;
  pushShapeBrush(ext, kPenBrush);
  pushNullPen(ext);
  pushRop2(ext, ext.penRop2);
  pushBkMode(ext, OPAQUE);
  pushPolyFillMode(ext, WINDING);
  onEachDC(ext, [&](HDC dc) { Polygon(dc, outline.points, outline.count); });
}

void strokeThin(PortExtension& ext, const POINT* points, int count) {
  if (count < 1 || ext.dc == nullptr) return;
  pushPen(ext);
  pushRop2(ext, ext.penRop2);
  pushBkMode(ext, ext.penBkMode);
  // The platform leaves out a path's last pixel; a Toolbox frame ends on
  // it. A closed path has already drawn it as its first.
  const POINT& first = points[0];
  const POINT& last = points[count - 1];
  bool single = true;
  for (int i = 1; i < count && single; ++i) single = points[i].x == first.x && points[i].y == first.y;
  bool open = last.x != first.x || last.y != first.y;
  onEachDC(ext, [&](HDC dc) {
    Polyline(dc, points, count);
    if (open || single) {
      POINT saved;
      MoveToEx(dc, last.x, last.y, &saved);
      LineTo(dc, last.x + 1, last.y);
      MoveToEx(dc, saved.x, saved.y, nullptr);
    }
  });
}

}  // namespace tbx
