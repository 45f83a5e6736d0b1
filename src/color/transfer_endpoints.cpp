/*
 * Resolving CopyBits' endpoints: application pixels in Toolbox layout,
 * pixel maps with their colour tables (missing entries taken from the
 * standard table of the depth), port device contexts through their tag,
 * and region masks rasterised into coverage rows.
 */
#include "color/transfer_endpoints.h"

#include <cstdlib>
#include <cstring>

#include "color/colour_state.h"
#include "color/offscreen.h"
#include "quickdraw/memory_glue.h"
#include "session/session.h"

namespace tbx {
namespace {

constexpr uintptr_t kNoPixels = 0x7FFF;
constexpr uintptr_t kTagLimit = 0x10000;
// The tag bit that marks a port's device context; tags without it are offscreen slot numbers.
constexpr uintptr_t kPortTag = 0x8000;

void fillColours(PixelView& view, CTabHandle table) {
  // Entries a view of this depth can index, such as 16 for 4 bits; entries past the table come
  // from the standard table of the depth.
  int needed = 1 << view.depth;
  int count = tableEntryCount(table);
  // The empty table NewPixMap gives (seed 0, one cleared entry) holds no
  // colours yet: the standard table of the depth stands in for it.
  if (count == 1 && (**table).ctSeed == 0) count = 0;
  // Depth 4 with a 5-entry table takes entries 0 to 4 from it and 5 to 15 from builtInTable(4).
  for (int i = 0; i < count && i < needed; ++i) view.colours[i] = xrgbOf((**table).ctTable[i].rgb);
  if (count < needed) {
    short id = static_cast<short>(view.depth);
    CTabHandle standard = builtInTable(id);
    int standardCount = tableEntryCount(standard);
    for (int i = count; i < needed && i < standardCount; ++i) view.colours[i] = xrgbOf((**standard).ctTable[i].rgb);
    if (standard != nullptr) DisposeCTable(standard);
  }
  view.colourCount = needed;
  // Marks only the plain white-then-black 1-bit case.
  view.monochrome = view.depth == 1 && view.colours[0] == 0xFFFFFF && view.colours[1] == 0x000000;
}

bool supportedDepth(int depth) {
  return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 || depth == 32;
}

// A pixel map bound to a DC draws into its 32-bit shadow meanwhile.
Endpoint fromShadow(const PixMap& pm) {
  Endpoint e;
  e.kind = EndpointKind::Memory;
  e.bounds = pm.bounds;
  e.view.base = reinterpret_cast<uint8_t*>(pm.pmDIBBits);
  e.view.rowBytes = sectionStride(32, pm.bounds.right - pm.bounds.left);
  e.view.bounds = pm.bounds;
  e.view.depth = 32;
  return e;
}

// A base address below kTagLimit is a tag, not memory: an offscreen slot
// number or a port's device context. Fills `e` for a tag and says so.
bool endpointFromTag(uintptr_t base, Endpoint& e) {
  if (base >= kTagLimit) return false;
  if ((base & kPortTag) == 0) {
    PixMapHandle slot = offscreenSlotPixMap(static_cast<int>(base));
    // A slot without a shadow leaves e as it was; the tag is still consumed, so it is never read
    // as memory.
    if (slot != nullptr && *slot != nullptr && ((**slot).pmLibReserved & kShadowPixels) != 0) e = fromShadow(**slot);
    return true;
  }
  // The low byte of a port tag indexes the session's extensions; a port with no DC leaves e
  // unchanged.
  PortExtension* ext = qdState().extensions[base & 0xFF];
  if (ext != nullptr && ext->dc != nullptr) {
    e.kind = EndpointKind::DeviceContext;
    e.ext = ext;
  }
  return true;
}

Endpoint fromPixMap(const PixMap& pm) {
  Endpoint e;
  e.bounds = pm.bounds;
  // A bound map resolves to its shadow, which holds the current pixels while the binding lasts.
  if ((pm.pmLibReserved & kShadowPixels) != 0 && pm.pmDIBBits != nullptr) return fromShadow(pm);
  uintptr_t base = reinterpret_cast<uintptr_t>(pm.baseAddr);
  if (base == kNoPixels) return e;
  if (endpointFromTag(base, e)) return e;
  int depth = pm.pixelSize;
  if (!supportedDepth(depth)) {
    debugMessage("Undefined PVToRGBProc case");
    e.kind = EndpointKind::Rejected;
    return e;
  }
  // Indexed depths need a colour table to turn indices into colours, so a map without one is
  // rejected.
  if (depth <= 8 && (pm.pmTable == nullptr || *pm.pmTable == nullptr)) {
    debugMessage("Oops! Copybits got a NULL color table.");
    e.kind = EndpointKind::Rejected;
    return e;
  }
  e.kind = EndpointKind::Memory;
  e.view.base = reinterpret_cast<uint8_t*>(pm.baseAddr);
  e.view.rowBytes = pm.rowBytes & 0x3FFF;
  e.view.bounds = pm.bounds;
  e.view.depth = depth;
  if (depth <= 8) fillColours(e.view, pm.pmTable);
  return e;
}

}  // namespace

Endpoint resolveEndpoint(const BitMap* bits) {
  Endpoint e;
  if (bits == nullptr) return e;
  uint16_t rowBytes = static_cast<uint16_t>(bits->rowBytes);
  // Both high bits set mark a colour port's portBits, whose baseAddr field holds the PixMapHandle.
  if ((rowBytes & 0xC000) == 0xC000) {
    // A colour port's portBits: the field holds its PixMapHandle.
    PixMapHandle pm;
    std::memcpy(&pm, &bits->baseAddr, sizeof(pm));
    if (pm == nullptr || *pm == nullptr) return e;
    return fromPixMap(**pm);
  }
  // Only 0x8000 set: the record is the start of a PixMap.
  if ((rowBytes & 0x8000) != 0) return fromPixMap(*reinterpret_cast<const PixMap*>(bits));
  e.bounds = bits->bounds;
  uintptr_t base = reinterpret_cast<uintptr_t>(bits->baseAddr);
  if (base == kNoPixels) return e;
  if (endpointFromTag(base, e)) return e;
  e.kind = EndpointKind::Memory;
  e.view.base = reinterpret_cast<uint8_t*>(bits->baseAddr);
  e.view.rowBytes = rowBytes & 0x3FFF;
  e.view.bounds = bits->bounds;
  e.view.depth = 1;
  // Plain bitmaps are 1 bit deep, with 0 as white and 1 as black.
  e.view.colours[0] = 0xFFFFFF;
  e.view.colours[1] = 0x000000;
  e.view.colourCount = 2;
  e.view.monochrome = true;
  return e;
}

// Applies the port's transform, then subtracts the offscreen shift, turning a local rectangle into
// device coordinates.
void localToDevice(const PortExtension& ext, Rect& r) {
  if (ext.transform.active) transformRect(ext.transform, r);
  if (ext.offscreenShift) {
    r.left = static_cast<short>(r.left - ext.offscreenH);
    r.right = static_cast<short>(r.right - ext.offscreenH);
    r.top = static_cast<short>(r.top - ext.offscreenV);
    r.bottom = static_cast<short>(r.bottom - ext.offscreenV);
  }
}

// Copies deviceRect from the port's DC into a new 32-bit top-down section so the engine can work
// on memory; on success the caller must call releaseDevicePixels, which also cleans up after a
// failure here.
bool captureDevicePixels(Endpoint& e, const Rect& deviceRect) {
  int32_t width = deviceRect.right - deviceRect.left, height = deviceRect.bottom - deviceRect.top;
  if (width <= 0 || height <= 0 || e.ext == nullptr) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  e.copyDC = CreateCompatibleDC(e.ext->dc);
  e.copyBitmap = e.copyDC != nullptr ? CreateDIBSection(e.copyDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (e.copyBitmap == nullptr || bits == nullptr) {
    releaseDevicePixels(e, false);
    return false;
  }
  e.copyPrevious = SelectObject(e.copyDC, e.copyBitmap);
  BitBlt(e.copyDC, 0, 0, width, height, e.ext->dc, deviceRect.left, deviceRect.top, SRCCOPY);
  e.deviceRect = deviceRect;
  e.view.base = static_cast<uint8_t*>(bits);
  // The section's row is width × 4 bytes, with view bounds in device coordinates.
  e.view.rowBytes = width * 4;
  e.view.bounds = deviceRect;
  e.view.depth = 32;
  return true;
}

void releaseDevicePixels(Endpoint& e, bool write) {
  // With write, the edited copy is blitted back to the same device rectangle before the copy is
  // freed.
  if (write && e.copyDC != nullptr && e.ext != nullptr && e.ext->dc != nullptr) {
    const Rect& r = e.deviceRect;
    BitBlt(e.ext->dc, r.left, r.top, r.right - r.left, r.bottom - r.top, e.copyDC, 0, 0, SRCCOPY);
  }
  // The section is deselected before DeleteObject, since GDI does not delete a selected bitmap.
  if (e.copyDC != nullptr && e.copyPrevious != nullptr) SelectObject(e.copyDC, e.copyPrevious);
  if (e.copyBitmap != nullptr) DeleteObject(e.copyBitmap);
  if (e.copyDC != nullptr) DeleteDC(e.copyDC);
  e.copyDC = nullptr;
  e.copyBitmap = nullptr;
  e.copyPrevious = nullptr;
}

// Rasterises rgn, in device coordinates, into one byte per pixel of `visible` (1 inside) and
// intersects that with mask; the caller's region is copied, so it is not moved.
bool regionCoverage(RgnHandle rgn, const PortExtension* ext, const Rect& visible, TransferMask& mask) {
  int32_t width = visible.right - visible.left, height = visible.bottom - visible.top;
  if (rgn == nullptr || width <= 0 || height <= 0) return false;
  RgnHandle copy = NewRgn();
  if (copy == nullptr) return false;
  CopyRg(rgn, copy);
  if (ext != nullptr) {
    Rect saved;
    regionToDevice(copy, ext->transform, saved);
    if (ext->offscreenShift) OffsetRg(copy, static_cast<short>(-ext->offscreenH), static_cast<short>(-ext->offscreenV));
  }
  HRGN engine = engineRegionOf(copy);
  // A first GetRegionData call with no buffer returns the size; the second fills the buffer.
  DWORD bytes = engine != nullptr ? GetRegionData(engine, 0, nullptr) : 0;
  auto* data = bytes != 0 ? static_cast<RGNDATA*>(std::malloc(bytes)) : nullptr;
  bool ok = data != nullptr && GetRegionData(engine, bytes, data) != 0;
  auto* coverage = ok ? static_cast<uint8_t*>(std::calloc(static_cast<size_t>(width) * height, 1)) : nullptr;
  ok = coverage != nullptr;
  if (ok) {
    const RECT* rects = reinterpret_cast<const RECT*>(data->Buffer);
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
      // Each rectangle is clipped to visible; a rectangle from x 5 to 50 with visible x 10 to 40
      // marks columns 10 to 39, stored at offsets 0 to 29 in each row.
      int32_t left = rects[i].left > visible.left ? rects[i].left : visible.left;
      int32_t right = rects[i].right < visible.right ? rects[i].right : visible.right;
      int32_t top = rects[i].top > visible.top ? rects[i].top : visible.top;
      int32_t bottom = rects[i].bottom < visible.bottom ? rects[i].bottom : visible.bottom;
      for (int32_t y = top; y < bottom; ++y)
        if (left < right)
          std::memset(coverage + static_cast<size_t>(y - visible.top) * width + (left - visible.left), 1,
                      static_cast<size_t>(right - left));
    }
    mask.intersect(coverage, width, height);
  }
  std::free(data);
  DisposeRgn(copy);
  return ok;
}

}  // namespace tbx
