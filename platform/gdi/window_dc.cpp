/*
 * Window device contexts on the screen surface (window_dc.h): a screen DC
 * whose origin and visible region the window manager sets, and the pixel
 * copies behind moving windows and scrolling.
 */
#include "gdi/window_dc.h"

#include <vector>

#include "gdi/gdi_objects.h"

namespace win::gdi {

HDC createWindowViewDc() {
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (DeviceContext* d = lookupDc(dc)) {
    d->dcKind = DcKind::Window;
    d->fromGetDC = true;
    d->visible.clear();
    invalidateClip(*d);
  }
  return dc;
}

void setWindowView(HDC dc, POINT origin, const Region& visible) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr) return;
  d->origin = origin;
  d->visible = visible;
  d->visible.intersectRect(Box{0, 0, d->surface->width, d->surface->height});
  invalidateClip(*d);
}

void copySurfaceArea(const Surface& surface, const Region& destination, int32_t dx, int32_t dy) {
  if (destination.empty() || (dx == 0 && dy == 0)) return;
  Region area(destination);
  area.intersectRect(Box{0, 0, surface.width, surface.height});
  area.intersectRect(Box{dx, dy, surface.width + dx, surface.height + dy});
  std::vector<uint32_t> saved;
  for (int i = 0; i < area.count(); ++i) {
    const Box& b = area.boxes()[i];
    for (int32_t y = b.y1; y < b.y2; ++y) {
      size_t at = saved.size();
      saved.resize(at + static_cast<size_t>(b.x2 - b.x1));
      loadRow(surface, b.x1 - dx, y - dy, b.x2 - b.x1, saved.data() + at);
    }
  }
  size_t at = 0;
  for (int i = 0; i < area.count(); ++i) {
    const Box& b = area.boxes()[i];
    for (int32_t y = b.y1; y < b.y2; ++y) {
      storeRow(surface, b.x1, y, b.x2 - b.x1, saved.data() + at);
      at += static_cast<size_t>(b.x2 - b.x1);
    }
  }
}

}  // namespace win::gdi
