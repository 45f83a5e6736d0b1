/*
 * The pen and the port's patterns: transfer modes and their GDI raster
 * operations, pen size, patterns and pixel patterns, visibility, the pen
 * state record, the clip setters and TBX_ChangeThePortAttr. Setters only
 * record the value and mark what is stale; drawing pushes it (dc_state.cpp).
 */
#include <cstring>

#include "quickdraw/memory_glue.h"
#include "quickdraw/port_extension.h"
#include "session/session.h"

namespace tbx {
namespace {

// The pixel pattern fields sit at 2-byte alignment, so they are read and
// written by value, never through references.
PixPatHandle getPixPat(CGrafPtr port, BrushKind kind) {
  // The pixel pattern for a brush kind is read by value; the final return is reached only for a
  // kind outside the three enumerators, and the callers here check that range before calling.
  switch (kind) {
    case kPenBrush: return port->pnPixPat;
    case kBackBrush: return port->bkPixPat;
    case kFillBrush: return port->fillPixPat;
  }
  return nullptr;
}

void setPixPat(CGrafPtr port, BrushKind kind, PixPatHandle pp) {
  switch (kind) {
    case kPenBrush: port->pnPixPat = pp; return;
    case kBackBrush: port->bkPixPat = pp; return;
    case kFillBrush: port->fillPixPat = pp; return;
  }
}

// Rounds a 16.16 value to the nearest whole number, with halves going away from zero. For example,
// 0x18000 (1.5) gives (0x18000 + 0x8000) >> 16 = 2, and -0x18000 gives -2.
Fixed roundFixed(Fixed value) {
  return value >= 0 ? (value + 0x8000) >> 16 : -((-value + 0x8000) >> 16);
}

}  // namespace

// Modes 40 to 63 move down by 8 and all other values pass through, so 50 becomes 42. modeState and
// the pnMode comparison in setPenMode both see the reduced value.
int16_t reduceMode(int mode) {
  if (mode >= 40 && mode <= 63) mode -= 8;
  return static_cast<int16_t>(mode);
}

// Any mode that no case lists falls back to R2_MASKPEN on a transparent background, and that
// includes values outside the named constants.
ModeState modeState(int mode) {
  ModeState s{R2_MASKPEN, TRANSPARENT, 0};
  switch (mode) {
    case srcCopy: case patCopy: case blend: s = {R2_COPYPEN, OPAQUE, 0}; break;
    case srcXor: case patXor: case addOver: case subOver: s = {R2_NOTXORPEN, TRANSPARENT, 0}; break;
    case srcBic: case patBic: case addPin: case addMax: s = {R2_MERGENOTPEN, TRANSPARENT, 0}; break;
    case notSrcCopy: case notPatCopy: s = {R2_NOTCOPYPEN, OPAQUE, 0}; break;
    case notSrcOr: case notPatOr: s = {R2_MASKNOTPEN, OPAQUE, 0}; break;
    case notSrcXor: case notPatXor: s = {R2_XORPEN, OPAQUE, 0}; break;
    case notSrcBic: case notPatBic: s = {R2_MERGEPEN, OPAQUE, 0}; break;
    default: break;
  }
  // modeClass is 0 for 0–15, 32–39 and 47, and 1 for everything else. setPenMode copies it into
  // ext.modeClass, which the plain-mode test in drawingAllowed reads.
  bool plain = (mode >= 0 && mode <= 15) || (mode >= 32 && mode <= 39) || mode == 47;
  s.modeClass = plain ? 0 : 1;
  return s;
}

// Stores a pattern as the pen, background or fill pattern of the current
// port. A colour port keeps old-style patterns in its own pixel pattern: a
// pixel pattern the application installed is only pointed to, never written.
void storePattern(PortExtension& ext, BrushKind kind, const uint8_t bytes[8]) {
  // kind indexes ownPatterns[3] below, so an out-of-range kind must stop here.
  if (kind < kPenBrush || kind > kFillBrush) return;
  GrafPtr port = ext.port;
  if (isColourPort(port)) {
    // This is a reference into the extension, so a pattern made here stays with the port for later
    // calls.
    PixPatHandle& own = ext.ownPatterns[kind];
    // The pattern is made on first need. If it cannot be made, the port keeps whatever pattern it
    // had.
    if (own == nullptr) own = newPortPixPat(bytes);
    if (own == nullptr || *own == nullptr) return;
    // The port's own pattern is reinstalled on every call, which replaces any pixel pattern the
    // application had installed for this kind.
    setPixPat(asColour(port), kind, own);
    PixPat& pp = **own;
    // When the bytes are the same old-style pattern, the call returns early so the brush already
    // built for them is kept.
    if (pp.patType == 0 && std::memcmp(pp.pat1Data.pat, bytes, 8) == 0) return;
    pp.patType = 0;
    std::memcpy(pp.pat1Data.pat, bytes, 8);
    // A brush built from the old bytes is now stale. If that brush is still selected in the DC, a
    // stock brush is selected first, because GDI does not delete an object that is selected into a
    // DC.
    if (pp.patBrush != 0) {
      HGDIOBJ brush = handleFrom<HGDIOBJ>(pp.patBrush);
      if (ext.dcCache.brush == brush) {
        SelectObject(ext.dc, GetStockObject(BLACK_BRUSH));
        ext.dcCache.brush = GetStockObject(BLACK_BRUSH);
      }
      DeleteObject(brush);
      pp.patBrush = 0;
    }
    return;
  }
  // On a monochrome port the bytes go straight into the GrafPort pattern field.
  Pattern* target = kind == kPenBrush ? &port->pnPat : kind == kBackBrush ? &port->bkPat : &port->fillPat;
  std::memcpy(target->pat, bytes, 8);
}

void setPenPattern(PortExtension& ext, const uint8_t bytes[8]) {
  storePattern(ext, kPenBrush, bytes);
  // Bit 0 marks the pen as an old-style pattern. GetPenState reads this bit, and installPixPat
  // clears it.
  ext.patternFlags |= 1;
  // Only an all-black pattern gives a solid pen; any other pattern, for example a gray one, gives
  // PS_DOT. The pen is marked for rebuilding only when this style changes.
  int16_t style = allBytes(bytes, 0xFF) ? PS_SOLID : PS_DOT;
  if (style != ext.penStyle) {
    ext.penStyle = style;
    ext.penStale |= 1;
  }
}

// Points the port at a pixel pattern. The port's own pattern stays with the
// port (the next old-style pattern goes back into it) and the application's
// stays the application's: neither is written or disposed here.
void installPixPat(PortExtension& ext, BrushKind kind, PixPatHandle pp) {
  // kind is used with getPixPat, setPixPat and storePattern, which cover only the three brush
  // kinds.
  if (kind < kPenBrush || kind > kFillBrush) return;
  GrafPtr port = ext.port;
  // A monochrome port takes only the pattern's old-style bytes. The pen goes through setPenPattern
  // so its style and flag stay in step. A null handle changes nothing.
  if (!isColourPort(port)) {
    if (pp != nullptr && *pp != nullptr) {
      if (kind == kPenBrush)
        setPenPattern(ext, (**pp).pat1Data.pat);
      else
        storePattern(ext, kind, (**pp).pat1Data.pat);
    }
    return;
  }
  // Installing the same handle again leaves the stale bits untouched.
  if (getPixPat(asColour(port), kind) == pp) return;
  setPixPat(asColour(port), kind, pp);
  // With bit 0 clear, GetPenState reports the pen by its handle instead of by its bytes.
  if (kind == kPenBrush) {
    ext.patternFlags &= static_cast<uint16_t>(~1u);
    ext.penStale |= 1;
  }
}

void setPenMode(PortExtension& ext, int mode) {
  int16_t reduced = reduceMode(mode);
  // The reduced values are compared, so modes 50 and 42 count as the same mode and cause no
  // rebuild.
  if (ext.port->pnMode == reduced) return;
  ext.port->pnMode = reduced;
  ModeState s = modeState(reduced);
  ext.penStale |= 1;
  ext.modeClass = s.modeClass;
  ext.penRop2 = s.rop2;
  ext.penBkMode = s.bkMode;
}

void setPenSize(PortExtension& ext, short width, short height) {
  GrafPtr port = ext.port;
  // The pen is marked stale only on a real change, but updateDevicePen runs every time.
  if (port->pnSize.h != width || port->pnSize.v != height) ext.penStale |= 1;
  port->pnSize.h = width;
  port->pnSize.v = height;
  // An empty pen turns pen scaling off.
  if (width == 0 || height == 0) ext.penScaling = false;
  updateDevicePen(ext);
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI void PenMode(short mode) {
  if (PortExtension* ext = currentExtension()) setPenMode(*ext, mode);
}

TBXAPI void PenSize(short width, short height) {
  if (PortExtension* ext = currentExtension()) setPenSize(*ext, width, height);
}

TBXAPI void PenPat(const Pattern* pat) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || pat == nullptr) return;
  setPenPattern(*ext, pat->pat);
}

TBXAPI void BackPat(const Pattern* pat) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || pat == nullptr) return;
  storePattern(*ext, kBackBrush, pat->pat);
}

TBXAPI void PenPixPat(PixPatHandle ppat) {
  if (PortExtension* ext = currentExtension()) installPixPat(*ext, kPenBrush, ppat);
}

TBXAPI void BackPixPat(PixPatHandle ppat) {
  if (PortExtension* ext = currentExtension()) installPixPat(*ext, kBackBrush, ppat);
}

TBXAPI void PenNormal(void) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr) return;
  static const uint8_t kBlack[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // The order is size, then mode, then pattern; the all-0xFF bytes give a solid pen.
  setPenSize(*ext, 1, 1);
  setPenMode(*ext, patCopy);
  setPenPattern(*ext, kBlack);
}

TBXAPI void HidePen(void) {
  // pnVis is a counter: each HidePen needs a matching ShowPen, and the pen draws only while the
  // counter is 0 or above.
  if (PortExtension* ext = currentExtension()) --ext->port->pnVis;
}

TBXAPI void ShowPen(void) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr) return;
  ++ext->port->pnVis;
  // A clip that changed while the pen was hidden was not selected then.
  if (ext->port->pnVis >= 0 && ext->clipPending) clipChanged(ext->port);
}

TBXAPI void GetPen(Point* pt) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || pt == nullptr) return;
  *pt = ext->port->pnLoc;
}

TBXAPI void GetPenState(PenState* ps) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || ps == nullptr) return;
  GrafPtr port = ext->port;
  ps->pnLoc = port->pnLoc;
  ps->pnSize = port->pnSize;
  ps->pnMode = port->pnMode;
  // On a monochrome port, pnPat is the pattern as it is.
  if (!isColourPort(port)) {
    ps->pnPat = port->pnPat;
    return;
  }
  PixPatHandle pp = asColour(port)->pnPixPat;
  // A pixel-pattern pen is reported by setting bit 15 of pnMode and placing the handle's bytes,
  // zero-padded, in pnPat. SetPenState reads both back.
  if ((ext->patternFlags & 1) == 0 && pp != nullptr) {
    ps->pnMode = static_cast<short>(ps->pnMode | 0x8000);
    static_assert(sizeof(PixPatHandle) <= sizeof(Pattern), "a handle fits the pattern field");
    std::memset(ps->pnPat.pat, 0, 8);
    std::memcpy(ps->pnPat.pat, &pp, sizeof(pp));
  } else if (pp != nullptr) {
    // An old-style pen on a colour port is reported with the bytes held in its own pixel pattern.
    ps->pnPat = (**pp).pat1Data;
  } else {
    // A colour port with no pen pixel pattern is reported as all black.
    std::memset(ps->pnPat.pat, 0xFF, 8);
  }
}

TBXAPI void SetPenState(const PenState* ps) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || ps == nullptr) return;
  ext->port->pnLoc = ps->pnLoc;
  setPenSize(*ext, ps->pnSize.h, ps->pnSize.v);  // also moves the device pen
  // Bit 15 selects the handle form only on a colour port. In both branches the mode is masked to
  // 15 bits before it is set.
  if ((ps->pnMode & 0x8000) && isColourPort(ext->port)) {
    setPenMode(*ext, ps->pnMode & 0x7FFF);
    PixPatHandle pp;
    std::memcpy(&pp, ps->pnPat.pat, sizeof(pp));
    installPixPat(*ext, kPenBrush, pp);
  } else {
    setPenMode(*ext, ps->pnMode & 0x7FFF);
    setPenPattern(*ext, ps->pnPat.pat);
  }
}

TBXAPI void TBX_MoveFixedAmount(short relative, Fixed dh, Fixed dv) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr) return;
  GrafPtr port = ext->port;
  DrawingTransform& t = ext->transform;
  // An absolute move starts from the origin in both local and device coordinates, and the amounts
  // are then added.
  if (!relative) {
    port->pnLoc = Point{0, 0};
    t.devPenH = t.devPenV = 0;
  }
  port->pnLoc.h = static_cast<short>(port->pnLoc.h + roundFixed(dh));
  port->pnLoc.v = static_cast<short>(port->pnLoc.v + roundFixed(dv));
  // The move is recorded as the start of a new sub-path while a region or polygon is being
  // recorded.
  if (port->rgnSave != nullptr || port->polySave != nullptr) recordPenMove(port, port->pnLoc, true);
  // The device pen moves by the scaled amounts, so that fractional steps
  // stay in device units (the scale is 1 without scaling).
  int64_t scaledH = dh, scaledV = dv;
  // The extents must be non-zero to divide by them. The 64-bit product keeps the multiplication
  // from overflowing. For example, dh = 0x18000 (1.5) with a destination twice the source gives
  // 0x30000, so the device pen moves 3 while pnLoc moves 2.
  if (t.scaling && t.srcWidth != 0 && t.srcHeight != 0) {
    scaledH = scaledH * t.dstWidth / t.srcWidth;
    scaledV = scaledV * t.dstHeight / t.srcHeight;
  }
  t.devPenH = static_cast<int16_t>(t.devPenH + roundFixed(static_cast<Fixed>(scaledH)));
  t.devPenV = static_cast<int16_t>(t.devPenV + roundFixed(static_cast<Fixed>(scaledV)));
  // The device pen is moved on the DC only while the pen is visible.
  if (port->pnVis >= 0 && ext->dc != nullptr) MoveToEx(ext->dc, t.devPenH, t.devPenV, nullptr);
}

TBXAPI void TBX_ChangeThePortAttr(void) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr) return;
  GrafPtr port = ext->port;
  // The mode state is rebuilt from the pnMode and txMode stored in the port. The pen and font are
  // then marked stale, so the next drawing call selects them again.
  ModeState pen = modeState(reduceMode(port->pnMode)), text = modeState(reduceMode(port->txMode));
  ext->penStale |= 1;
  ext->modeClass = pen.modeClass;
  ext->penRop2 = pen.rop2;
  ext->penBkMode = pen.bkMode;
  ext->textBkMode = text.bkMode;
  ext->fontStale = true;
  // With no extra space, any text justification left on the DC is cleared.
  if (port->spExtra == 0 && ext->dc != nullptr) SetTextJustification(ext->dc, 0, 0);
  // ForeColor and BackColor are called again so the colours are bound from the port's fgColor and
  // bkColor.
  ForeColor(port->fgColor);
  BackColor(port->bkColor);
}

TBXAPI void TBX_UseRectForLine(short value) { qdState().useRectForLine = value; }

TBXAPI void ClipRect(const Rect* r) {
  PortExtension* ext = currentExtension();
  // A port without a clip region is left as it is.
  if (ext == nullptr || r == nullptr || ext->port->clipRgn == nullptr) return;
  RectRgn(ext->port->clipRgn, r);
  clipChanged(ext->port);
}

TBXAPI void SetClip(RgnHandle rgn) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || rgn == nullptr || ext->port->clipRgn == nullptr) return;
  // The caller's region is copied, and the caller keeps ownership of rgn.
  CopyRg(rgn, ext->port->clipRgn);
  clipChanged(ext->port);
}

TBXAPI void GetClip(RgnHandle rgn) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || rgn == nullptr || ext->port->clipRgn == nullptr) return;
  CopyRg(ext->port->clipRgn, rgn);
}

}  // extern "C"
