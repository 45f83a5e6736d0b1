/*
 * Recording regions (OpenRgn, CloseRgn) and the polygon recorder they share
 * with OpenPoly: framed shapes are added to rgnSave by exclusive-or, pen
 * moves are recorded as polygon points with sub-path starts, and CloseRgn
 * turns the lines into an even-odd region exclusive-ored with the shapes.
 * Also BitMapToRegion.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "quickdraw/memory_glue.h"
#include "quickdraw/region_internal.h"

namespace tbx {
namespace {

constexpr Size kPolygonHeader = 10;

struct SubPathHeader {
  int32_t count;
  int32_t capacity;
};

Handle newSubPathList() {
  Handle h = qdNewHandle(sizeof(SubPathHeader) + 20 * sizeof(int32_t));
  if (h != nullptr) {
    SubPathHeader header{0, 20};
    std::memcpy(*h, &header, sizeof(header));
  }
  return h;
}

void appendSubPathStart(Handle list, int32_t index) {
  if (list == nullptr) return;
  SubPathHeader header;
  std::memcpy(&header, *list, sizeof(header));
  if (header.count >= header.capacity) {
    // A failed growth ends the growth; the recording keeps what it has.
    if (!qdSetHandleSize(list, sizeof(SubPathHeader) + (header.capacity + 20) * sizeof(int32_t))) return;
    header.capacity += 20;
  }
  std::memcpy(*list + sizeof(SubPathHeader) + header.count * sizeof(int32_t), &index, sizeof(index));
  ++header.count;
  std::memcpy(*list, &header, sizeof(header));
}

int pointCount(PolyHandle poly) {
  if (poly == nullptr || *poly == nullptr) return 0;
  Size size = qdHandleSize(reinterpret_cast<Handle>(poly));
  int declared = ((**poly).polySize - kPolygonHeader) / 4;
  int held = static_cast<int>((size - kPolygonHeader) / 4);
  return std::max(0, std::min(declared, held));
}

// The even-odd region of the recorded lines, or 0 when there are fewer than
// two points.
HRGN lineRegion(PolyHandle poly, Handle starts) {
  int n = pointCount(poly);
  if (n < 2) return nullptr;
  auto* points = static_cast<POINT*>(std::malloc(n * sizeof(POINT)));
  auto* counts = static_cast<INT*>(std::malloc((n + 1) * sizeof(INT)));
  HRGN region = nullptr;
  if (points != nullptr && counts != nullptr) {
    for (int i = 0; i < n; ++i) points[i] = POINT{(**poly).polyPoints[i].h, (**poly).polyPoints[i].v};
    SubPathHeader header{0, 0};
    if (starts != nullptr) std::memcpy(&header, *starts, sizeof(header));
    if (header.count == 0) {
      region = CreatePolygonRgn(points, n, ALTERNATE);
    } else {
      // Sub-paths too short to enclose anything are left out.
      int polygons = 0, used = 0, from = 0;
      auto emit = [&](int begin, int end) {
        if (end - begin < 3) return;
        if (begin != used) std::memmove(points + used, points + begin, (end - begin) * sizeof(POINT));
        counts[polygons++] = end - begin;
        used += end - begin;
      };
      for (int32_t i = 0; i < header.count; ++i) {
        int32_t start;
        std::memcpy(&start, *starts + sizeof(SubPathHeader) + i * sizeof(int32_t), sizeof(start));
        if (start <= from || start > n) continue;
        emit(from, start);
        from = start;
      }
      emit(from, n);
      if (polygons > 0) region = CreatePolyPolygonRgn(points, counts, polygons, ALTERNATE);
    }
  }
  std::free(points);
  std::free(counts);
  return region;
}

// The device context behind a port's pixel tag (0x8000 | extension index),
// or null for any other base address.
HDC taggedDC(uintptr_t base) {
  if (base < 0x8000 || base > 0x80FF) return nullptr;
  PortExtension* ext = qdState().extensions[base & 0xFF];
  return ext != nullptr ? ext->dc : nullptr;
}

// Reads a tagged bitmap's pixels as a conversion to one bit would: a pixel
// is set when it reduces to black. The bounds of a tagged bitmap start at
// the device origin; pixels the DC cannot supply stay clear.
void readDCPixels(HDC dc, Coverage& c) {
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      COLORREF p = GetPixel(dc, x, y);
      if (p == CLR_INVALID) continue;
      RGBColor rgb{static_cast<UInt16>((p & 0xFF) * 257), static_cast<UInt16>(((p >> 8) & 0xFF) * 257),
                   static_cast<UInt16>(((p >> 16) & 0xFF) * 257)};
      if (reduceToMonochrome(rgb).red == 0) c.cells[static_cast<long>(y) * c.width + x] = 1;
    }
}

}  // namespace

PolyHandle polygonBegin(GrafPtr port) {
  HidePen();
  auto poly = reinterpret_cast<PolyHandle>(qdNewHandle(kPolygonHeader));
  if (poly != nullptr) {
    (**poly).polySize = kPolygonHeader;
    (**poly).polyBBox = emptyRect();
  }
  if (PortExtension* ext = extensionOf(port)) ext->polyPointCount = 0;
  port->polySave = reinterpret_cast<Handle>(poly);
  return poly;
}

void polygonAppend(GrafPtr port, Point pt) {
  auto poly = reinterpret_cast<PolyHandle>(port->polySave);
  if (poly == nullptr || *poly == nullptr) return;
  int n = pointCount(poly);
  // polySize is 16 bits: the recording ends before it would wrap.
  if (kPolygonHeader + (n + 1) * 4 > 32767) return;
  if (!qdSetHandleSize(reinterpret_cast<Handle>(poly), kPolygonHeader + (n + 1) * 4)) return;
  MacPolygon& p = **poly;
  p.polyPoints[n] = pt;
  p.polySize = static_cast<short>(kPolygonHeader + (n + 1) * 4);
  if (n == 0) {
    p.polyBBox = Rect{pt.v, pt.h, pt.v, pt.h};
  } else {
    p.polyBBox.top = std::min(p.polyBBox.top, pt.v);
    p.polyBBox.left = std::min(p.polyBBox.left, pt.h);
    p.polyBBox.bottom = std::max(p.polyBBox.bottom, pt.v);
    p.polyBBox.right = std::max(p.polyBBox.right, pt.h);
  }
  if (PortExtension* ext = extensionOf(port)) ext->polyPointCount = static_cast<int16_t>(n + 1);
}

PolyHandle polygonEnd(GrafPtr port) {
  auto poly = reinterpret_cast<PolyHandle>(port->polySave);
  port->polySave = nullptr;
  if (PortExtension* ext = extensionOf(port)) ext->polyPointCount = 0;
  ShowPen();
  return poly;
}

void recordPenMove(GrafPtr port, Point pt, bool startsSubPath) {
  if (port == nullptr || port->polySave == nullptr) return;
  PortExtension* ext = extensionOf(port);
  if (ext != nullptr && port->rgnSave != nullptr && startsSubPath) {
    int n = pointCount(reinterpret_cast<PolyHandle>(port->polySave));
    if (n > 0) appendSubPathStart(ext->subPathStarts, n);
  }
  polygonAppend(port, pt);
}

void recordRegionShape(GrafPtr port, HRGN shape) {
  if (shape == nullptr) return;
  auto saved = reinterpret_cast<RgnHandle>(port != nullptr ? port->rgnSave : nullptr);
  RgnHandle piece = saved != nullptr ? NewRgn() : nullptr;
  if (piece == nullptr) {
    DeleteObject(shape);
    return;
  }
  adoptEngine(piece, shape);
  XorRg(saved, piece, saved);
  DisposeRgn(piece);
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI void OpenRgn(void) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr) return;
  GrafPtr port = ext->port;
  if (port->rgnSave != nullptr) return;  // one recording per port
  port->rgnSave = reinterpret_cast<Handle>(NewRgn());
  if (ext->subPathStarts != nullptr) qdDisposeHandle(ext->subPathStarts);
  ext->subPathStarts = newSubPathList();
  polygonBegin(port);
}

TBXAPI void CloseRgn(RgnHandle dst) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr) return;
  GrafPtr port = ext->port;
  auto saved = reinterpret_cast<RgnHandle>(port->rgnSave);
  if (saved == nullptr) return;
  PolyHandle poly = polygonEnd(port);
  // Recorded points are local coordinates; the region is built from them as
  // they are.
  HRGN lines = lineRegion(poly, ext->subPathStarts);
  if (dst != nullptr && *dst != nullptr) {
    if (lines != nullptr) {
      RgnHandle lineRgn = NewRgn();
      if (lineRgn != nullptr) {
        adoptEngine(lineRgn, lines);
        XorRg(lineRgn, saved, dst);
        DisposeRgn(lineRgn);
      } else {
        DeleteObject(lines);
      }
    } else {
      CopyRg(saved, dst);
    }
  } else if (lines != nullptr) {
    DeleteObject(lines);
  }
  DisposeRgn(saved);
  port->rgnSave = nullptr;
  if (ext->subPathStarts != nullptr) qdDisposeHandle(ext->subPathStarts);
  ext->subPathStarts = nullptr;
  if (poly != nullptr) qdDisposeHandle(reinterpret_cast<Handle>(poly));
}

TBXAPI OSErr BitMapToRegion(RgnHandle region, const BitMap* bMap) {
  if (region == nullptr || *region == nullptr || bMap == nullptr) return paramErr;
  int rowBytes = bMap->rowBytes & 0x3FFF;
  if (bMap->rowBytes & 0x8000) {
    const auto* pm = reinterpret_cast<const PixMap*>(bMap);
    if (pm->pixelSize > 1) return pixMapTooDeepErr;
  }
  const Rect& bounds = bMap->bounds;
  if (rectEmpty(bounds)) {
    setRegionRect(region, emptyRect());
    return noErr;
  }
  int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  auto base = reinterpret_cast<uintptr_t>(bMap->baseAddr);
  // NOT YET: offscreen slot numbers (0-31) of the offscreen manager.
  HDC tagged = taggedDC(base);
  if (tagged == nullptr && (base <= 0xFFFF || rowBytes < (width + 7) / 8)) return cNoMemErr;
  Coverage c{};
  if (!allocateCoverage(c, bounds)) return cNoMemErr;
  if (tagged != nullptr) {
    readDCPixels(tagged, c);
  } else {
    const auto* pixels = reinterpret_cast<const uint8_t*>(bMap->baseAddr);
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = pixels + static_cast<long>(y) * rowBytes;
      for (int x = 0; x < width; ++x)
        if (row[x >> 3] & (0x80 >> (x & 7))) c.cells[static_cast<long>(y) * width + x] = 1;
    }
  }
  bool stored = storeCoverage(region, c);
  freeCoverage(c);
  return stored ? static_cast<OSErr>(noErr) : static_cast<OSErr>(cNoMemErr);
}

TBXAPI OSErr BitMapToRegionGlue(RgnHandle region, const BitMap* bMap) {
  return BitMapToRegion(region, bMap);
}

}  // extern "C"
