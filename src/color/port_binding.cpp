/*
 * SetPortBits and SetPortPix: a port draws into application pixels through
 * a memory DC on a 32-bit shadow section. The application's pixels are read
 * into the shadow when the binding starts and written back when it ends (the
 * next SetPortBits or SetPortPix, or ClosePort), so that application memory
 * is current after the binding. Old-style ports keep the binding in one of
 * 32 offscreen slots, whose number stands in portBits.baseAddr meanwhile.
 */
#include <cstring>

#include "color/colour_state.h"
#include "color/offscreen.h"
#include "color/transfer_endpoints.h"
#include "quickdraw/memory_glue.h"
#include "session/session.h"

namespace tbx {
namespace {

// Base address that marks a port as having no pixel memory; isTagOrNone treats it like a tag, so
// setPortBits will still start a binding from it.
constexpr uintptr_t kNoPixels = 0x7FFF;
// Base addresses below this are tags (offscreen slot numbers or port device-context tags), not
// memory; isPointer draws the line here.
constexpr uintptr_t kTagLimit = 0x10000;
constexpr uint16_t kSwitchStoreOnly = 0x0004;

// One old-style port's binding; the slot's index is what the port's portBits.baseAddr holds while
// the binding lasts.
struct OffscreenSlot {
  bool inUse;
  GrafPtr port;
  Ptr portBase;  // the port's baseAddr before the binding (its DC tag)
  Ptr appBase;   // the application's baseAddr
  // The 1-bit pixel map made by setPortBits that carries the DC and shadow; endSlot disposes it.
  PixMapHandle pm;
};

// Indexed by the small number stored in portBits.baseAddr; a free slot is all zero, as endSlot
// resets it with OffscreenSlot{}.
OffscreenSlot slots[kOffscreenSlots];

bool isPointer(const void* p) { return reinterpret_cast<uintptr_t>(p) >= kTagLimit; }
// True for kNoPixels and for port tags, which carry bit 0x8000 below kTagLimit; slot numbers lack
// that bit, so they are not included.
bool isTagOrNone(const void* p) {
  auto v = reinterpret_cast<uintptr_t>(p);
  return v == kNoPixels || (v < kTagLimit && (v & 0x8000) != 0);
}

// The pixel map as application memory describes it, without its binding.
PixMap plainCopy(const PixMap& m) {
  // Clearing the binding fields and kShadowPixels keeps resolveEndpoint from returning the shadow
  // view, so the copy resolves to the application's own memory.
  PixMap copy = m;
  copy.pmLibFlags = 0;
  copy.pmOwnerDC = copy.pmMemDC = copy.pmBitmap = copy.pmPrevBitmap = 0;
  copy.pmDIB = nullptr;
  copy.pmDIBBits = nullptr;
  copy.pmLibReserved &= ~kShadowPixels;
  return copy;
}

PixelView shadowView(const PixMap& m) {
  PixelView v;
  v.base = reinterpret_cast<uint8_t*>(m.pmDIBBits);
  v.bounds = m.bounds;
  // The section's stride comes from sectionStride at 32 bits, not from the pixel map's rowBytes,
  // which describe the application's layout.
  v.rowBytes = sectionStride(32, m.bounds.right - m.bounds.left);
  v.depth = 32;
  return v;
}

// Converts between the application's pixels and the shadow.
void convertPixels(const PixMap& m, bool intoShadow) {
  PixMap copy = plainCopy(m);
  Endpoint app = resolveEndpoint(reinterpret_cast<const BitMap*>(&copy));
  // Only application memory is converted; a tag or kNoPixels base leaves nothing to copy.
  if (app.kind != EndpointKind::Memory) return;
  PixelView shadow = shadowView(m);
  const PixelView& src = intoShadow ? app.view : shadow;
  const PixelView& dst = intoShadow ? shadow : app.view;
  // Both sides use the same bounds, so pixels map one to one between the application layout and
  // the 32-bit shadow.
  transferPixels(src, m.bounds, dst, m.bounds, m.bounds, srcCopy, TransferColours{}, TransferMask{});
}

void clearPadding(const BitMap& bm) {
  int32_t width = bm.bounds.right - bm.bounds.left, rows = bm.bounds.bottom - bm.bounds.top;
  // The high two bits of rowBytes are flag bits, not part of the width in bytes.
  int32_t rowBytes = bm.rowBytes & 0x3FFF;
  if (width <= 0 || rows <= 0 || !isPointer(bm.baseAddr)) return;
  auto* base = reinterpret_cast<uint8_t*>(bm.baseAddr);
  for (int32_t y = 0; y < rows; ++y) {
    uint8_t* row = base + static_cast<size_t>(y) * rowBytes;
    // Keeps only the width%8 leftmost bits of the last partial byte; for width 13, 0xFF00 >> 5
    // truncates to 0xF8, so bits for pixels 13 to 15 are cleared, and the loop below then zeroes
    // bytes from index 2 on.
    if (width % 8 != 0 && width / 8 < rowBytes) row[width / 8] &= static_cast<uint8_t>(0xFF00 >> (width % 8));
    for (int32_t x = (width + 7) / 8; x < rowBytes; ++x) row[x] = 0;
  }
}

// Local coordinates of the bounds' top-left land on the shadow's first pixel.
void originAtBounds(PortExtension& ext, const Rect& bounds) {
  // With bounds left 10, top 20, local point (10,20) lands on shadow pixel (0,0).
  ext.transform.srcH = bounds.left;
  ext.transform.srcV = bounds.top;
  transformUpdateActive(ext.transform);
  clipChanged(ext.port);
}

void originAtPortRect(PortExtension& ext) {
  ext.transform.srcH = ext.port->portRect.left;
  ext.transform.srcV = ext.port->portRect.top;
  transformUpdateActive(ext.transform);
  clipChanged(ext.port);
}

int slotOf(GrafPtr port) {
  auto base = reinterpret_cast<uintptr_t>(port->portBits.baseAddr);
  // Only a base address below kOffscreenSlots can be a slot number; the port must also match, so a
  // stale number owned by another port is ignored.
  if (base >= kOffscreenSlots) return -1;
  int slot = static_cast<int>(base);
  return slots[slot].inUse && slots[slot].port == port ? slot : -1;
}

void endSlot(PortExtension& ext, int slot) {
  OffscreenSlot& s = slots[slot];
  GrafPtr port = ext.port;
  if (s.pm != nullptr) {
    // The shadow goes back into application memory before the pixel map is disposed, so the
    // application sees what was drawn.
    unbindPixels(ext, s.pm, true);
    // baseAddr is briefly the application's pointer so clearPadding clears the unused bits at the
    // end of the application's rows, not at a tag.
    port->portBits.baseAddr = s.appBase;
    clearPadding(port->portBits);
    DisposePixMap(s.pm);
  }
  // Restores the tag the port had before the binding, so its drawing goes back to its own DC.
  port->portBits.baseAddr = s.portBase;
  s = OffscreenSlot{};
}

Boolean setPortBits(PortExtension& ext, const BitMap& bm) {
  GrafPtr port = ext.port;
  // Any earlier direct-to-section state is dropped; only setPortPix sets the flag again.
  ext.flags &= static_cast<uint16_t>(~kPortDrawsIntoDIB);
  if (isColourPort(port)) return 1;  // a colour port keeps its pixel map
  // With this session switch on, the bitmap is only stored; no binding starts and none is ended.
  if (sessionSwitch(kSwitchStoreOnly)) {
    port->portBits = bm;
    return 1;
  }
  int bound = slotOf(port);
  // A binding in place is ended first, which writes its pixels back and restores the port's
  // earlier tag into baseAddr, so current below is that tag.
  if (bound >= 0) endSlot(ext, bound);
  Ptr current = port->portBits.baseAddr;
  port->portBits.rowBytes = static_cast<short>(bm.rowBytes & 0x3FFF);
  port->portBits.bounds = bm.bounds;
  if (!isPointer(bm.baseAddr)) {
    port->portBits.baseAddr = bm.baseAddr;
    return 1;
  }
  // A binding starts only when the port draws through a DC (a tag) or has no pixels; a port
  // already on memory just takes the new pointer.
  if (!isTagOrNone(current)) {
    port->portBits.baseAddr = bm.baseAddr;
    return 1;
  }
  int slot = -1;
  for (int i = 0; i < kOffscreenSlots && slot < 0; ++i)
    if (!slots[i].inUse) slot = i;
  if (slot < 0) return 0;  // every slot taken: the port keeps its DC
  PixMapHandle pm = NewPixMap();
  if (pm == nullptr) return 0;
  PixMap& m = **pm;
  m.baseAddr = bm.baseAddr;
  // Bit 0x8000 marks the record as a pixel map to resolveEndpoint.
  m.rowBytes = static_cast<short>((bm.rowBytes & 0x3FFF) | 0x8000);
  m.bounds = bm.bounds;
  m.pixelType = 0;
  m.pixelSize = m.cmpCount = m.cmpSize = 1;
  // The 1-bit table from GetCTable(1) replaces the table NewPixMap made; if none is found the
  // pixel map is dropped and the call fails.
  CTabHandle two = GetCTable(1);
  if (two == nullptr) {
    DisposePixMap(pm);
    return 0;
  }
  DisposeCTable(m.pmTable);
  (**pm).pmTable = two;
  // bindPixels builds the shadow from the application's pixels and points the port at the new
  // memory DC.
  if (!bindPixels(ext, pm)) {
    DisposePixMap(pm);
    return 0;
  }
  slots[slot] = OffscreenSlot{true, port, current, bm.baseAddr, pm};
  // The slot number now stands in baseAddr; slotOf and endpointFromTag read it from there.
  port->portBits.baseAddr = reinterpret_cast<Ptr>(static_cast<uintptr_t>(slot));
  return 1;
}

Boolean setPortPix(PortExtension& ext, PixMapHandle pm) {
  // A null handle, or one with no block, fails before the port or the old binding is touched.
  if (pm == nullptr || *pm == nullptr) return 0;  // the port keeps its pixel map
  if (!isColourPort(ext.port)) return 0;
  CGrafPtr port = asColour(ext.port);
  ext.flags &= static_cast<uint16_t>(~kPortDrawsIntoDIB);
  PixMapHandle old = port->portPixMap;
  if (sessionSwitch(kSwitchStoreOnly) || old == nullptr || *old == nullptr) {
    port->portPixMap = pm;
    return 1;
  }
  // Setting the same pixel map again keeps its binding as it is.
  if (old == pm) return 1;
  const PixMap& n = **pm;
  // Rejected before the old map is unbound, so on this failure the port keeps the old binding.
  if ((static_cast<uint16_t>(n.rowBytes) & 0x3FFF) > kMaxPixMapRowBytes) return 0;
  // The old pixel map's pixels go back to the application first.
  if (((**old).pmLibReserved & (kShadowPixels | kBoundBitmap)) != 0) unbindPixels(ext, old, true);
  // A pixel map with its own section and owner DC is drawn into through that DC directly, with no
  // shadow and no conversion.
  if ((n.pmLibFlags & kLibHasDIB) != 0 && (n.pmLibFlags & kLibOwnSection) != 0 && n.pmOwnerDC != 0) {
    port->portPixMap = pm;
    pointPortAt(ext, handleFrom<HDC>(n.pmOwnerDC));
    ext.flags |= kPortDrawsIntoDIB;
    originAtBounds(ext, n.bounds);
    return 1;
  }
  // A tag, kNoPixels or other non-pointer base has no application memory to shadow, so the map is
  // stored unbound.
  if (isTagOrNone(n.baseAddr) || !isPointer(n.baseAddr)) {
    port->portPixMap = pm;
    return 1;
  }
  if (!bindPixels(ext, pm)) return 0;
  port->portPixMap = pm;
  return 1;
}

}  // namespace

void pointPortAt(PortExtension& ext, HDC dc) {
  // GDI objects chosen into the old DC are released before the port forgets it.
  releaseGDIObjects(ext, ext.dc);
  ext.dc = dc;
  forgetDCState(ext);
  // Keeps the cached current DC in step when this port is the current one.
  if (qdState().current == &ext) qdState().currentDC = dc;
  // Text is placed by its baseline, so each new DC gets this alignment.
  if (dc != nullptr) SetTextAlign(dc, TA_BASELINE);
  clipChanged(ext.port);
}

PixMapHandle offscreenSlotPixMap(int slot) {
  if (slot < 0 || slot >= kOffscreenSlots || !slots[slot].inUse) return nullptr;
  return slots[slot].pm;
}

// Binds pm's pixels to a new memory DC compatible with the port's DC: a bitmap the map already has
// is selected directly, otherwise a 32-bit shadow section is made and filled from the
// application's pixels. The port's old DC is saved in pmOwnerDC for unbindPixels. Returns false,
// with the port unchanged, on a bad size or any GDI failure.
bool bindPixels(PortExtension& ext, PixMapHandle pm) {
  PixMap& m = **pm;
  int32_t width = m.bounds.right - m.bounds.left, height = m.bounds.bottom - m.bounds.top;
  // Both dimensions must be 1 to 0x3FFF pixels.
  if (width <= 0 || height <= 0 || width > 0x3FFF || height > 0x3FFF) return false;
  HDC dc = CreateCompatibleDC(ext.dc);
  if (dc == nullptr) return false;
  if (m.pmBitmap != 0 && (m.pmLibReserved & kShadowPixels) == 0) {
    // A bitmap of its own: the port draws into it directly.
    HGDIOBJ previous = SelectObject(dc, handleFrom<HGDIOBJ>(m.pmBitmap));
    if (previous == nullptr) {
      DeleteDC(dc);
      return false;
    }
    PixMap& b = **pm;
    b.pmOwnerDC = handleBits(ext.dc);
    b.pmMemDC = handleBits(dc);
    b.pmPrevBitmap = handleBits(previous);
    b.pmLibReserved |= kBoundBitmap;
    b.pmLibFlags |= kLibBitmapSelected;
    pointPortAt(ext, dc);
    originAtBounds(ext, b.bounds);
    return true;
  }
  BITMAPINFO info{};
  // Negative height makes the section top-down, so row 0 is the top row, as in the application's
  // pixels.
  info.bmiHeader = BITMAPINFOHEADER{40, width, -height, 1, 32, BI_RGB, 0, 2800, 2800, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = section != nullptr && bits != nullptr ? SelectObject(dc, section) : nullptr;
  if (previous == nullptr) {
    if (section != nullptr) DeleteObject(section);
    DeleteDC(dc);
    return false;
  }
  PixMap& b = **pm;
  b.pmOwnerDC = handleBits(ext.dc);
  b.pmMemDC = handleBits(dc);
  b.pmBitmap = handleBits(section);
  b.pmPrevBitmap = handleBits(previous);
  b.pmDIBBits = static_cast<Ptr>(bits);
  b.pmLibReserved |= kShadowPixels;
  b.pmLibFlags |= kLibBitmapSelected;
  // The shadow is filled before the port is pointed at the DC, so drawing starts on the
  // application's current pixels.
  convertPixels(b, true);
  pointPortAt(ext, dc);
  originAtBounds(ext, b.bounds);
  return true;
}

void unbindPixels(PortExtension& ext, PixMapHandle pm, bool writeBack) {
  // A map with neither binding flag is not bound, so a second call does nothing.
  if (pm == nullptr || *pm == nullptr || ((**pm).pmLibReserved & (kShadowPixels | kBoundBitmap)) == 0) return;
  PixMap& m = **pm;
  bool shadow = (m.pmLibReserved & kShadowPixels) != 0;
  // Pixels are written back before the section is deselected and deleted; writeBack false drops
  // what was drawn.
  if (shadow && writeBack) convertPixels(m, false);
  HDC dc = handleFrom<HDC>(m.pmMemDC);
  // The port returns to its owner DC only if it still draws through this map's DC, with its origin
  // back at portRect.
  if (ext.dc == dc) {
    pointPortAt(ext, handleFrom<HDC>(m.pmOwnerDC));
    originAtPortRect(ext);
  }
  // The previous bitmap is selected back first, since GDI does not delete a bitmap still selected
  // into a DC.
  if (dc != nullptr) SelectObject(dc, handleFrom<HGDIOBJ>(m.pmPrevBitmap));
  if (shadow) {
    DeleteObject(handleFrom<HGDIOBJ>(m.pmBitmap));
    m.pmBitmap = 0;
    m.pmDIBBits = nullptr;
    if (m.pmDIB != nullptr) {
      const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(*m.pmDIB);
      // For 8 bits with biClrUsed 0, colours is 256, so with a 40-byte header the pixels start 40
      // + 256 × 4 = 1064 bytes into pmDIB; depths above 8 have no palette.
      int colours = h->biBitCount <= 8 ? (h->biClrUsed != 0 ? static_cast<int>(h->biClrUsed) : 1 << h->biBitCount) : 0;
      m.pmDIBBits = *m.pmDIB + h->biSize + colours * sizeof(RGBQUAD);
    }
  }
  if (dc != nullptr) DeleteDC(dc);
  m.pmOwnerDC = m.pmMemDC = m.pmPrevBitmap = 0;
  // Clearing both flags lets later calls see the map as unbound.
  m.pmLibReserved &= ~(kShadowPixels | kBoundBitmap);
  m.pmLibFlags &= static_cast<uint16_t>(~kLibBitmapSelected);
}

// Ends any binding of the port, writing its pixels back: colour ports unbind their pixel map,
// old-style ports end their slot.
void endPortBinding(GrafPtr port) {
  PortExtension* ext = extensionOf(port);
  if (ext == nullptr) return;
  if (isColourPort(port)) {
    PixMapHandle pm = asColour(port)->portPixMap;
    if (pm != nullptr && *pm != nullptr) unbindPixels(*ext, pm, true);
    return;
  }
  int slot = slotOf(port);
  if (slot >= 0) endSlot(*ext, slot);
}

// Releases pixel memory the map owns, marked by kOwnedPixels, and leaves baseAddr at kNoPixels; a
// second call does nothing.
void releaseOwnedPixels(PixMap& m) {
  if ((m.pmLibReserved & kOwnedPixels) == 0) return;
  // A section's own pixels go with the section, not with the Memory Manager.
  bool sectionPixels = (m.pmLibFlags & kLibOwnSection) != 0 && m.baseAddr == m.pmDIBBits;
  // A tag below kTagLimit, or pixels that belong to the map's own section, are not Memory Manager
  // blocks, so DisposePtr is skipped for them.
  if (reinterpret_cast<uintptr_t>(m.baseAddr) >= kTagLimit && !sectionPixels) DisposePtr(m.baseAddr);
  if (m.pmDIB != nullptr) DisposeHandle(m.pmDIB);
  m.baseAddr = reinterpret_cast<Ptr>(kNoPixels);
  m.pmDIB = nullptr;
  m.pmDIBBits = nullptr;
  m.pmLibReserved &= ~kOwnedPixels;
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI Boolean SetPortBits(const BitMap* bm) {
  PortExtension* ext = currentExtension();
  // Fails with 0 when no port is current or bm is null.
  if (ext == nullptr || bm == nullptr) return 0;
  return setPortBits(*ext, *bm);
}

TBXAPI Boolean SetPortPix(PixMapHandle pm) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr) return 0;
  return setPortPix(*ext, pm);
}

}  // extern "C"
