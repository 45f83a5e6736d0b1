/*
 * Rebinding the current port to another device context: TBX_SwaphDC (with
 * mirrored selections in mode 1) and TBX_SetWMgrPortDC, which lends the
 * screen port to the Window Manager for drawing into any window DC; and
 * ScrollRect, which moves pixels inside the port's DC.
 */
#include <algorithm>
#include <cstdlib>

#include "quickdraw/host_window.h"
#include "quickdraw/region_internal.h"
#include "session/session.h"

namespace tbx {
namespace {

constexpr int kWMgrDepth = 8;

struct WMgrFrame {
  GrafPtr savedPort;
  HDC savedDC;
  HWND savedWindow;
  Rect savedPortRect;
  UINT savedAlign;
  HDC dc;
};

WMgrFrame wmgrFrames[kWMgrDepth];  // plain data, zero-initialised

void rebind(PortExtension& ext, HDC dc) {
  ext.dc = dc;
  forgetDCState(ext);
  // NOT YET: realising the port's palette into the new DC.
  dropCachedBrushes(ext);
  qdState().currentDC = dc;
}

}  // namespace
}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI HDC TBX_SwaphDC(HDC hdc, short mode) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr) return nullptr;
  QuickDrawState& qd = qdState();
  HDC previous = ext->dc;
  if (mode >= 1) {
    if (hdc != nullptr) {
      qd.swapSavedAlign = GetTextAlign(hdc);
      SetTextAlign(hdc, TA_BASELINE);
    }
    ext->mirrorDC = mode == 1 ? previous : nullptr;
    qd.swapMode = mode;
    qd.swapNewDC = hdc;
  } else {
    if (qd.swapNewDC != nullptr) SetTextAlign(qd.swapNewDC, qd.swapSavedAlign);
    ext->mirrorDC = nullptr;
    qd.swapMode = 0;
    qd.swapNewDC = nullptr;
  }
  rebind(*ext, hdc);
  return previous;
}

TBXAPI HWND TBX_SetWMgrPortDC(short enter, HWND hwnd, HDC hdc, const Rect* r) {
  QuickDrawState& qd = qdState();
  auto screen = reinterpret_cast<GrafPtr>(qd.screenPort);
  PortExtension* screenExt = extensionOf(screen);
  if (screenExt == nullptr) return nullptr;
  if (enter) {
    if (qd.wmgrNesting >= kWMgrDepth) return nullptr;
    WMgrFrame& f = wmgrFrames[qd.wmgrNesting++];
    f.dc = hdc;
    f.savedAlign = hdc != nullptr ? GetTextAlign(hdc) : 0;
    if (hdc != nullptr) SetTextAlign(hdc, TA_BASELINE);
    // NOT YET: selecting the dialog font into the DC.
    if (hwnd == nullptr && hdc != nullptr && r != nullptr) {
      POINT origin{0, 0};
      GetDCOrgEx(hdc, &origin);
      hwnd = windowFromPoint(POINT{origin.x + r->left + 1, origin.y + r->top + 1});
    }
    f.savedPort = qd.currentPort;
    f.savedDC = screenExt->dc;
    f.savedWindow = screenExt->window;
    f.savedPortRect = screen->portRect;
    SetPort(screen);
    screenExt->window = hwnd;
    if (r != nullptr) screen->portRect = *r;
    rebind(*screenExt, hdc);
    return hwnd;
  }
  if (qd.wmgrNesting <= 0) return nullptr;
  WMgrFrame& f = wmgrFrames[--qd.wmgrNesting];
  HWND used = screenExt->window;
  releaseGDIObjects(*screenExt, f.dc);
  if (f.dc != nullptr) SetTextAlign(f.dc, f.savedAlign);
  screen->portRect = f.savedPortRect;
  screenExt->window = f.savedWindow;
  rebind(*screenExt, f.savedDC);
  if (f.savedPort != nullptr && extensionOf(f.savedPort) != nullptr) SetPort(f.savedPort);
  return used;
}

TBXAPI void ScrollRect(const Rect* r, short dh, short dv, RgnHandle updateRgn) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || r == nullptr || ext->dc == nullptr) return;
  GrafPtr port = ext->port;
  Rect area = *r;
  if (port->clipRgn != nullptr) sectRect(area, viewRegion(port->clipRgn).box, area);
  if (updateRgn != nullptr) SetEmptyRgn(updateRgn);
  if (rectEmpty(area)) return;
  const DrawingTransform& t = ext->transform;
  Rect device = area;
  transformRect(t, device);
  int ddh = scaleLengthH(t, dh), ddv = scaleLengthV(t, dv);
  int width = device.right - device.left, height = device.bottom - device.top;
  // The part of the rectangle that still has pixels to move.
  Rect source{static_cast<short>(std::max<int>(device.top, device.top - ddv)),
              static_cast<short>(std::max<int>(device.left, device.left - ddh)),
              static_cast<short>(std::min<int>(device.bottom, device.bottom - ddv)),
              static_cast<short>(std::min<int>(device.right, device.right - ddh))};
  if (!rectEmpty(source) && std::abs(ddh) < width && std::abs(ddv) < height)
    BitBlt(ext->dc, source.left + ddh, source.top + ddv, source.right - source.left,
           source.bottom - source.top, ext->dc, source.left, source.top, SRCCOPY);
  if (updateRgn == nullptr) return;
  // Uncovered: the rectangle minus where its pixels went, in local terms.
  RgnHandle moved = NewRgn();
  if (moved == nullptr) return;
  Rect kept = area;
  kept.left = static_cast<short>(kept.left + dh);
  kept.right = static_cast<short>(kept.right + dh);
  kept.top = static_cast<short>(kept.top + dv);
  kept.bottom = static_cast<short>(kept.bottom + dv);
  sectRect(kept, area, kept);
  RectRgn(updateRgn, &area);
  RectRgn(moved, &kept);
  DiffRgn(updateRgn, moved, updateRgn);
  DisposeRgn(moved);
  if (systemValue(kSelectorScrollRectKeepsUncovered) == 0) EraseRgn(updateRgn);
}

}  // extern "C"
