/*
 * Graphics worlds: colour ports whose pixels are a top-down section in
 * Toolbox layout (1-, 4- and 8-bit pixels index the world's colour table in
 * table order, 16-bit pixels are x1r5g5b5 and 32-bit x8r8g8b8), so that
 * drawing through the world's memory DC, CopyBits and the application's own
 * writes through GetPixBaseAddr all address the same full-size pixels.
 * Worlds made with noNewDevice share one memory DC, which counts its users
 * and selects the current world's section when that world becomes current.
 */
#include <cstring>

#include "MacErrors.h"
#include "MacMemory.h"
#include "QDOffscreen.h"
#include "color/colour_state.h"
#include "color/offscreen.h"
#include "color/pixel_engine.h"
#include "quickdraw/memory_glue.h"
#include "session/session.h"

namespace tbx {
namespace {

// The flags bit NewGWorld reads to put a world on the shared DC.
constexpr uint16_t kSharedDCFlag = 0x0002;
// The portVersion stamp DisposeGWorld requires before treating a port as a world.
constexpr short kWorldVersion = static_cast<short>(0xE000);
// Returned by NewGWorld when rows are too wide or the DC, section or port cannot be made.
constexpr short kNoDCOrBitmap = -1;

// The port comes first, so a GWorldPtr is also the record's address; DisposeGWorld casts it back
// to free the record.
struct WorldRecord {
  CGrafPort port;
  GDHandle gdh;  // kept, never used
};

struct WorldState {
  HDC sharedDC;
  HGDIOBJ sharedDCBitmap;  // what the shared DC held before any world
  // The number of worlds on the shared DC; the DC is deleted when it falls to zero.
  uint16_t sharedUses;
  // The one pixels-state word used by LockPixels and the related calls.
  uint32_t pixelsState;
};
WorldState worlds;

// NewGWorld maps 24 to 32 before this check, so depth 24 is accepted.
bool supportedWorldDepth(int depth) {
  return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 32;
}

// The shared DC is created on first need and counted only when it exists. A non-shared world
// always gets a fresh DC compatible with the screen.
HDC acquireDC(bool shared) {
  HDC screen = GetDC(nullptr);
  HDC dc = nullptr;
  if (shared) {
    if (worlds.sharedDC == nullptr) worlds.sharedDC = CreateCompatibleDC(screen);
    dc = worlds.sharedDC;
    if (dc != nullptr) ++worlds.sharedUses;
  } else {
    dc = CreateCompatibleDC(screen);
  }
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dc;
}

void releaseDC(HDC dc) {
  if (dc == nullptr) return;
  if (dc != worlds.sharedDC) {
    DeleteDC(dc);
    return;
  }
  if (worlds.sharedUses > 0) --worlds.sharedUses;
  // At zero uses, the DC's original bitmap is selected back before DeleteDC, so no world's section
  // is left selected in it.
  if (worlds.sharedUses == 0) {
    if (worlds.sharedDCBitmap != nullptr) SelectObject(dc, worlds.sharedDCBitmap);
    DeleteDC(dc);
    worlds.sharedDC = nullptr;
    worlds.sharedDCBitmap = nullptr;
  }
}

// A top-down section of `depth` over `bounds` whose colours are the table's
// entries in order.
HBITMAP makeSection(HDC dc, int depth, int32_t width, int32_t height, CTabHandle table, void** bits) {
  // Header plus up to 256 colours, zero-filled, so colours the table does not supply are black.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info{};
  // The negative height makes the section top-down, with row 0 at the lowest address, as Toolbox
  // pixel maps are laid out.
  info.header = BITMAPINFOHEADER{40, width, -height, 1, static_cast<WORD>(depth), BI_RGB,
                                 0, 2800, 2800, 0, 0};
  // Indexed depths take the first 2^depth table entries, so depth 4 takes 16. Each 16-bit
  // component keeps its high byte, so 0xFFFF becomes 0xFF.
  if (depth <= 8) {
    int count = tableEntryCount(table);
    int needed = 1 << depth;
    for (int i = 0; i < needed && i < count; ++i) {
      const RGBColor& c = (**table).ctTable[i].rgb;
      info.colours[i] = RGBQUAD{static_cast<BYTE>(c.blue >> 8), static_cast<BYTE>(c.green >> 8),
                                static_cast<BYTE>(c.red >> 8), 0};
    }
    info.header.biClrUsed = static_cast<DWORD>(needed);
  }
  return CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, bits, nullptr, 0);
}

// Direct depths have no table. A given table is copied, so the world owns a table that
// DisposeGWorld frees; otherwise GetCTable supplies the standard table for the depth.
CTabHandle worldTable(int depth, CTabHandle cTable) {
  if (depth > 8) return nullptr;
  if (cTable != nullptr && *cTable != nullptr) return copyTable(cTable);
  return GetCTable(static_cast<short>(depth));
}

// Gives depth 0 its meaning: the main device's pixel size, or 32 when there is no main pixel map.
int mainDepth() {
  GDHandle main = GetMainDevice();
  if (main != nullptr && *main != nullptr && (**main).gdPMap != nullptr && *(**main).gdPMap != nullptr)
    return (**(**main).gdPMap).pixelSize;
  return 32;
}

}  // namespace

void offscreenPortBecameCurrent(PortExtension& ext) {
  if (!isColourPort(ext.port)) return;
  PixMapHandle pm = asColour(ext.port)->portPixMap;
  if (pm == nullptr || *pm == nullptr) return;
  const PixMap& m = **pm;
  // Only a colour port whose pixel map owns a section drawn through this port's own DC is handled.
  if ((m.pmLibFlags & kLibOwnSection) == 0 || m.pmOwnerDC == 0) return;
  if (handleFrom<HDC>(m.pmOwnerDC) != ext.dc) return;
  ext.flags |= kPortDrawsIntoDIB;
  // Another world may have selected its section into the shared DC since then, so this world's
  // section is selected again.
  if (ext.dc == worlds.sharedDC && worlds.sharedDC != nullptr) SelectObject(ext.dc, handleFrom<HGDIOBJ>(m.pmBitmap));
  // A table changed since (CTabChanged gives it a new seed) is copied into
  // the section's colours, so drawing picks from the colours CopyBits reads.
  CTabHandle table = m.pmTable;
  if (m.pixelSize <= 8 && table != nullptr && *table != nullptr &&
      static_cast<UInt32>((**table).ctSeed) != m.pmDIBSeed) {
    RGBQUAD quads[256];
    int count = tableEntryCount(table);
    for (int i = 0; i < count; ++i) {
      uint32_t c = xrgbOf((**table).ctTable[i].rgb);
      quads[i] = RGBQUAD{static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0};
    }
    SetDIBColorTable(ext.dc, 0, static_cast<UINT>(count), quads);
    (**pm).pmDIBSeed = static_cast<UInt32>((**table).ctSeed);
  }
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI short NewGWorld(GWorldPtr* offscreenGWorld, short pixelDepth, const Rect* boundsRect, CTabHandle cTable,
                       GDHandle aGDevice, GWorldFlags flags) {
  if (offscreenGWorld == nullptr) return paramErr;
  *offscreenGWorld = nullptr;
  // Empty bounds are rejected, and QuickDraw must already be initialised.
  if (boundsRect == nullptr || rectEmpty(*boundsRect) || !qdState().initialised) return paramErr;
  int depth = pixelDepth == 0 ? mainDepth() : pixelDepth;
  if (depth == 24) depth = 32;
  if (!supportedWorldDepth(depth)) return cDepthErr;
  const Rect bounds = *boundsRect;
  int32_t width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  int32_t stride = sectionStride(depth, width);
  if (stride > kMaxPixMapRowBytes) {
    // Wider rows do not fit the 14 bits of rowBytes.
    qdState().qdError = pixMapTooDeepErr;
    return kNoDCOrBitmap;
  }
  auto* record = reinterpret_cast<WorldRecord*>(NewPtrClear(sizeof(WorldRecord)));
  if (record == nullptr) return memFullErr;
  record->gdh = aGDevice;

  CTabHandle table = worldTable(depth, cTable);
  bool shared = (flags & kSharedDCFlag) != 0;
  // A DC is acquired only for direct depths or when a table exists. An indexed world without a
  // table falls through to the failure path.
  HDC dc = (depth > 8 || table != nullptr) ? acquireDC(shared) : nullptr;
  void* bits = nullptr;
  HBITMAP section = dc != nullptr ? makeSection(dc, depth, width, height, table, &bits) : nullptr;
  // A non-null previous object shows the section was made, has bits and was selected; the failure
  // path undoes each step that succeeded.
  HGDIOBJ previous = section != nullptr && bits != nullptr ? SelectObject(dc, section) : nullptr;
  if (previous == nullptr) {
    if (section != nullptr) DeleteObject(section);
    releaseDC(dc);
    if (table != nullptr) DisposeCTable(table);
    DisposePtr(reinterpret_cast<Ptr>(record));
    return kNoDCOrBitmap;
  }
  // The first world on the shared DC records the bitmap the DC started with, so the last release
  // can restore it.
  if (dc == worlds.sharedDC && worlds.sharedDCBitmap == nullptr) worlds.sharedDCBitmap = previous;
  // A fresh world is white, as the application's first EraseRect would make it.
  PatBlt(dc, 0, 0, width, height, WHITENESS);

  GrafPtr saved = currentPort();
  QuickDrawState& qd = qdState();
  // The DC is placed in the QuickDraw state just before OpenCPort and cleared again here if
  // opening fails.
  qd.pendingOffscreenDC = dc;
  qd.pendingOffscreenShared = true;  // the world, not the port, owns the DC
  auto* port = reinterpret_cast<GrafPtr>(&record->port);
  if (!OpenCPort(&record->port) || record->port.portPixMap == nullptr) {
    qd.pendingOffscreenDC = nullptr;
    qd.pendingOffscreenShared = false;
    // The port is closed only if it got an extension. The section is deselected before it is
    // deleted, and the caller's port is restored.
    if (extensionOf(port) != nullptr) CloseCPort(&record->port);
    SelectObject(dc, previous);
    DeleteObject(section);
    releaseDC(dc);
    if (table != nullptr) DisposeCTable(table);
    DisposePtr(reinterpret_cast<Ptr>(record));
    if (saved != nullptr) SetPort(saved);
    return kNoDCOrBitmap;
  }
  PortExtension* ext = extensionOf(port);
  ext->deviceDepth = static_cast<uint8_t>(depth);
  ext->window = nullptr;
  PixMap& m = **record->port.portPixMap;
  // baseAddr and pmDIBBits both point at the section's bits, so CopyBits, GDI drawing and
  // GetPixBaseAddr all reach the same memory.
  m.baseAddr = static_cast<Ptr>(bits);
  m.rowBytes = static_cast<short>(stride | 0x8000);
  m.bounds = bounds;
  m.pmVersion = static_cast<short>(0xC000);
  m.pixelType = depth > 8 ? RGBDirect : 0;
  m.pixelSize = static_cast<short>(depth);
  m.cmpCount = depth > 8 ? 3 : 1;
  // 16-bit worlds have 5-bit components, 32-bit worlds 8-bit ones, and indexed worlds one
  // component as wide as the depth.
  m.cmpSize = static_cast<short>(depth == 16 ? 5 : depth > 8 ? 8 : depth);
  m.pmTable = table;
  m.pmLibFlags = kLibNewPixMap | kLibHasDIB | kLibOwnSection;
  m.pmOwnerDC = handleBits(dc);
  m.pmMemDC = handleBits(dc);
  m.pmBitmap = handleBits(section);
  m.pmPrevBitmap = handleBits(previous);
  m.pmDIBBits = static_cast<Ptr>(bits);
  // Recording the table's seed now keeps offscreenPortBecameCurrent from copying colours the
  // section already has.
  m.pmDIBSeed = table != nullptr ? static_cast<UInt32>((**table).ctSeed) : 0;
  ext->flags |= kPortDrawsIntoDIB;
  record->port.portVersion = kWorldVersion;
  // The port is sized before the origin is moved. Bounds of top 10, left 20, bottom 110, right 220
  // give a 200 x 100 port with origin (20, 10), so local coordinates match the bounds.
  PortSize(static_cast<short>(width), static_cast<short>(height));
  if (bounds.left != 0 || bounds.top != 0) SetOrigin(bounds.left, bounds.top);
  RectRgn(port->visRgn, &bounds);
  ClipRect(&bounds);
  // The earlier port is restored. With no earlier port, the world stays current.
  if (saved != nullptr && saved != port) SetPort(saved);
  *offscreenGWorld = &record->port;
  return noErr;
}

TBXAPI void DisposeGWorld(GWorldPtr offscreenGWorld) {
  if (offscreenGWorld == nullptr) return;
  auto* port = reinterpret_cast<GrafPtr>(offscreenGWorld);
  PortExtension* ext = extensionOf(port);
  // A port without an extension or the world stamp is refused with a debug message.
  if (ext == nullptr || offscreenGWorld->portVersion != kWorldVersion) {
    debugMessage("Bad port");
    return;
  }
  auto* record = reinterpret_cast<WorldRecord*>(offscreenGWorld);
  // When the world being disposed is current, the screen port becomes current afterwards.
  GrafPtr back = currentPort() == port ? reinterpret_cast<GrafPtr>(qdState().screenPort) : currentPort();
  PixMapHandle pm = offscreenGWorld->portPixMap;
  HDC dc = nullptr;
  HBITMAP section = nullptr;
  HGDIOBJ previous = nullptr;
  CTabHandle table = nullptr;
  // The DC, section, previous bitmap and table are taken out of the pixel map before CloseCPort
  // and are freed here afterwards.
  if (pm != nullptr && *pm != nullptr && ((**pm).pmLibFlags & kLibOwnSection) != 0) {
    PixMap& m = **pm;
    dc = handleFrom<HDC>(m.pmMemDC);
    section = handleFrom<HBITMAP>(m.pmBitmap);
    previous = handleFrom<HGDIOBJ>(m.pmPrevBitmap);
    table = m.pmTable;
    m.pmTable = nullptr;
    m.pmMemDC = m.pmOwnerDC = m.pmBitmap = m.pmPrevBitmap = 0;
    m.baseAddr = reinterpret_cast<Ptr>(static_cast<uintptr_t>(0x7FFF));
    m.pmDIBBits = nullptr;
  }
  SetPort(port);
  CloseCPort(offscreenGWorld);
  if (dc != nullptr) {
    // The shared DC gets back the bitmap it held before any world, and a private DC gets the
    // world's previous bitmap. Then the section, no longer selected, can be deleted.
    SelectObject(dc, dc == worlds.sharedDC && worlds.sharedDCBitmap != nullptr ? worlds.sharedDCBitmap : previous);
    if (section != nullptr) DeleteObject(section);
    releaseDC(dc);
  }
  if (table != nullptr) DisposeCTable(table);
  DisposePtr(reinterpret_cast<Ptr>(record));
  if (back != nullptr && back != port) SetPort(back);
}

TBXAPI void GetGWorld(CGrafPtr* port, GDHandle* gdh) {
  if (port != nullptr) *port = reinterpret_cast<CGrafPtr>(currentPort());
  if (gdh != nullptr) *gdh = GetGDevice();
}

TBXAPI void SetGWorld(CGrafPtr port, GDHandle gdh) {
  SetPort(reinterpret_cast<GrafPtr>(port));
  // The device changes only when one is given.
  if (gdh != nullptr) SetGDevice(gdh);
}

// Does nothing and returns empty flags.
TBXAPI GWorldFlags UpdateGWorld(GWorldPtr*, short, const Rect*, CTabHandle, GDHandle, GWorldFlags) { return 0; }

TBXAPI PixMapHandle GetGWorldPixMap(GWorldPtr offscreenGWorld) {
  return offscreenGWorld != nullptr ? offscreenGWorld->portPixMap : nullptr;
}

// The pixels state is one word for the whole library, not kept per pixel map.
TBXAPI Boolean LockPixels(PixMapHandle) {
  // The lock is always reported as successful.
  worlds.pixelsState |= pixelsLocked;
  return 1;
}
TBXAPI void UnlockPixels(PixMapHandle) { worlds.pixelsState &= ~static_cast<uint32_t>(pixelsLocked); }
TBXAPI void AllowPurgePixels(PixMapHandle) { worlds.pixelsState |= pixelsPurgeable; }
TBXAPI void NoPurgePixels(PixMapHandle) { worlds.pixelsState &= ~static_cast<uint32_t>(pixelsPurgeable); }
TBXAPI GWorldFlags GetPixelsState(PixMapHandle) { return worlds.pixelsState; }
TBXAPI void SetPixelsState(PixMapHandle, GWorldFlags state) { worlds.pixelsState = state; }

// For a world, this is the section's bits, so the application writes the pixels directly.
TBXAPI Ptr GetPixBaseAddr(PixMapHandle pm) {
  if (pm == nullptr || *pm == nullptr) return nullptr;
  return (**pm).baseAddr;
}

TBXAPI void CTabChanged(CTabHandle ctab) {
  // A new seed makes the next offscreenPortBecameCurrent copy the table into the section's
  // colours.
  if (ctab != nullptr && *ctab != nullptr) (**ctab).ctSeed = GetCTSeed();
}

// Only reports that the call is unsupported.
TBXAPI void PortChanged(GrafPtr) { reportUnsupported("PortChanged"); }

TBXAPI void GDeviceChanged(GDHandle) {}

}  // extern "C"
