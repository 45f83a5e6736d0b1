/*
 * Graphics devices: the device list (the main screen first, later devices
 * appended so that GetNextDevice reaches every one), the current device and
 * the session's colour state, which is made with the main device on first
 * use and released with QuickDraw.
 */
#include <cstdlib>
#include <cstring>

#include "MacErrors.h"
#include "color/colour_state.h"
#include "quickdraw/memory_glue.h"
#include "quickdraw/port_extension.h"
#include "session/session.h"

namespace tbx {
namespace {

// The session's colour state, allocated zero-filled by colourState on first use and freed by
// colourRelease; null means no state exists yet.
ColourState* gColour = nullptr;

// gdFlags of a new device: screen device, colour unless the display is
// monochrome (bit 0), no driver, active.
constexpr short kNewDeviceFlags = static_cast<short>(0xA800);
// A refNum with this top bit set makes NewGDevice create a private memory DC with a 16 x 16
// compatible bitmap. DisposeGDevice deletes that DC and its bitmap. A refNum of 0 borrows the main
// window's DC instead, and any other refNum gets no DC.
constexpr short kRefNumOwnsMemoryDC = static_cast<short>(0x8000);

// Bits per pixel of the screen DC, or 32 when no screen DC can be had. InitGDevice uses it to set
// flag bit 0 and to choose directType for depths above 8.
int screenDepth() {
  HDC screen = GetDC(nullptr);
  int depth = screen != nullptr ? GetDeviceCaps(screen, BITSPIXEL) : 32;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return depth;
}

// True only when a screen DC exists and reports RC_PALETTE; without a DC the answer is false.
bool screenHasPalette() {
  HDC screen = GetDC(nullptr);
  bool palette = screen != nullptr && (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return palette;
}

// The system palette as a colour table, index i at palette position 255 - i.
CTabHandle systemPaletteTable() {
  // Only a complete read of all kMaxTableEntries palette entries yields a table; a partial read,
  // or no screen DC, returns nullptr.
  PALETTEENTRY entries[kMaxTableEntries];
  HDC screen = GetDC(nullptr);
  UINT count = screen != nullptr ? GetSystemPaletteEntries(screen, 0, kMaxTableEntries, entries) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  if (count != kMaxTableEntries) return nullptr;
  // Eight header bytes plus eight per ColorSpec. ctSize holds the entry count minus one.
  auto table = reinterpret_cast<CTabHandle>(qdNewHandle(8 + 8 * kMaxTableEntries));
  if (table == nullptr) return nullptr;
  (**table).ctSeed = GetCTSeed();
  (**table).ctSize = kMaxTableEntries - 1;
  for (int i = 0; i < kMaxTableEntries; ++i) {
    // Each 8-bit component times 257 spreads 0-255 over 0-65535, so 0xFF becomes 0xFFFF and 0x80
    // becomes 0x8080.
    const PALETTEENTRY& e = entries[kMaxTableEntries - 1 - i];
    (**table).ctTable[i] = ColorSpec{static_cast<short>(i), {static_cast<UInt16>(e.peRed * 257),
                                                             static_cast<UInt16>(e.peGreen * 257),
                                                             static_cast<UInt16>(e.peBlue * 257)}};
  }
  return table;
}

// The current device's table becomes the logical palette; on a palette
// display the system palette it yields is kept as table -8.
void installDeviceTable(ColourState& cs) {
  CTabHandle table = deviceTable();
  // Entries go into the logical palette in table order, then pushLogicalPalette publishes them as
  // one palette.
  for (int i = 0; i < tableEntryCount(table); ++i) storeLogicalEntry(i, (**table).ctTable[i].rgb);
  pushLogicalPalette();
  // The system table is made once; later calls keep the first one until colourRelease frees it.
  if (screenHasPalette() && cs.systemTable == nullptr) cs.systemTable = systemPaletteTable();
}

// Mirrors the list head, main device and current device into their global slots, so readers of
// those slots agree with the state. It is called after every change to any of the three.
void publishDevices(ColourState& cs) {
  storeGlobal<GDHandle>(kSlotMainDevice, cs.mainDevice);
  storeGlobal<GDHandle>(kSlotDeviceList, cs.deviceList);
  storeGlobal<GDHandle>(kSlotTheGDevice, cs.currentDevice);
}

void appendToList(ColourState& cs, GDHandle device) {
  // The first device appended becomes list head, main device and current device at once and gets
  // the mainScreen flag. Every later device goes at the tail.
  if (cs.deviceList == nullptr) {
    cs.deviceList = cs.mainDevice = cs.currentDevice = device;
    (**device).gdFlags = static_cast<short>((**device).gdFlags | (1 << mainScreen));
    return;
  }
  GDHandle last = cs.deviceList;
  // The walk to the tail is bounded at 1024 steps, so a cyclic list cannot hang it.
  for (int guard = 0; (**last).gdNextGD != nullptr && guard < 1024; ++guard) last = (**last).gdNextGD;
  (**last).gdNextGD = device;
}

void disposeProcList(Handle list) {
  if (list != nullptr) qdDisposeHandle(list);
}

}  // namespace

// If calloc fails, a static fallback is zeroed and returned on every call, and no main device is
// made for it.
ColourState& colourState() {
  if (gColour == nullptr) {
    gColour = static_cast<ColourState*>(std::calloc(1, sizeof(ColourState)));
    if (gColour == nullptr) {
      static ColourState fallback;
      std::memset(static_cast<void*>(&fallback), 0, sizeof(fallback));
      return fallback;
    }
  }
  if (!gColour->ready) {
    // NewGDevice and InitGDevice call colourState themselves. With ready still false, that inner
    // call would enter this branch again and create devices without end.
    gColour->ready = true;  // before the main device, which reads the state
    // With refNum 0 the device borrows the main window's DC. Being first in the list, it becomes
    // the main and current device.
    NewGDevice(0, 0);
    publishDevices(*gColour);
  }
  return *gColour;
}

// Answers without creating the state, so DisposeGDevice can check it without building a main
// device.
bool colourReady() { return gColour != nullptr && gColour->ready; }

GDHandle currentDevice() { return colourState().currentDevice; }

// Null when there is no current device or it has no pixel map.
CTabHandle deviceTable() {
  GDHandle device = currentDevice();
  if (device == nullptr || (**device).gdPMap == nullptr || *(**device).gdPMap == nullptr) return nullptr;
  return (**(**device).gdPMap).pmTable;
}

void colourRelease() {
  if (gColour == nullptr) return;
  ColourState& cs = *gColour;
  releasePalettes();
  // Each DisposeGDevice call unlinks the head and advances deviceList, so every pass removes one
  // device.
  while (cs.deviceList != nullptr) {
    GDHandle device = cs.deviceList;
    DisposeGDevice(device);
    if (cs.deviceList == device) break;  // cannot unlink: stop rather than loop
  }
  if (cs.systemTable != nullptr) qdDisposeHandle(reinterpret_cast<Handle>(cs.systemTable));
  if (cs.twoEntryInverse != nullptr) qdDisposeHandle(cs.twoEntryInverse);
  // After this, the next colourState call builds a fresh state with a new main device.
  std::free(gColour);
  gColour = nullptr;
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI GDHandle NewGDevice(short refNum, SInt32 mode) {
  ColourState& cs = colourState();
  auto device = reinterpret_cast<GDHandle>(qdNewHandle(sizeof(GDevice)));
  if (device == nullptr) {
    qdState().qdError = memFullErr;
    return nullptr;
  }
  // InitGDevice must leave a pixel map; if it does not, the handle is discarded with memFullErr.
  InitGDevice(refNum, mode, device);
  if ((**device).gdPMap == nullptr) {
    qdDisposeHandle(reinterpret_cast<Handle>(device));
    qdState().qdError = memFullErr;
    return nullptr;
  }
  HDC dc = nullptr;
  // The memory DC is made compatible with the main window's DC. The selected 16 x 16 bitmap gives
  // it a surface; if that bitmap cannot be made, the DC is kept without one.
  if ((refNum & kRefNumOwnsMemoryDC) != 0) {
    HDC base = GetDC(qdState().mainWindow);
    dc = CreateCompatibleDC(base);
    if (dc != nullptr) {
      HBITMAP bitmap = CreateCompatibleBitmap(base, 16, 16);
      if (bitmap != nullptr) SelectObject(dc, bitmap);
    }
    if (base != nullptr) ReleaseDC(qdState().mainWindow, base);
  } else if (refNum == 0) {
    dc = GetDC(qdState().mainWindow);
  }
  (**device).gdReserved = handleBits(dc);
  appendToList(cs, device);
  // Only the device that became current, which is the first one appended, installs its table into
  // the logical palette.
  if (device == cs.currentDevice) installDeviceTable(cs);
  publishDevices(cs);
  return device;
}

TBXAPI void InitGDevice(short qdRefNum, SInt32 mode, GDHandle gdh) {
  if (gdh == nullptr || *gdh == nullptr) return;
  ColourState& cs = colourState();
  GDevice& d = **gdh;
  d.gdRefNum = qdRefNum;
  d.gdMode = mode;
  d.gdID = 0;
  d.gdType = clutType;
  d.gdSearchProc = nullptr;
  d.gdCompProc = nullptr;
  bool palette = screenHasPalette();
  int depth = screenDepth();
  // Bit 0 is set for any depth above 1; a 32-bit screen gives 0xA801.
  d.gdFlags = static_cast<short>(kNewDeviceFlags | (depth > 1 ? 1 : 0));
  // Re-initialising a device disposes its old pixel map, and a new one replaces it.
  if (d.gdPMap != nullptr) DisposePixMap(d.gdPMap);
  PixMapHandle pm = NewPixMap();
  (**gdh).gdPMap = pm;
  if (pm == nullptr) return;
  // Table -8 is tried first, then builtInTable(8). The chosen table replaces and disposes the new
  // pixel map's own table and gets ctFlags bit 15 set.
  CTabHandle table = GetCTable(-8);
  if (table == nullptr) table = builtInTable(8);
  if (table != nullptr) {
    CTabHandle old = (**pm).pmTable;
    (**pm).pmTable = table;
    if (old != nullptr) DisposeCTable(old);
    (**table).ctFlags = static_cast<short>((**table).ctFlags | 0x8000);
  }
  (**gdh).gdResPref = 3;
  // The inverse table is allocated once per device and rebuilt from the chosen table on each call.
  if ((**gdh).gdITable == nullptr) (**gdh).gdITable = reinterpret_cast<ITabHandle>(qdNewHandle(kInverseTableBytes));
  if ((**gdh).gdITable != nullptr && table != nullptr) buildInverseTable(table, (**gdh).gdITable);
  // The type stays clutType only for a palette display of depth 8 or less. A 32-bit screen gives
  // directType, and an 8-bit screen without a palette gives fixedType.
  if (depth > 8)
    (**gdh).gdType = directType;
  else if (!palette)
    (**gdh).gdType = fixedType;
  (**gdh).gdRect = (**pm).bounds;
  (**gdh).gdCCBytes = 0;
  (**gdh).gdCCDepth = 0;
  (**gdh).gdCCXData = nullptr;
  (**gdh).gdCCXMask = nullptr;
  if (gdh == cs.currentDevice) installDeviceTable(cs);
}

TBXAPI void DisposeGDevice(GDHandle gdh) {
  // Before any colour state exists this does nothing, so disposing never creates state.
  if (gdh == nullptr || !colourReady()) return;
  ColourState& cs = colourState();
  if (cs.deviceList == gdh) {
    cs.deviceList = (**gdh).gdNextGD;
  } else {
    // To unlink a device that is not the head, its predecessor is found and linked past it; the
    // search is bounded at 1024 steps.
    GDHandle at = cs.deviceList;
    for (int guard = 0; at != nullptr && guard < 1024; ++guard, at = (**at).gdNextGD)
      if ((**at).gdNextGD == gdh) {
        (**at).gdNextGD = (**gdh).gdNextGD;
        break;
      }
  }
  // The main device falls back to the new head and the current device to the main one, so
  // disposing the only device leaves all three null.
  if (cs.mainDevice == gdh) cs.mainDevice = cs.deviceList;
  if (cs.currentDevice == gdh) cs.currentDevice = cs.mainDevice;
  HDC dc = handleFrom<HDC>((**gdh).gdReserved);
  if (dc != nullptr) {
    if (((**gdh).gdRefNum & kRefNumOwnsMemoryDC) != 0) {
      // The bitmap is fetched before DeleteDC, while the DC can still be queried, and deleted
      // after it, once it is no longer selected.
      HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
      DeleteDC(dc);
      if (bitmap != nullptr) DeleteObject(bitmap);
    } else {
      ReleaseDC(qdState().mainWindow, dc);
    }
  }
  if ((**gdh).gdPMap != nullptr) DisposePixMap((**gdh).gdPMap);
  if ((**gdh).gdITable != nullptr) qdDisposeHandle(reinterpret_cast<Handle>((**gdh).gdITable));
  disposeProcList((**gdh).gdSearchProc);
  disposeProcList((**gdh).gdCompProc);
  (**gdh).gdSearchProc = nullptr;
  (**gdh).gdCompProc = nullptr;
  qdDisposeHandle(reinterpret_cast<Handle>(gdh));
  // The slots are republished so they stop naming the freed handle.
  publishDevices(cs);
}

TBXAPI GDHandle GetGDevice(void) { return colourState().currentDevice; }

TBXAPI void SetGDevice(GDHandle gd) {
  // A null device is ignored; the handle is not checked against the list.
  if (gd == nullptr) return;
  ColourState& cs = colourState();
  cs.currentDevice = gd;
  publishDevices(cs);
}

TBXAPI GDHandle GetDeviceList(void) { return colourState().deviceList; }
TBXAPI GDHandle GetMainDevice(void) { return colourState().mainDevice; }
// The rectangle is ignored; the main device is always returned.
TBXAPI GDHandle GetMaxDevice(const Rect*) { return colourState().mainDevice; }

TBXAPI GDHandle GetNextDevice(GDHandle curDevice) {
  if (curDevice == nullptr || *curDevice == nullptr) return nullptr;
  // Null at the end of the list.
  return (**curDevice).gdNextGD;
}

TBXAPI void SetDeviceAttribute(GDHandle gdh, short attribute, Boolean value) {
  // Only attributes 0-15 act. The flags are handled as unsigned, so attribute 15 sets 0x8000
  // without sign trouble.
  if (gdh == nullptr || attribute < 0 || attribute > 15) return;
  uint16_t flags = static_cast<uint16_t>((**gdh).gdFlags);
  flags = value ? (flags | (1u << attribute)) : (flags & ~(1u << attribute));
  (**gdh).gdFlags = static_cast<short>(flags);
}

TBXAPI Boolean TestDeviceAttribute(GDHandle gdh, short attribute) {
  if (gdh == nullptr || attribute < 0 || attribute > 15) return false;
  return (static_cast<uint16_t>((**gdh).gdFlags) >> attribute) & 1;
}

// The search and complement procedures are kept in a list per device
// (a handle of procedure pointers) but never called. The list fields sit
// unaligned in the record, so they are read and written whole.
static Handle addProc(Handle list, void* proc) {
  // A null proc leaves the list as it is. The first proc creates a one-pointer handle, and if
  // growing the list fails it is returned without the proc. A proc already in the list is appended
  // again.
  if (proc == nullptr) return list;
  Size size = qdHandleSize(list);
  if (list == nullptr) {
    list = qdNewHandle(sizeof(void*));
    if (list == nullptr) return nullptr;
  } else if (!qdSetHandleSize(list, size + static_cast<Size>(sizeof(void*)))) {
    return list;
  }
  // The new pointer goes at the old size, the end of the list.
  std::memcpy(*list + size, &proc, sizeof(void*));
  return list;
}

// Only the first matching entry is removed and the later ones shift down. Removing the last entry
// frees the handle and returns nullptr, so the device field becomes null.
static Handle removeProc(Handle list, void* proc) {
  if (list == nullptr) return nullptr;
  Size count = qdHandleSize(list) / static_cast<Size>(sizeof(void*));
  for (Size i = 0; i < count; ++i) {
    void* entry;
    std::memcpy(&entry, *list + i * sizeof(void*), sizeof(void*));
    if (entry != proc) continue;
    std::memmove(*list + i * sizeof(void*), *list + (i + 1) * sizeof(void*), (count - i - 1) * sizeof(void*));
    if (count == 1) {
      disposeProcList(list);
      return nullptr;
    }
    qdSetHandleSize(list, (count - 1) * static_cast<Size>(sizeof(void*)));
    return list;
  }
  return list;
}

TBXAPI void AddSearch(ColorSearchUPP searchProc) {
  // The search and complement calls act on the current device only and do nothing without one.
  if (GDHandle d = currentDevice()) (**d).gdSearchProc = addProc((**d).gdSearchProc, reinterpret_cast<void*>(searchProc));
}
TBXAPI void DelSearch(ColorSearchUPP searchProc) {
  if (GDHandle d = currentDevice())
    (**d).gdSearchProc = removeProc((**d).gdSearchProc, reinterpret_cast<void*>(searchProc));
}
TBXAPI void AddComp(ColorComplementUPP compProc) {
  if (GDHandle d = currentDevice()) (**d).gdCompProc = addProc((**d).gdCompProc, reinterpret_cast<void*>(compProc));
}
TBXAPI void DelComp(ColorComplementUPP compProc) {
  if (GDHandle d = currentDevice()) (**d).gdCompProc = removeProc((**d).gdCompProc, reinterpret_cast<void*>(compProc));
}

TBXAPI void TBX_GetAppWinRect(Rect* r) {
  if (r == nullptr) return;
  // The main window's client area in screen coordinates; without a main
  // window, the screen.
  RECT client{};
  HWND mainWindow = qdState().mainWindow;
  POINT origin{0, 0};
  // If any call fails, the screen bounds are used. With an origin of (100, 50) and a 640 x 480
  // client area, the result is top 50, left 100, bottom 530, right 740.
  if (mainWindow != nullptr && GetClientRect(mainWindow, &client) && ClientToScreen(mainWindow, &origin)) {
    *r = Rect{static_cast<short>(origin.y), static_cast<short>(origin.x),
              static_cast<short>(origin.y + client.bottom), static_cast<short>(origin.x + client.right)};
    return;
  }
  *r = qdState().screenBounds;
}

}  // extern "C"
