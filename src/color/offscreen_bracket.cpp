/*
 * The offscreen bracket: TBX_BeginOffScreen points the current port's
 * drawing at a memory bitmap and TBX_EndOffScreen puts the collected pixels
 * on the port in one transfer. The bitmap spans the port's device
 * coordinates from the origin to the rectangle's far corner, so drawing,
 * clips and CopyBits keep their device coordinates; only the rectangle is
 * transferred. Brackets do not nest.
 */
#include "MacWindows.h"
#include "color/offscreen.h"
#include "color/pixel_engine.h"
#include "color/transfer_endpoints.h"
#include "session/session.h"

namespace tbx {
namespace {

constexpr uint16_t kSwitchSmallBitmaps = 0x0008;

struct Bracket {
  bool active;
  PortExtension* ext;
  GrafPtr port;
  HDC memDC;
  HBITMAP bitmap;
  HGDIOBJ previous;
  HDC ownerDC;
  Rect device;
};
Bracket bracket;

void freeBracket() {
  if (bracket.memDC != nullptr && bracket.previous != nullptr) SelectObject(bracket.memDC, bracket.previous);
  if (bracket.bitmap != nullptr) DeleteObject(bracket.bitmap);
  if (bracket.memDC != nullptr) DeleteDC(bracket.memDC);
  bracket = Bracket{};
}

}  // namespace
}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI Boolean TBX_BeginOffScreen(Boolean erase, const Rect* rect) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || rect == nullptr || bracket.active || ext->dc == nullptr) return 0;
  if (rect->right == rect->left || rect->bottom == rect->top) return 0;
  Rect device = *rect;
  localToDevice(*ext, device);
  if (device.right <= 0 || device.bottom <= 0) return 0;
  int width = device.right, height = device.bottom;
  if (sessionSwitch(kSwitchSmallBitmaps)) width = height = 16;
  bracket.memDC = CreateCompatibleDC(ext->dc);
  bracket.bitmap = bracket.memDC != nullptr ? CreateCompatibleBitmap(ext->dc, width, height) : nullptr;
  bracket.previous = bracket.bitmap != nullptr ? SelectObject(bracket.memDC, bracket.bitmap) : nullptr;
  if (bracket.previous == nullptr) {
    freeBracket();  // no DC is left behind
    return 0;
  }
  // What lies under the rectangle now, so that a bracket that draws only
  // part of it transfers the rest unchanged.
  BitBlt(bracket.memDC, device.left, device.top, device.right - device.left, device.bottom - device.top, ext->dc,
         device.left, device.top, SRCCOPY);
  bracket.ext = ext;
  bracket.port = ext->port;
  bracket.ownerDC = ext->dc;
  bracket.device = device;
  pointPortAt(*ext, bracket.memDC);
  if (erase) {
    pushPatternBrush(*ext, kBackBrush);
    fillDeviceRect(*ext, device, R2_COPYPEN);
  }
  bracket.active = true;
  return 1;
}

TBXAPI void TBX_EndOffScreen(Boolean transfer, Boolean excludeUpdate, short mode) {
  if (!bracket.active) return;
  bracket.active = false;
  PortExtension* ext = extensionOf(bracket.port);
  if (ext != bracket.ext || ext == nullptr) {
    freeBracket();  // the port closed meanwhile
    return;
  }
  pointPortAt(*ext, bracket.ownerDC);
  if (transfer) {
    RgnHandle saved = nullptr;
    bool excluded = excludeUpdate && TBX_ExcludeUpdateRgn(bracket.port, 1, &saved);
    const Rect& d = bracket.device;
    BitBlt(bracket.ownerDC, d.left, d.top, d.right - d.left, d.bottom - d.top, bracket.memDC, d.left, d.top,
           rasterOperationOf(mode, false));
    if (excluded) TBX_ExcludeUpdateRgn(bracket.port, 0, &saved);
  }
  freeBracket();
}

TBXAPI Boolean TBX_ExcludeUpdateRgn(GrafPtr port, Boolean exclude, RgnHandle* saved) {
  if (saved == nullptr || extensionOf(port) == nullptr) return 0;
  if (exclude) {
    // Drawing into a window awaiting an update stays out of the region the
    // update will draw; only windows have update regions.
    *saved = nullptr;
    GrafPtr previous = currentPort();
    SetPort(port);
    Boolean changed = 0;
    RgnHandle update = reinterpret_cast<WindowPeek>(port)->updateRgn;
    if ((extensionOf(port)->flags & kPortOfWindow) != 0 && TBX_CheckUpdateRgn(port) && update != nullptr &&
        port->visRgn != nullptr) {
      if (RgnHandle reduced = NewRgn()) {
        DiffRgn(port->visRgn, update, reduced);
        *saved = port->visRgn;
        port->visRgn = reduced;
        TBX_VisRgnChange(port);
        changed = 1;
      }
    }
    if (previous != nullptr && extensionOf(previous) != nullptr) SetPort(previous);
    return changed;
  }
  if (*saved == nullptr) return 0;
  if (port->visRgn != nullptr) DisposeRgn(port->visRgn);
  port->visRgn = *saved;
  *saved = nullptr;
  TBX_VisRgnChange(port);
  return 1;
}

}  // extern "C"
