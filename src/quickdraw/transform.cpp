/*
 * The drawing transform from local to device coordinates (rotation and
 * flips about a centre, then scaling or translation), its inverse, and the
 * coordinate calls built on it: SetOrigin, MovePortTo, PortSize, the
 * local/global conversions and XformXY/RevXformXY.
 *
 * The inverse undoes the steps in the opposite order: scaling or
 * translation first, then the flip, then the rotation, so that
 * RevXformXY(XformXY(p)) == p for every rotation and flip.
 */
#include <cstdint>
#include <utility>
#include <cstdlib>

#include "MacWindows.h"
#include "quickdraw/host_window.h"
#include "quickdraw/port_extension.h"
#include "session/session.h"
#include "session/traps.h"

namespace tbx {
namespace {

// MulDiv: a * b / c rounded to nearest (halves away from zero); -1 when c is 0.
int32_t mulDiv(int32_t a, int32_t b, int32_t c) {
  // A zero divisor yields -1 instead of dividing.
  if (c == 0) return -1;
  int64_t product = static_cast<int64_t>(a) * b;
  int64_t half = std::llabs(static_cast<int64_t>(c)) / 2;
  bool negative = (product < 0) != (c < 0);
  // For example, mulDiv(-5, 3, 2) gives product -15 and (15 + 1) / 2 = 8, so the result is -8:
  // -7.5 rounds away from zero.
  int64_t magnitude = (std::llabs(product) + half) / std::llabs(static_cast<int64_t>(c));
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

// Keeps the low 16 bits, so 32768 becomes -32768.
int16_t wrap16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

int16_t saturate16(int32_t value) {
  if (value > 32767) return 32767;
  if (value < -32768) return -32768;
  return static_cast<int16_t>(value);
}

// Only the low two bits of flip count.
bool turns(const DrawingTransform& t) { return t.rotation != 0 || (t.flip & 3) != 0; }

void flipOffsets(const DrawingTransform& t, int16_t& dh, int16_t& dv) {
  // Bit 1 negates the horizontal offset. Bit 2 negates the vertical offset only while bit 1 is
  // clear.
  if (t.flip & 1)
    dh = wrap16(-dh);
  else if (t.flip & 2)
    dv = wrap16(-dv);
}

void turnPoint(const DrawingTransform& t, int16_t& h, int16_t& v) {
  // The centre is an offset from the source origin, so it moves with SetOrigin.
  int16_t ch = wrap16(t.srcH + t.centreH), cv = wrap16(t.srcV + t.centreV);
  int16_t dh = wrap16(h - ch), dv = wrap16(v - cv), rh = dh, rv = dv;
  switch (t.rotation) {
    // At 90, the offset (10, 0) becomes (0, 10). Any rotation other than 90, 180 or 270 leaves the
    // offset unrotated.
    case 90: rh = wrap16(-dv), rv = dh; break;
    case 180: rh = wrap16(-dh), rv = wrap16(-dv); break;
    case 270: rh = dv, rv = wrap16(-dh); break;
    default: break;
  }
  // The flip follows the rotation here and precedes the unrotation in unturnPoint, so a round trip
  // returns the point.
  flipOffsets(t, rh, rv);
  h = wrap16(ch + rh);
  v = wrap16(cv + rv);
}

void unturnPoint(const DrawingTransform& t, int16_t& h, int16_t& v) {
  int16_t ch = wrap16(t.srcH + t.centreH), cv = wrap16(t.srcV + t.centreV);
  int16_t dh = wrap16(h - ch), dv = wrap16(v - cv);
  flipOffsets(t, dh, dv);
  int16_t rh = dh, rv = dv;
  switch (t.rotation) {
    // Inverse of 90: (0, 10) goes back to (10, 0).
    case 90: rh = dv, rv = wrap16(-dh); break;
    case 180: rh = wrap16(-dh), rv = wrap16(-dv); break;
    case 270: rh = wrap16(-dv), rv = dh; break;
    default: break;
  }
  h = wrap16(ch + rh);
  v = wrap16(cv + rv);
}

void normalise(Rect& r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
}

// Rectangles saturate where points wrap.
void mapRect(const DrawingTransform& t, Rect& r, bool forward) {
  // Pure translation moves the edges directly; an inactive transform changes nothing.
  if (!t.scaling && !turns(t)) {
    if (!t.active) return;
    int32_t dh = forward ? t.dstH - t.srcH : t.srcH - t.dstH;
    int32_t dv = forward ? t.dstV - t.srcV : t.srcV - t.dstV;
    r = Rect{saturate16(r.top + dv), saturate16(r.left + dh), saturate16(r.bottom + dv),
             saturate16(r.right + dh)};
    return;
  }
  int16_t h1 = r.left, v1 = r.top, h2 = r.right, v2 = r.bottom;
  if (forward) {
    transformPoint(t, h1, v1);
    transformPoint(t, h2, v2);
  } else {
    transformPointBack(t, h1, v1);
    transformPointBack(t, h2, v2);
  }
  // Rotation or a flip can swap the corners, so the rectangle is rebuilt and normalised.
  r = Rect{v1, h1, v2, h2};
  normalise(r);
  if (t.scaling) {
    // A scaled rectangle that collapses to zero width or height is widened to one pixel.
    if (r.right == r.left) r.right = saturate16(r.right + 1);
    if (r.bottom == r.top) r.bottom = saturate16(r.bottom + 1);
  }
}

}  // namespace

void transformUpdateActive(DrawingTransform& t) {
  // Active when scaling or any origin is non-zero. Rotation and flip are applied whatever this
  // flag says.
  t.active = (t.scaling || t.srcH != 0 || t.srcV != 0 || t.dstH != 0 || t.dstV != 0) ? 1 : 0;
}

void transformReset(PortExtension& ext) {
  DrawingTransform& t = ext.transform;
  t = DrawingTransform{};
  // Ratios of 1 make the factors identity and keep the divisors non-zero.
  t.srcWidth = t.srcHeight = t.dstWidth = t.dstHeight = 1;
  t.devPenHeight = t.devPenWidth = 1;
  if (ext.port != nullptr) {
    // The source origin is the portRect top-left and the destination is 0, so local (left, top)
    // maps to device (0, 0).
    t.srcH = ext.port->portRect.left;
    t.srcV = ext.port->portRect.top;
  }
  transformUpdateActive(t);
}

void transformPoint(const DrawingTransform& t, int16_t& h, int16_t& v) {
  if (turns(t)) turnPoint(t, h, v);
  if (t.scaling) {
    // At src 72, dst 300 with both origins 0, h 10 becomes 3000 / 72 = 41.67, which rounds to 42.
    h = wrap16(t.dstH + mulDiv(h - t.srcH, t.dstWidth, t.srcWidth));
    v = wrap16(t.dstV + mulDiv(v - t.srcV, t.dstHeight, t.srcHeight));
  } else if (t.active) {
    h = wrap16(h + t.dstH - t.srcH);
    v = wrap16(v + t.dstV - t.srcV);
  }
}

void transformPointBack(const DrawingTransform& t, int16_t& h, int16_t& v) {
  // Scaling is undone before the turn, the reverse of transformPoint.
  if (t.scaling) {
    h = wrap16(t.srcH + mulDiv(h - t.dstH, t.srcWidth, t.dstWidth));
    v = wrap16(t.srcV + mulDiv(v - t.dstV, t.srcHeight, t.dstHeight));
  } else if (t.active) {
    h = wrap16(h + t.srcH - t.dstH);
    v = wrap16(v + t.srcV - t.dstV);
  }
  if (turns(t)) unturnPoint(t, h, v);
}

void transformRect(const DrawingTransform& t, Rect& r) { mapRect(t, r, true); }
void transformRectBack(const DrawingTransform& t, Rect& r) { mapRect(t, r, false); }

int16_t scaleLengthH(const DrawingTransform& t, int16_t length) {
  // Zero stays zero. A length of 1 at 72/300 becomes 4.
  if (!t.scaling || length == 0) return length;
  return saturate16(mulDiv(length, t.dstWidth, t.srcWidth));
}

int16_t scaleLengthV(const DrawingTransform& t, int16_t length) {
  if (!t.scaling || length == 0) return length;
  return saturate16(mulDiv(length, t.dstHeight, t.srcHeight));
}

void updateDevicePen(PortExtension& ext) {
  DrawingTransform& t = ext.transform;
  GrafPtr port = ext.port;
  int16_t h = port->pnLoc.h, v = port->pnLoc.v;
  transformPoint(t, h, v);
  t.devPenH = h;
  t.devPenV = v;
  auto devLength = [&](int16_t length, int16_t scaled) -> int16_t {
    int32_t value = scaled;
    // penScale is 16.16 Fixed, so the product is shifted right by 16.
    if (ext.penScaling) value = static_cast<int32_t>((static_cast<int64_t>(value) * ext.penScale) >> 16);
    // A non-zero pen never falls below one device pixel.
    if (length != 0 && value < 1) value = 1;
    return saturate16(value);
  };
  t.devPenWidth = devLength(port->pnSize.h, scaleLengthH(t, port->pnSize.h));
  t.devPenHeight = devLength(port->pnSize.v, scaleLengthV(t, port->pnSize.v));
  // Sets bit 0 of penStale, so the pen is pushed again.
  ext.penStale |= 1;
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI void XformXY(short* h, short* v) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || h == nullptr || v == nullptr) return;
  transformPoint(ext->transform, *h, *v);
}

TBXAPI void RevXformXY(short* h, short* v) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || h == nullptr || v == nullptr) return;
  transformPointBack(ext->transform, *h, *v);
}

TBXAPI void XformUpdate(void) {
  if (PortExtension* ext = currentExtension()) updateDevicePen(*ext);
}

TBXAPI void TBX_XFormToQDRect(Rect* r) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || r == nullptr || !ext->transform.active) return;
  transformRect(ext->transform, *r);
}

}  // extern "C"

void tbx::setOriginRoutine(short h, short v) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr) return;
  GrafPtr port = ext->port;
  // dh and dv are the origin's shift. portRect moves by the same amount, so its size is unchanged:
  // left 0 with SetOrigin(100, v) gives left 100 and right + 100.
  int16_t dh = static_cast<int16_t>(h - port->portRect.left);
  int16_t dv = static_cast<int16_t>(v - port->portRect.top);
  port->portRect.left = static_cast<short>(port->portRect.left + dh);
  port->portRect.right = static_cast<short>(port->portRect.right + dh);
  port->portRect.top = static_cast<short>(port->portRect.top + dv);
  port->portRect.bottom = static_cast<short>(port->portRect.bottom + dv);
  ext->transform.srcH = h;
  ext->transform.srcV = v;
  transformUpdateActive(ext->transform);
  // The visible region is in local coordinates and moves with the origin.
  if (port->visRgn != nullptr) OffsetRg(port->visRgn, dh, dv);
  // A window keeps its update region in local coordinates: it moves too.
  if ((ext->flags & kPortOfWindow) != 0) {
    RgnHandle update = reinterpret_cast<WindowPeek>(port)->updateRgn;
    if (update != nullptr) OffsetRg(update, dh, dv);
  }
  clipChanged(port);
  // NOT YET: brush realignment while TBX_BrushAlign is on.
  updateDevicePen(*ext);
  // The DC's current position follows the new device pen only while the pen is visible and a DC
  // exists.
  if (port->pnVis >= 0 && ext->dc != nullptr)
    MoveToEx(ext->dc, ext->transform.devPenH, ext->transform.devPenV, nullptr);
}

extern "C" {

TBXAPI void SetOrigin(short h, short v) { dispatchTrap(Trap::SetOrigin, setOriginRoutine, h, v); }

TBXAPI void TBX_PortRectChange(void) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr) return;
  // Re-syncs the source origin after portRect was changed directly, then refreshes the device pen.
  ext->transform.srcH = ext->port->portRect.left;
  ext->transform.srcV = ext->port->portRect.top;
  transformUpdateActive(ext->transform);
  updateDevicePen(*ext);
}

TBXAPI void MovePortTo(short leftGlobal, short topGlobal) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr) return;
  Rect& r = ext->port->portRect;
  // Width and height are kept; only the rectangle's position changes.
  short width = static_cast<short>(r.right - r.left), height = static_cast<short>(r.bottom - r.top);
  r.left = leftGlobal;
  r.top = topGlobal;
  r.right = static_cast<short>(leftGlobal + width);
  r.bottom = static_cast<short>(topGlobal + height);
}

TBXAPI void PortSize(short width, short height) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr) return;
  Rect& r = ext->port->portRect;
  // The size is measured from left and top, so a negative width puts right before left.
  r.right = static_cast<short>(r.left + width);
  r.bottom = static_cast<short>(r.top + height);
}

TBXAPI void GlobalToLocal(Point* pt) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || pt == nullptr) return;
  POINT p{pt->h, pt->v};
  // Screen-to-client conversion applies only when the port has a window. The transform is undone
  // afterwards, the reverse of LocalToGlobal.
  if (ext->window != nullptr && screenToClient(ext->window, p)) {
    pt->h = static_cast<short>(p.x);
    pt->v = static_cast<short>(p.y);
  }
  if (ext->transform.active) transformPointBack(ext->transform, pt->h, pt->v);
}

TBXAPI void LocalToGlobal(Point* pt) {
  PortExtension* ext = currentExtension();
  // A port without a window leaves the point unchanged.
  if (ext == nullptr || pt == nullptr || ext->window == nullptr) return;
  if (ext->transform.active) transformPoint(ext->transform, pt->h, pt->v);
  // Global coordinates are screen coordinates, those NewWindow's bounds are
  // given in, so the content's top left comes back as the bounds' top left
  // whatever the frame around it; GlobalToLocal is the exact inverse.
  POINT p{pt->h, pt->v};
  // If the conversion fails, the point stays in device coordinates.
  if (!clientToScreen(ext->window, p)) return;
  pt->h = static_cast<short>(p.x);
  pt->v = static_cast<short>(p.y);
}

TBXAPI void TBX_LocalToScreen(Point* pt) {
  if (pt == nullptr) return;
  LocalToGlobal(pt);
  POINT origin{0, 0};
  // Adds the main window's client origin after LocalToGlobal.
  if (clientToScreen(sessionBlock().hwndMain, origin)) {
    pt->h = static_cast<short>(pt->h + origin.x);
    pt->v = static_cast<short>(pt->v + origin.y);
  }
}

TBXAPI void TBX_ScreenToLocal(Point* pt) {
  if (pt == nullptr) return;
  POINT origin{0, 0};
  // Subtracts the main window's client origin before GlobalToLocal, the reverse order of
  // TBX_LocalToScreen.
  if (clientToScreen(sessionBlock().hwndMain, origin)) {
    pt->h = static_cast<short>(pt->h - origin.x);
    pt->v = static_cast<short>(pt->v - origin.y);
  }
  GlobalToLocal(pt);
}

}  // extern "C"
