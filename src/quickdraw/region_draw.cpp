/*
 * Drawing regions: FrameRg, PaintRg, EraseRgn, InvertRg and FillRg through
 * the port's rgnProc bottleneck, and StdRgn, which draws each region form
 * with the port's pen, background or fill pattern in device coordinates.
 */
#include "quickdraw/region_internal.h"
#include "quickdraw/shape_internal.h"
#include "session/session.h"

namespace tbx {
namespace {

// Rectangles draw exactly as the rectangle calls draw them, brush alignment
// included, so that a region and a rectangle side by side share one pattern.
void drawRectangle(PortExtension& ext, Verb verb, const Rect& r) {
  if (rectEmpty(r)) return;
  if (verb == Verb::Frame)
    frameRectStrips(ext, r);
  else
    fillRectByVerb(ext, verb, r);
}

// Selects the brush of `kind` (aligned like the shapes' brushes) and returns
// it for the platform calls that take a brush argument.
HBRUSH selectBrush(PortExtension& ext, BrushKind kind) {
  pushShapeBrush(ext, kind);
  return patternBrush(ext, kind);
}

void drawEngine(PortExtension& ext, Verb verb, HRGN engine) {
  HDC dc = ext.dc;
  switch (verb) {
    case Verb::Frame: {
      const DrawingTransform& t = ext.transform;
      int width = ext.onePixelPen ? 1 : t.devPenWidth, height = ext.onePixelPen ? 1 : t.devPenHeight;
      if (width <= 0 || height <= 0) return;
      pushRop2(ext, ext.penRop2);
      pushBkMode(ext, ext.penBkMode);
      FrameRgn(dc, engine, selectBrush(ext, kPenBrush), width, height);
      return;
    }
    case Verb::Paint:
      pushShapeBrush(ext, kPenBrush);
      pushNullPen(ext);
      pushRop2(ext, ext.penRop2);
      PaintRgn(dc, engine);
      return;
    case Verb::Erase:
      pushRop2(ext, R2_COPYPEN);
      FillRgn(dc, engine, selectBrush(ext, kBackBrush));
      return;
    case Verb::Invert:
      pushRop2(ext, R2_COPYPEN);
      InvertRgn(dc, engine);
      return;
    case Verb::Fill:
      pushRop2(ext, R2_COPYPEN);
      FillRgn(dc, engine, selectBrush(ext, kFillBrush));
      return;
  }
}

void drawInDevice(PortExtension& ext, Verb verb, RgnHandle rgn) {
  RegionView view = viewRegion(rgn);
  switch (view.form) {
    case RegionForm::Rectangle: drawRectangle(ext, verb, view.box); return;
    case RegionForm::Engine: drawEngine(ext, verb, view.engine); return;
    case RegionForm::Mask: {
      if (verb == Verb::Frame) {
        debugMessage("FrameRgn - bitmap style");
        return;
      }
      // A mask already converted (a mask clip) draws from its conversion;
      // any other draws a band of rows at a time, each pixel once.
      if (HRGN engine = convertedMask(view)) return drawEngine(ext, verb, engine);
      MaskBands bands(view);
      while (HRGN band = bands.next()) {
        drawEngine(ext, verb, band);
        DeleteObject(band);
      }
      return;
    }
  }
}

void dispatch(short verb, RgnHandle rgn) {
  GrafPtr port = currentPort();
  if (auto proc = reinterpret_cast<QDRgnProcPtr>(customProc(port, kRgnProc))) {
    proc(verb, rgn);
    return;
  }
  StdRgn(verb, rgn);
}

}  // namespace
}  // namespace tbx

using namespace tbx;

extern "C" {

// StdRgn draws; it never dispatches back to rgnProc, so a custom procedure
// may call it.
TBXAPI void StdRgn(short verb, RgnHandle rgn) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || rgn == nullptr || *rgn == nullptr) return;
  if (!validVerb(verb) || !drawingAllowed(*ext)) return;
  Verb kind = verbOf(verb);
  const DrawingTransform& t = ext->transform;
  bool turns = t.rotation != 0 || (t.flip & 3) != 0;
  if (t.scaling || turns) {
    // The region is drawn as its transformed box, leaving the handle alone.
    Rect box = viewRegion(rgn).box;
    if (rectEmpty(box)) return;
    transformRect(t, box);
    drawRectangle(*ext, kind, box);
  } else if (t.active) {
    short dh = static_cast<short>(t.dstH - t.srcH), dv = static_cast<short>(t.dstV - t.srcV);
    OffsetRg(rgn, dh, dv);
    drawInDevice(*ext, kind, rgn);
    OffsetRg(rgn, static_cast<short>(-dh), static_cast<short>(-dv));
  } else {
    drawInDevice(*ext, kind, rgn);
  }
  // NOT YET: bringing an open picture's recorder up to date.
}

TBXAPI void FrameRg(RgnHandle rgn) {
  dispatch(frame, rgn);
  resetHiliteMode();
}

TBXAPI void PaintRg(RgnHandle rgn) {
  dispatch(paint, rgn);
  resetHiliteMode();
}

TBXAPI void EraseRgn(RgnHandle rgn) { dispatch(erase, rgn); }

TBXAPI void InvertRg(RgnHandle rgn) {
  dispatch(invert, rgn);
  resetHiliteMode();
}

TBXAPI void FillRg(RgnHandle rgn, const Pattern* pat) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || pat == nullptr) return;
  storePattern(*ext, kFillBrush, pat->pat);
  dispatch(fill, rgn);
}

}  // extern "C"
