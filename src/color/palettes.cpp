/*
 * The Palette Manager over platform logical palettes: palettes and their
 * slots in the table of platform palettes, the current logical palette
 * that mirrors the current device's colour table (colour-table index i at
 * position 255 - i), realising with the static-colour handling, palette
 * animation and the palette messages.
 */
#include <cstring>

#include "MacErrors.h"
#include "Resources.h"
#include "color/colour_state.h"
#include "quickdraw/memory_glue.h"
#include "quickdraw/port_extension.h"
#include "session/session.h"

namespace tbx {
namespace {

// Bytes before the first ColorInfo; each entry takes 16 bytes after it, so a 64-byte handle holds
// (64 - 16) / 16 = 3 entries.
constexpr int kPaletteHeaderBytes = 16;
// A palette with exactly this many entries is completed with 20 static colours in buildSlot; a
// slot whose own count is above it makes handleStaticColours take over the static entries.
constexpr int kStaticKeep = 236;  // entries that leave the 20 static colours alone
// Bits ORed into ciFlags: this one by SetEntryColor, AnimatePalett and CTab2Palette, the next two
// by SetEntryUsage for usage and tolerance.
constexpr short kInfoChanged = 0x10;
constexpr short kInfoUsageChanged = 0x04;
constexpr short kInfoToleranceChanged = 0x08;

// System colours recoloured while every palette entry is in use.
constexpr struct {
  // A system colour index for GetSysColor and SetSysColors, and the value it is given while the
  // static entries are taken.
  int index;
  COLORREF colour;
} kStaticSubstitutes[21] = {
    {COLOR_ACTIVEBORDER, 0},          {COLOR_ACTIVECAPTION, 0},          {COLOR_APPWORKSPACE, 0xFFFFFF},
    {COLOR_BACKGROUND, 0xFFFFFF},     {COLOR_BTNFACE, 0xFFFFFF},         {COLOR_BTNHIGHLIGHT, 0xFFFFFF},
    {COLOR_BTNSHADOW, 0xFFFFFF},      {COLOR_BTNTEXT, 0},                {COLOR_CAPTIONTEXT, 0xFFFFFF},
    {COLOR_GRAYTEXT, 0},              {COLOR_HIGHLIGHT, 0},              {COLOR_HIGHLIGHTTEXT, 0xFFFFFF},
    {COLOR_INACTIVEBORDER, 0xFFFFFF}, {COLOR_INACTIVECAPTION, 0xFFFFFF}, {COLOR_INACTIVECAPTIONTEXT, 0},
    {COLOR_MENU, 0xFFFFFF},           {COLOR_MENUTEXT, 0},               {COLOR_SCROLLBAR, 0xFFFFFF},
    {COLOR_WINDOW, 0xFFFFFF},         {COLOR_WINDOWFRAME, 0},            {COLOR_WINDOWTEXT, 0},
};

// The smaller of pmEntries and the entries the handle really holds: pmEntries 5 in a 64-byte
// handle gives 3. A null handle, or a negative pmEntries, gives 0.
int paletteCount(PaletteHandle palette) {
  if (palette == nullptr || *palette == nullptr) return 0;
  Size bytes = qdHandleSize(reinterpret_cast<Handle>(palette));
  int present = bytes > kPaletteHeaderBytes ? static_cast<int>((bytes - kPaletteHeaderBytes) / 16) : 0;
  int count = (**palette).pmEntries;
  if (count > present) count = present;
  return count < 0 ? 0 : count;
}

// The slot number lives in pmDataFields[2]; a value outside 1..kPaletteSlots, or naming a free
// slot, reads as 0, meaning no slot.
int slotOf(PaletteHandle palette) {
  if (palette == nullptr || *palette == nullptr) return 0;
  int slot = (**palette).pmDataFields[2];
  return slot >= 1 && slot <= kPaletteSlots && colourState().slots[slot].inUse ? slot : 0;
}

// First free slot from 1, cleared to zero (no platform palette, count 0) and marked in use; 0 when
// every slot is taken.
int allocateSlot() {
  ColourState& cs = colourState();
  for (int i = 1; i <= kPaletteSlots; ++i) {
    if (cs.slots[i].inUse) continue;
    std::memset(static_cast<void*>(&cs.slots[i]), 0, sizeof(PaletteSlot));
    cs.slots[i].inUse = true;
    return i;
  }
  return 0;
}

// Current and animation references to the slot fall back to 0, so later calls use the default
// palette's slot. Out-of-range or free slots are ignored.
void releaseSlot(int slot) {
  ColourState& cs = colourState();
  if (slot < 1 || slot > kPaletteSlots || !cs.slots[slot].inUse) return;
  if (cs.slots[slot].palette != nullptr) DeleteObject(cs.slots[slot].palette);
  cs.slots[slot].palette = nullptr;
  cs.slots[slot].inUse = false;
  if (cs.currentSlot == slot) cs.currentSlot = 0;
  if (cs.animationSlot == slot) cs.animationSlot = 0;
}

// Keeps the high byte of each 16-bit channel (0x8000 gives 0x80). Every colour but pure black and
// white gets PC_NOCOLLAPSE, so realising gives it its own system palette entry instead of mapping
// it onto a matching one.
PALETTEENTRY entryOf(const RGBColor& rgb) {
  PALETTEENTRY e{static_cast<BYTE>(rgb.red >> 8), static_cast<BYTE>(rgb.green >> 8),
                 static_cast<BYTE>(rgb.blue >> 8), 0};
  bool black = e.peRed == 0 && e.peGreen == 0 && e.peBlue == 0;
  bool white = e.peRed == 0xFF && e.peGreen == 0xFF && e.peBlue == 0xFF;
  if (!black && !white) e.peFlags = PC_NOCOLLAPSE;
  return e;
}

// The first write creates the platform palette and ignores `animate`; later writes animate the
// entries in place or resize and set them. A slot with count 0 is left without a platform palette.
void writePlatformPalette(PaletteSlot& slot, bool animate) {
  if (slot.count == 0) return;
  if (slot.palette == nullptr) {
    // LOGPALETTE: version, count, then the entries.
    alignas(4) uint8_t buffer[4 + sizeof(PALETTEENTRY) * kMaxTableEntries];
    auto* log = reinterpret_cast<LOGPALETTE*>(buffer);
    log->palVersion = 0x300;
    log->palNumEntries = slot.count;
    std::memcpy(log->palPalEntry, slot.entries, sizeof(PALETTEENTRY) * slot.count);
    slot.palette = CreatePalette(log);
    return;
  }
  if (animate) {
    AnimatePalette(slot.palette, 0, slot.count, slot.entries);
    return;
  }
  // With a null buffer GetPaletteEntries returns the palette's entry count, so the palette is
  // resized only when the slot's count differs.
  if (GetPaletteEntries(slot.palette, 0, 0, nullptr) != slot.count) ResizePalette(slot.palette, slot.count);
  SetPaletteEntries(slot.palette, 0, slot.count, slot.entries);
}

// Builds the slot's logical entries from the palette's colours.
void buildSlot(PaletteHandle palette) {
  // A palette without a slot is ignored; its colours stay only in the handle.
  int slot = slotOf(palette);
  if (slot == 0) return;
  PaletteSlot& s = colourState().slots[slot];
  int count = paletteCount(palette);
  if (count > kMaxTableEntries) count = kMaxTableEntries;
  // A full table is stored back to front, like the current logical palette: entry 0 lands in the
  // last position.
  bool reversed = count == kMaxTableEntries;
  for (int i = 0; i < count; ++i) {
    PALETTEENTRY e = entryOf((**palette).pmInfo[i].ciRGB);
    // Flags are cleared here, so the PC_NOCOLLAPSE that entryOf sets is not kept for palette
    // slots.
    e.peFlags = 0;
    s.entries[reversed ? kMaxTableEntries - 1 - i : i] = e;
  }
  s.count = static_cast<uint16_t>(count);
  // ownCount keeps the palette's own count after the static completion below; realise passes it to
  // handleStaticColours, so a 236-entry palette leaves the static colours in place.
  s.ownCount = static_cast<uint16_t>(count);
  if (count == kStaticKeep) {
    // Completed with the ten first and ten last static colours, as the
    // default palette holds them (the system palette may be lending their
    // places to a full palette just now).
    PALETTEENTRY statics[20];
    // Only a complete read of all 20 finishes the table; otherwise count stays 236.
    if (GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 20, statics) == 20) {
      for (int i = 0; i < 20; ++i) s.entries[kStaticKeep + i] = statics[i];
      s.count = kMaxTableEntries;
    }
  }
  writePlatformPalette(s, false);
}

// The handle always has room for one entry, even when `entries` is 0 (pmEntries stays 0); a
// negative count is treated as 0.
PaletteHandle newPaletteHandle(int entries) {
  if (entries < 0) entries = 0;
  auto palette = reinterpret_cast<PaletteHandle>(qdNewHandle(kPaletteHeaderBytes + 16 * (entries > 0 ? entries : 1)));
  if (palette == nullptr) return nullptr;
  (**palette).pmEntries = static_cast<short>(entries);
  return palette;
}

// When no slot is free, 0 is stored and the palette keeps its colours without any platform
// palette.
void giveSlot(PaletteHandle palette) {
  int slot = allocateSlot();
  (**palette).pmDataFields[2] = static_cast<short>(slot);
  if (slot != 0) buildSlot(palette);
}

// Returns the window's existing entry; otherwise, with `create`, claims the first entry whose
// window is null. Null when not found and not creating, or when the table is full.
WindowPalette* windowEntry(GrafPtr window, bool create) {
  ColourState& cs = colourState();
  WindowPalette* free = nullptr;
  for (WindowPalette& w : cs.windowPalettes) {
    if (w.window == window) return &w;
    if (w.window == nullptr && free == nullptr) free = &w;
  }
  if (!create || free == nullptr) return nullptr;
  free->window = window;
  return free;
}

// Null, -1 and the screen port all stand for the screen, whose palette is the default palette.
bool isScreenWindow(GrafPtr window) {
  return window == nullptr || window == reinterpret_cast<GrafPtr>(-1) ||
         window == reinterpret_cast<GrafPtr>(qdState().screenPort);
}

// Built on first use from the current device's colour table with pmCourteous usage and zero
// tolerance; NewPalette gives it a slot.
PaletteHandle defaultPalette() {
  ColourState& cs = colourState();
  if (cs.defaultPalette == nullptr) {
    CTabHandle table = deviceTable();
    cs.defaultPalette = NewPalette(static_cast<short>(tableEntryCount(table)), table, pmCourteous, 0);
  }
  return cs.defaultPalette;
}

// The port's DC, or the current DC for a window without a port extension.
HDC windowDC(GrafPtr window) {
  if (PortExtension* ext = extensionOf(window)) return ext->dc;
  return qdState().currentDC;
}

// RC_PALETTE marks a palette-based display; a null DC counts as none.
bool displayHasPalette(HDC dc) { return dc != nullptr && (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0; }

// Above 236 own entries the system palette gives up its static entries (SYSPAL_NOSTATIC) and the
// listed system colours are recoloured, saved only once so that the restore below gets the values
// from before the first change. At 236 or fewer, a saved state is restored.
void handleStaticColours(HDC dc, int count) {
  ColourState& cs = colourState();
  if (count > kStaticKeep) {
    SetSystemPaletteUse(dc, SYSPAL_NOSTATIC);
    if (!cs.staticColoursSaved) {
      int indexes[21];
      COLORREF colours[21];
      for (int i = 0; i < 21; ++i) {
        indexes[i] = kStaticSubstitutes[i].index;
        colours[i] = kStaticSubstitutes[i].colour;
        cs.savedSystemColours[i] = GetSysColor(indexes[i]);
      }
      SetSysColors(21, indexes, colours);
      cs.staticColoursSaved = true;
    }
  } else if (cs.staticColoursSaved) {
    SetSystemPaletteUse(dc, SYSPAL_STATIC);
    int indexes[21];
    for (int i = 0; i < 21; ++i) indexes[i] = kStaticSubstitutes[i].index;
    SetSysColors(21, indexes, cs.savedSystemColours);
    cs.staticColoursSaved = false;
  }
}

// Realises the current logical palette into `dc`; the number of entries that
// changed in the system palette.
UINT realise(HDC dc) {
  // The current slot, or else the default palette's slot; calling defaultPalette here may create
  // that palette.
  ColourState& cs = colourState();
  int slot = cs.currentSlot != 0 ? cs.currentSlot : slotOf(defaultPalette());
  // Non-palette displays and slots without a platform palette realise nothing and report 0
  // changes.
  if (dc == nullptr || slot == 0 || cs.slots[slot].palette == nullptr || !displayHasPalette(dc)) return 0;
  // Set across SelectPalette and RealizePalette; TBX_QueryNewPalette and TBX_PaletteChanged return
  // at once while it is set, so palette messages sent during realising do not realise again.
  cs.realising = true;
  // A nonzero palette-management value selects the palette as a background palette (the third
  // argument of SelectPalette).
  SelectPalette(dc, cs.slots[slot].palette, systemValue(kSelectorPaletteManagement) != 0 ? TRUE : FALSE);
  handleStaticColours(dc, cs.slots[slot].ownCount);
  UINT changed = RealizePalette(dc);
  cs.realising = false;
  // GDI_ERROR is reported as no change.
  return changed == GDI_ERROR ? 0 : changed;
}

// Each port extension that has a DC.
void realiseIntoEveryPort() {
  for (PortExtension* ext : qdState().extensions)
    if (ext != nullptr && ext->dc != nullptr) realise(ext->dc);
  // NOT YET: invalidating the port windows, once windows can be invalidated.
}

// Marks entries PC_RESERVED so that AnimatePalette can change them, or clears just that bit;
// animationSlot makes pushLogicalPalette animate this slot instead of rewriting it.
void markReserved(bool reserved) {
  ColourState& cs = colourState();
  int slot = cs.currentSlot != 0 ? cs.currentSlot : slotOf(defaultPalette());
  if (slot == 0) return;
  PaletteSlot& s = cs.slots[slot];
  // The first and last entries are skipped: with 256 entries only 1..254 change.
  for (int i = 1; i + 1 < s.count; ++i)
    s.entries[i].peFlags = reserved ? PC_RESERVED : static_cast<BYTE>(s.entries[i].peFlags & ~PC_RESERVED);
  writePlatformPalette(s, false);
  cs.animationSlot = reserved ? slot : 0;
}

}  // namespace

// Stores device colour-table entry `index` at position kMaxTableEntries - 1 - index of the current
// slot; index 0 goes last. Out-of-range indexes are ignored.
void storeLogicalEntry(int index, const RGBColor& rgb) {
  if (index < 0 || index >= kMaxTableEntries) return;
  ColourState& cs = colourState();
  // slotOf(cs.defaultPalette) rather than defaultPalette(), so no default palette is created here.
  int slot = cs.currentSlot != 0 ? cs.currentSlot : slotOf(cs.defaultPalette);
  if (slot == 0) {
    // The device's own mirror before any palette exists.
    slot = allocateSlot();
    if (slot == 0) return;
    cs.currentSlot = slot;
  }
  PaletteSlot& s = cs.slots[slot];
  s.entries[kMaxTableEntries - 1 - index] = entryOf(rgb);
  // Any stored entry makes the slot full-sized; entries never stored stay as allocateSlot cleared
  // them.
  s.count = s.ownCount = kMaxTableEntries;
}

// Sends the current slot to the platform palette and realises it; an animating slot is only
// animated, not realised. Nothing happens without a current slot.
void pushLogicalPalette() {
  ColourState& cs = colourState();
  int slot = cs.currentSlot;
  if (slot == 0) return;
  PaletteSlot& s = cs.slots[slot];
  writePlatformPalette(s, cs.animationSlot == slot);
  if (cs.animationSlot == slot) return;
  // Into the current DC when it is a palette device, else into the screen.
  if (displayHasPalette(qdState().currentDC)) {
    realise(qdState().currentDC);
    return;
  }
  HDC screen = GetDC(nullptr);
  realise(screen);
  if (screen != nullptr) ReleaseDC(nullptr, screen);
}

// The static colours are given back before the slots go; the loop also frees slots that no palette
// owns.
void releasePalettes() {
  ColourState& cs = colourState();
  if (cs.staticColoursSaved) {
    HDC screen = GetDC(nullptr);
    handleStaticColours(screen, 0);
    if (screen != nullptr) ReleaseDC(nullptr, screen);
  }
  // The default palette's handle is freed directly, as DisposePalette refuses it; its slot goes in
  // the loop below.
  if (cs.defaultPalette != nullptr) qdDisposeHandle(reinterpret_cast<Handle>(cs.defaultPalette));
  cs.defaultPalette = nullptr;
  for (int i = 1; i <= kPaletteSlots; ++i) releaseSlot(i);
}

}  // namespace tbx

using namespace tbx;

extern "C" {

// Copies at most `entries` colours from the table with the given usage and tolerance, stores the
// table's ctSeed in pmDataFields[3..4] and gives the palette a slot. qdError is memFullErr when
// the handle cannot be made.
TBXAPI PaletteHandle NewPalette(short entries, CTabHandle srcColors, short srcUsage, short srcTolerance) {
  PaletteHandle palette = newPaletteHandle(entries);
  if (palette == nullptr) {
    qdState().qdError = memFullErr;
    return nullptr;
  }
  int fromTable = tableEntryCount(srcColors);
  if (fromTable > entries) fromTable = entries;
  for (int i = 0; i < fromTable; ++i) {
    ColorInfo& info = (**palette).pmInfo[i];
    info.ciRGB = (**srcColors).ctTable[i].rgb;
    info.ciUsage = srcUsage;
    info.ciTolerance = srcTolerance;
  }
  if (srcColors != nullptr && *srcColors != nullptr)
    std::memcpy(&(**palette).pmDataFields[3], &(**srcColors).ctSeed, sizeof(SInt32));
  giveSlot(palette);
  return palette;
}

// The resource is detached so the palette owns the handle; one shorter than the header is freed
// and yields null.
TBXAPI PaletteHandle GetNewPalette(short paletteID) {
  Handle res = GetResource('pltt', paletteID);
  if (res == nullptr || *res == nullptr) return nullptr;
  DetachResource(res);
  auto palette = reinterpret_cast<PaletteHandle>(res);
  if (qdHandleSize(res) < kPaletteHeaderBytes) {
    qdDisposeHandle(res);
    return nullptr;
  }
  // A count beyond the entries present is cut to what the resource holds.
  (**palette).pmEntries = static_cast<short>(paletteCount(palette));
  // Cleared because the slot number and window id in pmDataFields come from this process, not the
  // resource.
  std::memset((**palette).pmDataFields, 0, sizeof((**palette).pmDataFields));
  giveSlot(palette);
  return palette;
}

// Frees the window entries that used the palette, then its slot and handle. The default palette is
// never freed here; NSetPalette clears cs.defaultPalette before disposing the old one.
TBXAPI void DisposePalette(PaletteHandle srcPalette) {
  if (srcPalette == nullptr || !colourReady()) return;
  ColourState& cs = colourState();
  if (srcPalette == cs.defaultPalette) return;
  for (WindowPalette& w : cs.windowPalettes)
    if (w.palette == srcPalette) w = WindowPalette{nullptr, nullptr, 0};
  releaseSlot(slotOf(srcPalette));
  qdDisposeHandle(reinterpret_cast<Handle>(srcPalette));
}

// A window without a palette entry falls back to the default palette.
TBXAPI PaletteHandle GetPalette(GrafPtr srcWindow) {
  if (isScreenWindow(srcWindow)) return defaultPalette();
  if (WindowPalette* w = windowEntry(srcWindow, false)) return w->palette;
  // NOT YET: the palette kept in the window's platform window data.
  return defaultPalette();
}

// For the screen the palette replaces the default palette; for a window it is recorded in the
// window table, and the entry's number is written into pmDataFields[0..1] (the third entry gives
// 3). With a full table nothing is recorded.
TBXAPI void NSetPalette(GrafPtr dstWindow, PaletteHandle srcPalette, short nCUpdates) {
  if (srcPalette == nullptr || *srcPalette == nullptr) return;
  ColourState& cs = colourState();
  if (isScreenWindow(dstWindow)) {
    if (cs.defaultPalette != nullptr && cs.defaultPalette != srcPalette) {
      PaletteHandle old = cs.defaultPalette;
      cs.defaultPalette = nullptr;
      DisposePalette(old);
    }
    cs.defaultPalette = srcPalette;
  } else if (WindowPalette* w = windowEntry(dstWindow, true)) {
    w->palette = srcPalette;
    w->updates = nCUpdates;
    // The palette names its window by its place in the table, from 1.
    SInt32 id = static_cast<SInt32>(w - cs.windowPalettes) + 1;
    std::memcpy(&(**srcPalette).pmDataFields[0], &id, sizeof(id));
  }
  // Activated at once only when palette management is on.
  if (systemValue(kSelectorPaletteManagement) != 0) ActivatePalette(dstWindow);
}

TBXAPI void SetPalette(GrafPtr dstWindow, PaletteHandle srcPalette, Boolean cUpdates) {
  NSetPalette(dstWindow, srcPalette, static_cast<short>(cUpdates ? pmAllUpdates : pmNoUpdates));
}

// Makes the window's palette slot current and realises it into the window's DC, or the current DC
// for the screen; a palette without a slot does nothing.
TBXAPI void ActivatePalette(GrafPtr srcWindow) {
  PaletteHandle palette = GetPalette(srcWindow);
  int slot = slotOf(palette);
  if (slot == 0) return;
  colourState().currentSlot = slot;
  realise(isScreenWindow(srcWindow) ? qdState().currentDC : windowDC(srcWindow));
}

TBXAPI void PmForeColor(short dstEntry) {
  PaletteHandle palette = GetPalette(currentPort());
  // Entries outside the palette leave the colour unchanged.
  if (dstEntry < 0 || dstEntry >= paletteCount(palette)) return;
  RGBColor rgb = (**palette).pmInfo[dstEntry].ciRGB;
  RGBForeColor(&rgb);
}

TBXAPI void PmBackColor(short dstEntry) {
  PaletteHandle palette = GetPalette(currentPort());
  if (dstEntry < 0 || dstEntry >= paletteCount(palette)) return;
  RGBColor rgb = (**palette).pmInfo[dstEntry].ciRGB;
  RGBBackColor(&rgb);
}

// Copies table entries from srcIndex into palette entries from dstEntry until either runs out:
// srcIndex 2, dstEntry 5, dstLength 4 on a 4-entry table copies only table 2 and 3 into entries 5
// and 6.
TBXAPI void AnimatePalett(GrafPtr dstWindow, CTabHandle srcCTab, short srcIndex, short dstEntry, short dstLength) {
  PaletteHandle palette = GetPalette(dstWindow);
  int count = paletteCount(palette), tableCount = tableEntryCount(srcCTab);
  if (palette == nullptr || srcCTab == nullptr || srcIndex < 0 || dstEntry < 0) return;
  for (int i = 0; i < dstLength; ++i) {
    if (srcIndex + i >= tableCount || dstEntry + i >= count) break;
    ColorInfo& info = (**palette).pmInfo[dstEntry + i];
    info.ciRGB = (**srcCTab).ctTable[srcIndex + i].rgb;
    info.ciFlags = static_cast<short>(info.ciFlags | kInfoChanged);
  }
  int slot = slotOf(palette);
  if (slot == 0) return;
  // buildSlot writes the entries normally; the next write passes them again through
  // AnimatePalette.
  buildSlot(palette);
  writePlatformPalette(colourState().slots[slot], true);
}

TBXAPI void GetEntryColor(PaletteHandle srcPalette, short srcEntry, RGBColor* dstRGB) {
  if (dstRGB == nullptr || srcEntry < 0 || srcEntry >= paletteCount(srcPalette)) return;
  *dstRGB = (**srcPalette).pmInfo[srcEntry].ciRGB;
}

// Changes the palette handle, then rebuilds and writes the platform palette; it is not realised
// here.
TBXAPI void SetEntryColor(PaletteHandle dstPalette, short dstEntry, const RGBColor* srcRGB) {
  if (srcRGB == nullptr || dstEntry < 0 || dstEntry >= paletteCount(dstPalette)) return;
  ColorInfo& info = (**dstPalette).pmInfo[dstEntry];
  info.ciRGB = *srcRGB;
  info.ciFlags = static_cast<short>(info.ciFlags | kInfoChanged);
  buildSlot(dstPalette);
}

TBXAPI void GetEntryUsage(PaletteHandle srcPalette, short srcEntry, short* dstUsage, short* dstTolerance) {
  if (srcEntry < 0 || srcEntry >= paletteCount(srcPalette)) return;
  if (dstUsage != nullptr) *dstUsage = (**srcPalette).pmInfo[srcEntry].ciUsage;
  if (dstTolerance != nullptr) *dstTolerance = (**srcPalette).pmInfo[srcEntry].ciTolerance;
}

TBXAPI void SetEntryUsage(PaletteHandle dstPalette, short dstEntry, short srcUsage, short srcTolerance) {
  if (dstEntry < 0 || dstEntry >= paletteCount(dstPalette)) return;
  ColorInfo& info = (**dstPalette).pmInfo[dstEntry];
  // -1 leaves usage or tolerance as it was.
  if (srcUsage != -1) {
    info.ciUsage = srcUsage;
    info.ciFlags = static_cast<short>(info.ciFlags | kInfoUsageChanged);
  }
  if (srcTolerance != -1) {
    info.ciTolerance = srcTolerance;
    info.ciFlags = static_cast<short>(info.ciFlags | kInfoToleranceChanged);
  }
}

// Resizes the palette to the table's count and overwrites every entry, flagged as changed. An
// empty table or null palette does nothing; a failed resize sets memFullErr.
TBXAPI void CTab2Palette(CTabHandle srcCTab, PaletteHandle dstPalette, short srcUsage, short srcTolerance) {
  int count = tableEntryCount(srcCTab);
  if (dstPalette == nullptr || count == 0) return;
  if (!qdSetHandleSize(reinterpret_cast<Handle>(dstPalette), kPaletteHeaderBytes + 16 * count)) {
    qdState().qdError = memFullErr;
    return;
  }
  (**dstPalette).pmEntries = static_cast<short>(count);
  for (int i = 0; i < count; ++i)
    (**dstPalette).pmInfo[i] = ColorInfo{(**srcCTab).ctTable[i].rgb, srcUsage, srcTolerance, kInfoChanged, 0};
  std::memcpy(&(**dstPalette).pmDataFields[3], &(**srcCTab).ctSeed, sizeof(SInt32));
  if (slotOf(dstPalette) == 0) giveSlot(dstPalette); else buildSlot(dstPalette);
}

// Writes up to kMaxTableEntries entries with value fields 0..n-1 and a fresh seed: 16 entries give
// ctSize 15 in 8 + 8 * 16 = 136 bytes.
TBXAPI void Palette2CTab(PaletteHandle srcPalette, CTabHandle dstCTab) {
  int count = paletteCount(srcPalette);
  if (count > kMaxTableEntries) count = kMaxTableEntries;
  if (dstCTab == nullptr || count == 0) return;
  if (!qdSetHandleSize(reinterpret_cast<Handle>(dstCTab), 8 + 8 * count)) {
    qdState().qdError = memFullErr;
    return;
  }
  (**dstCTab).ctSize = static_cast<short>(count - 1);
  (**dstCTab).ctSeed = GetCTSeed();
  for (int i = 0; i < count; ++i) (**dstCTab).ctTable[i] = ColorSpec{static_cast<short>(i), (**srcPalette).pmInfo[i].ciRGB};
}

TBXAPI void CopyPalette(PaletteHandle, PaletteHandle, short, short, short) { reportUnsupported("CopyPalette"); }

// 1 only when the screen is a palette device and the window's palette has a platform palette.
TBXAPI short TBX_GetWindowsPalette(GrafPtr window, HPALETTE* palette) {
  if (palette == nullptr) return 0;
  *palette = nullptr;
  HDC screen = GetDC(nullptr);
  bool hasPalette = displayHasPalette(screen);
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  if (!hasPalette) return 0;
  int slot = slotOf(GetPalette(window));
  if (slot == 0) return 0;
  *palette = colourState().slots[slot].palette;
  return *palette != nullptr ? 1 : 0;
}

// Reserves the current palette's entries and realises it everywhere, so later pushes animate them.
TBXAPI void TBX_BeginPaletteAnimation(void) {
  markReserved(true);
  realiseIntoEveryPort();
}

TBXAPI void TBX_EndPaletteAnimation(void) {
  markReserved(false);
  realiseIntoEveryPort();
}

// Rewrites the current or default slot and realises it into the current DC.
TBXAPI void TBX_ForcePalette(void) {
  ColourState& cs = colourState();
  int slot = cs.currentSlot != 0 ? cs.currentSlot : slotOf(defaultPalette());
  if (slot == 0) return;
  writePlatformPalette(cs.slots[slot], false);
  realise(qdState().currentDC);
}

// Realises into the window's DC and returns how many system entries changed; nothing while
// realising.
TBXAPI short TBX_QueryNewPalette(HWND hwnd) {
  ColourState& cs = colourState();
  if (cs.realising) return 0;
  HDC dc = GetDC(hwnd);
  UINT changed = realise(dc);
  if (dc != nullptr) ReleaseDC(hwnd, dc);
  // NOT YET: invalidating every window that has a port when entries changed.
  return static_cast<short>(changed);
}

TBXAPI void TBX_PaletteChanged(HWND hwnd, WPARAM wParam) {
  ColourState& cs = colourState();
  // wParam names the window whose realising changed the system palette; a change this window made
  // itself is ignored.
  if (cs.realising || reinterpret_cast<WPARAM>(hwnd) == wParam) return;
  HDC dc = GetDC(hwnd);
  UINT changed = realise(dc);
  if (dc != nullptr) ReleaseDC(hwnd, dc);
  if (changed != 0) realiseIntoEveryPort();
}

}  // extern "C"
