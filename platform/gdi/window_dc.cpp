/*
 * Window device contexts on the screen surface (window_dc.h): a screen DC
 * whose origin and visible region the window manager sets, and the pixel
 * copies behind moving windows and scrolling.
 */
#include "gdi/window_dc.h"

#include <cstring>
#include <utility>
#include <vector>

#include "gdi/gdi_objects.h"
#include "gdi/screen_damage.h"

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

namespace {

// 32-bit surfaces copy in place: rows in the order that reads each source
// row before it is written (bottom up when moving down), and in each row
// the boxes of its band in the order that does the same across x.
void copyInPlace(const Surface& surface, const Region& area, int32_t dx, int32_t dy) {
  const Box* boxes = area.boxes();
  int count = area.count();
  // Bands: runs of boxes with the same rows.
  std::vector<std::pair<int, int>> bands;
  for (int i = 0; i < count;) {
    int j = i + 1;
    while (j < count && boxes[j].y1 == boxes[i].y1) ++j;
    bands.emplace_back(i, j);
    i = j;
  }
  int bandCount = static_cast<int>(bands.size());
  for (int b = 0; b < bandCount; ++b) {
    auto [first, last] = bands[static_cast<size_t>(dy > 0 ? bandCount - 1 - b : b)];
    int32_t y1 = boxes[first].y1, y2 = boxes[first].y2;
    for (int32_t r = 0; r < y2 - y1; ++r) {
      int32_t y = dy > 0 ? y2 - 1 - r : y1 + r;
      uint8_t* to = surface.row(y);
      const uint8_t* from = surface.row(y - dy);
      for (int k = 0; k < last - first; ++k) {
        const Box& box = boxes[dx > 0 ? last - 1 - k : first + k];
        std::memmove(to + static_cast<size_t>(box.x1) * 4, from + static_cast<size_t>(box.x1 - dx) * 4,
                     static_cast<size_t>(box.x2 - box.x1) * 4);
      }
    }
  }
}

}  // namespace

void copySurfaceArea(const Surface& surface, const Region& destination, int32_t dx, int32_t dy) {
  if (destination.empty() || (dx == 0 && dy == 0)) return;
  Region area(destination);
  area.intersectRect(Box{0, 0, surface.width, surface.height});
  area.intersectRect(Box{dx, dy, surface.width + dx, surface.height + dy});
  if (!area.empty()) noteDamage(surface, area.extents());
  if (surface.bitsPerPixel == 32) {
    copyInPlace(surface, area, dx, dy);
    return;
  }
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
