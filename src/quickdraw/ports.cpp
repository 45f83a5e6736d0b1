/*
 * Opening, selecting and closing graphics ports: the extension table found
 * through patStretch, the open-port list, the screen port and InitGraf, and
 * the release of QuickDraw's platform objects at the end of the session.
 */
#include <cstdlib>
#include <cstring>
#include <new>

#include "quickdraw/host_window.h"
#include "quickdraw/memory_glue.h"
#include "color/colour_state.h"
#include "color/cursors.h"
#include "color/offscreen.h"
#include "quickdraw/port_extension.h"
#include "quickdraw/text_state.h"
#include "session/session.h"
#include "session/subsystems.h"

namespace tbx {
namespace {

// All of QuickDraw's session state lives in this one record, and InitGraf and quickdrawRelease
// wipe it with memset. Every field must therefore hold a usable value when all its bytes are zero;
// for example, an openPorts pointer of null with a capacity of 0.
QuickDrawState state;  // zero-initialised; no constructor runs

// A port's slot index is stored in its patStretch field. extensionOf rejects any index outside
// 0..255, and openPortCommon fails once all 256 slots are taken. InitGraf opens the screen port
// right after clearing the table, so the screen port gets slot 0.
constexpr int kExtensionSlots = 256;
// Both the visible and clip regions of a newly opened or reinitialised port are set to this
// rectangle. Its fields are in Rect order (top, left, bottom, right), as SetRec shows.
constexpr Rect kWideOpen = {-16383, -16383, 16383, 16383};

// Each pattern is eight row bytes. Index i is stored under kPatternSlots[i]. Index 0 (white) is
// the default background, and index 1 (black) is the default pen and fill.
const uint8_t kGlobalPatterns[5][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},                                  // white
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},          // black
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},          // gray
    {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},          // ltGray
    {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD},          // dkGray
};
const int kPatternSlots[5] = {kSlotQuickDraw1, kSlotQuickDraw2, kSlotQuickDraw3,
                              kSlotQuickDraw4, kSlotQuickDraw5};

// Keeps the cached current port and the global slot in step. GetPort falls back to the slot when
// QuickDraw is not initialised.
void setThePort(GrafPtr port) {
  state.currentPort = port;
  storeGlobal<GrafPtr>(kSlotThePort, port);
}

// The depth is planes × bits per plane. For example, 1×32 gives 24, 1×16 stays 16, 1×15 gives 24,
// and 4×1 gives 4. A result of zero or less, such as from a failed query, becomes 1.
int deviceDepthOf(HDC dc) {
  int d = GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL);
  if (d <= 0) return 1;
  if (d == 16 && GetDeviceCaps(dc, PLANES) == 1) return 16;
  if (d >= 15) return 24;
  return d;
}

// The first null entry is reused. When none is free, the list grows by 20 entries, the new entries
// are nulled, and the port takes the first of them. After InitGraf's memset the list is null with
// capacity 0, so the first call's realloc acts as a plain allocation of 20 entries.
void addToOpenList(GrafPtr port) {
  for (int i = 0; i < state.openPortCapacity; ++i) {
    if (state.openPorts[i] == nullptr) {
      state.openPorts[i] = port;
      return;
    }
  }
  int capacity = state.openPortCapacity + 20;
  auto* grown =
      static_cast<GrafPtr*>(std::realloc(state.openPorts, capacity * sizeof(GrafPtr)));
  if (grown == nullptr) return;  // the port works; only the list lacks it
  for (int i = state.openPortCapacity; i < capacity; ++i) grown[i] = nullptr;
  grown[state.openPortCapacity] = port;
  state.openPorts = grown;
  state.openPortCapacity = capacity;
}

// Removes every entry equal to the port and leaves null holes, which addToOpenList fills again.
// The capacity never shrinks.
void removeFromOpenList(GrafPtr port) {
  for (int i = 0; i < state.openPortCapacity; ++i)
    if (state.openPorts[i] == port) state.openPorts[i] = nullptr;
}

// Binds the DC a newly opened port draws into.
void chooseDeviceContext(PortExtension& ext) {
  // Order of precedence: an explicit pending DC (set by InitGraf and OpenPortForHDC), then a
  // pending offscreen DC, then the shared memory DC. Each pending value is cleared here, so it
  // binds only the next port opened.
  if (state.pendingDC != nullptr) {
    ext.dc = state.pendingDC;
    state.pendingDC = nullptr;
  } else if (state.pendingOffscreenDC != nullptr) {
    ext.dc = state.pendingOffscreenDC;
    // The port owns an offscreen DC only when that DC was not marked shared and is not the shared
    // memory DC. closePortCommon deletes DCs carrying kPortOwnsDC.
    if (!state.pendingOffscreenShared && ext.dc != state.sharedMemoryDC) ext.flags |= kPortOwnsDC;
    state.pendingOffscreenDC = nullptr;
    state.pendingOffscreenShared = false;
  } else {
    // NOT YET: the current graphics device's own DC (gdRefNum nonzero).
    ext.dc = state.sharedMemoryDC;
    // The flag is set on the shared memory DC here, but closePortCommon compares against
    // sharedMemoryDC before deleting, so this DC survives the port.
    ext.flags |= kPortOwnsDC;
  }
  // Baseline alignment makes text drawn at the pen location sit on its baseline. A port without a
  // DC is given depth 1.
  if (ext.dc != nullptr) {
    SetTextAlign(ext.dc, TA_BASELINE);
    ext.deviceDepth = static_cast<uint8_t>(deviceDepthOf(ext.dc));
  } else {
    ext.deviceDepth = 1;
  }
  // The port being opened becomes current, so the current DC must follow it before resetExtension
  // and the colour setters run.
  state.currentDC = ext.dc;
}

}  // namespace

// A port's own patterns are plain old-style pixel patterns: no pixel map
// or data of their own, made and disposed of by the port alone.
PixPatHandle newPortPixPat(const uint8_t bytes[8]) {
  // Returns null when the handle cannot be allocated. patType 0 marks an old-style pattern, and
  // only the 8 pattern bytes are copied in.
  auto pp = reinterpret_cast<PixPatHandle>(qdNewHandle(sizeof(PixPat)));
  if (pp == nullptr) return nullptr;
  (**pp).patType = 0;
  (**pp).patXValid = -1;
  std::memcpy((**pp).pat1Data.pat, bytes, 8);
  return pp;
}

// Any brush built for the pattern is stored as handle bits in patBrush and must be deleted before
// the handle is freed. A null handle is ignored.
void disposePortPixPat(PixPatHandle pp) {
  if (pp == nullptr) return;
  if ((**pp).patBrush != 0) DeleteObject(handleFrom<HGDIOBJ>((**pp).patBrush));
  qdDisposeHandle(reinterpret_cast<Handle>(pp));
}

namespace {

// Puts the port record back to its defaults; called from both opening and InitCPort. The tag
// placed in baseAddr is the slot number with bit 0x8000 set, so slot 5 gives 0x8005. Slot 0 gives
// 0x8000, the same value InitGraf stores in screenBits.baseAddr.
void initialiseFields(GrafPtr port, PortExtension& ext, int slot) {
  port->device = 0;
  port->picSave = nullptr;
  port->rgnSave = nullptr;
  port->polySave = nullptr;
  port->grafProcs = nullptr;
  Ptr tag = reinterpret_cast<Ptr>(static_cast<uintptr_t>(0x8000 | slot));
  if (isColourPort(port)) {
    CGrafPtr cport = asColour(port);
    cport->portVersion = static_cast<short>(0xC000);
    cport->chExtra = 0;
    cport->pnLocHFrac = 0;
    // The pixel map or grafVars handle may be null if its allocation failed during opening, so
    // each is checked before use.
    if (cport->portPixMap != nullptr) {
      (**cport->portPixMap).baseAddr = tag;
      (**cport->portPixMap).bounds = state.screenBounds;
    }
    if (cport->grafVars != nullptr) {
      auto* vars = reinterpret_cast<GrafVars*>(*cport->grafVars);
      vars->rgbOpColor = RGBColor{0, 0, 0};
      // InitGraf filled this slot from the system highlight colour.
      vars->rgbHiliteColor = loadGlobal<RGBColor>(kSlotHiliteRGB);
      vars->pmFlags = static_cast<short>(0xC000);
    }
  } else {
    // A basic port gets a white background and black fill and pen patterns. A colour port gets
    // these defaults through storePattern further down.
    port->portBits.baseAddr = tag;
    port->portBits.rowBytes = 0;
    port->portBits.bounds = state.screenBounds;
    std::memcpy(port->bkPat.pat, kGlobalPatterns[0], 8);
    std::memcpy(port->fillPat.pat, kGlobalPatterns[1], 8);
    std::memcpy(port->pnPat.pat, kGlobalPatterns[1], 8);
  }
  port->fgColor = blackColor;
  port->bkColor = whiteColor;
  port->portRect = state.screenBounds;
  port->pnLoc = Point{0, 0};
  port->pnSize = Point{1, 1};
  port->pnMode = patCopy;
  port->pnVis = 0;
  port->txFont = 0;
  port->txFace = 0;
  port->txMode = srcOr;
  port->txSize = 12;
  port->spExtra = 0;
  port->colrBit = 0;
  // NewRgn can fail, leaving either region null.
  if (port->visRgn != nullptr) setRegionRect(port->visRgn, kWideOpen);
  if (port->clipRgn != nullptr) setRegionRect(port->clipRgn, kWideOpen);
  if (isColourPort(port)) {
    // The port's own pixel patterns go back to their defaults (InitCPort
    // finds them holding whatever the application drew with); patterns the
    // application installed belong to it and are left alone.
    CGrafPtr cport = asColour(port);
    // Defaults are listed as pen black, background white, fill black. This is the same order
    // openPortCommon uses, with k cast to BrushKind.
    const uint8_t* defaults[3] = {kGlobalPatterns[1], kGlobalPatterns[0], kGlobalPatterns[1]};
    for (int k = 0; k < 3; ++k) storePattern(ext, static_cast<BrushKind>(k), defaults[k]);
    // NOT YET: the dialog colours while the Dialog Manager builds a dialog.
    cport->rgbFgColor = RGBColor{1, 2, 3};  // impossible, so the setters act
    cport->rgbBkColor = RGBColor{1, 2, 3};
    RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    // RGBForeColor and RGBBackColor act on the current port. Both callers make this port current
    // beforehand: openPortCommon through setThePort, and InitCPort through makeCurrent.
    RGBForeColor(&black);
    RGBBackColor(&white);
  }
}

// Steps 6 and 7 of opening, shared by InitCPort.
void finishOpening(GrafPtr port, PortExtension& ext, int slot) {
  // Fields come first, so the transform reset and clipChanged see the fresh portRect and the
  // wide-open clip region.
  initialiseFields(port, ext, slot);
  transformReset(ext);
  clipChanged(port);
  if (ext.dc != nullptr) SetTextAlign(ext.dc, TA_BASELINE);
}

// Clears the DC cache and marks pen, font and clip stale, so the next drawing call reselects
// everything. The pen mode (patCopy) and text mode (srcOr) match the field defaults set by
// initialiseFields. The depth is re-read because the DC may have changed since opening.
void resetExtension(PortExtension& ext) {
  forgetDCState(ext);
  ext.modeClass = 0;
  ext.clipNotSelected = false;
  ext.clipPending = false;
  ext.penStale = 1;
  ext.fontStale = true;
  ext.drawingEnabled = 1;
  if (ext.dc != nullptr) ext.deviceDepth = static_cast<uint8_t>(deviceDepthOf(ext.dc));
  transformReset(ext);
  ModeState pen = modeState(patCopy), text = modeState(srcOr);
  ext.penRop2 = pen.rop2;
  ext.penBkMode = pen.bkMode;
  ext.textBkMode = text.bkMode;
  resetColours(ext);
  ext.penStyle = PS_SOLID;
  ext.penScaling = false;
  ext.penScale = 0x10000;
  ext.onePixelPen = sessionSwitch(0x0002);
  ext.patternFlags = 1;
}

// Returns 1 on success. It returns 0 when QuickDraw is not initialised, all slots are full, or the
// extension cannot be allocated. patStretch is set to -1 first, so a port that fails to open is
// rejected by extensionOf.
int openPortCommon(GrafPtr port, bool colour) {
  if (!state.initialised) return 0;
  port->patStretch = -1;
  int slot = -1;
  for (int i = 0; i < kExtensionSlots; ++i) {
    if (state.extensions[i] == nullptr) {
      slot = i;
      break;
    }
  }
  if (slot < 0) return 0;
  auto* ext = new (std::nothrow) PortExtension();
  if (ext == nullptr) return 0;
  state.extensions[slot] = ext;
  port->patStretch = static_cast<short>(slot);
  ext->port = port;
  if (colour) ext->flags |= kPortColour;

  // The DC must be chosen before resetExtension, which reads ext.dc for the depth. The port must
  // be current before finishOpening, whose colour setters act on the current port.
  state.current = ext;
  chooseDeviceContext(*ext);
  resetExtension(*ext);
  setThePort(port);

  if (colour) {
    CGrafPtr cport = asColour(port);
    cport->portVersion = static_cast<short>(0xC000);
    cport->portPixMap = reinterpret_cast<PixMapHandle>(qdNewHandle(sizeof(PixMap)));
    if (cport->portPixMap != nullptr) {
      PixMap& pm = **cport->portPixMap;
      pm.rowBytes = static_cast<short>(0x8000);
      // One component as deep as the device. pixelSize therefore comes from the DC chosen above.
      pm.pixelSize = ext->deviceDepth;
      pm.cmpCount = 1;
      pm.cmpSize = ext->deviceDepth;
      // 72 dpi in 16.16 fixed point.
      pm.hRes = pm.vRes = 72 << 16;
      // NOT YET: the main device's colour table.
    }
    cport->grafVars = qdNewHandle(sizeof(GrafVars));
    const uint8_t* defaults[3] = {kGlobalPatterns[1], kGlobalPatterns[0], kGlobalPatterns[1]};
    // An entry may be null if allocation failed. disposePortPixPat accepts null when the port is
    // closed.
    for (int k = 0; k < 3; ++k) ext->ownPatterns[k] = newPortPixPat(defaults[k]);
    cport->pnPixPat = ext->ownPatterns[kPenBrush];
    cport->bkPixPat = ext->ownPatterns[kBackBrush];
    cport->fillPixPat = ext->ownPatterns[kFillBrush];
  }
  // The regions must exist before finishOpening, which sets both of them wide open.
  port->visRgn = NewRgn();
  port->clipRgn = NewRgn();
  finishOpening(port, *ext, slot);
  // The port is listed only once fully set up. bindColourState runs last so the current DC and the
  // offscreen state reflect this port.
  addToOpenList(port);
  bindColourState(*ext);
  return 1;
}

// The screen port's extension is in slot 0. Its objects are deselected before the window DC is
// handed back. Both copies of the DC are nulled, so makeCurrent fetches a fresh one the next time
// the screen port is selected.
void releaseScreenDC() {
  PortExtension* screen = state.extensions[0];
  if (state.screenDC == nullptr || screen == nullptr) return;
  releaseGDIObjects(*screen, state.screenDC);
  releaseWindowDC(state.mainWindow, state.screenDC);
  state.screenDC = nullptr;
  screen->dc = nullptr;
}

// The screen port's window DC is fetched when the screen port becomes current and released when
// another port does. Both steps are skipped while wmgrNesting is nonzero. A freshly fetched DC
// holds none of the cached objects, so the cache is forgotten.
void makeCurrent(GrafPtr port, PortExtension& ext) {
  state.current = &ext;
  setThePort(port);
  if (port == reinterpret_cast<GrafPtr>(state.screenPort)) {
    if (state.screenDC == nullptr) {
      state.screenDC = windowDC(state.mainWindow);
      forgetDCState(ext);
    }
    if (state.wmgrNesting == 0) ext.dc = state.screenDC;
  } else if (state.screenDC != nullptr && state.wmgrNesting == 0) {
    releaseScreenDC();
  }
  bindColourState(ext);
}

// Tears down the port's regions, patterns, pixel map, DC and extension, and frees its slot. It
// then tries to make the previously current port current again. colourClose is true for CloseCPort
// and for the final close of the screen port.
void closePortCommon(GrafPtr port, bool colourClose) {
  PortExtension* ext = extensionOf(port);
  if (ext == nullptr) {
    debugMessage("Bad port");
    return;
  }
  GrafPtr screen = reinterpret_cast<GrafPtr>(state.screenPort);
  // Must be computed before setThePort below changes currentPort. Closing the current port falls
  // back to the screen port.
  GrafPtr back = state.currentPort == port ? screen : state.currentPort;
  // The closing port is made current so endPortBinding and the GDI releases work on its own DC.
  state.current = ext;
  setThePort(port);
  state.currentDC = ext->dc;

  endPortBinding(port);
  if (port->clipRgn != nullptr) DisposeRgn(port->clipRgn);
  if (port->visRgn != nullptr) DisposeRgn(port->visRgn);
  port->clipRgn = nullptr;
  port->visRgn = nullptr;

  if (isColourPort(port)) {
    CGrafPtr cport = asColour(port);
    if (cport->grafVars != nullptr) qdDisposeHandle(cport->grafVars);
    cport->grafVars = nullptr;
    // Patterns the application installed are left in the port. Fields still pointing at the port's
    // own patterns are nulled before those patterns are freed, so the port never refers to freed
    // handles.
    for (PixPatHandle& own : ext->ownPatterns) {
      if (cport->pnPixPat == own) cport->pnPixPat = nullptr;
      if (cport->bkPixPat == own) cport->bkPixPat = nullptr;
      if (cport->fillPixPat == own) cport->fillPixPat = nullptr;
      disposePortPixPat(own);
      own = nullptr;
    }
    if (cport->portPixMap != nullptr) {
      (**cport->portPixMap).pmTable = nullptr;
      qdDisposeHandle(reinterpret_cast<Handle>(cport->portPixMap));
    }
    cport->portPixMap = nullptr;
  }

  if (ext->dc != nullptr) {
    releaseGDIObjects(*ext, ext->dc);
    // A DC is deleted only when the port owns it and it is neither the shared memory DC nor the
    // screen DC.
    if ((ext->flags & kPortOwnsDC) && ext->dc != state.sharedMemoryDC &&
        ext->dc != state.screenDC) {
      DeleteDC(ext->dc);
    }
  }
  // For the screen port, the window DC is given back as well.
  if (ext == state.extensions[0]) {
    if (state.screenDC != nullptr) {
      releaseWindowDC(state.mainWindow, state.screenDC);
      state.screenDC = nullptr;
    }
  }
  if (ext->subPathStarts != nullptr) qdDisposeHandle(ext->subPathStarts);
  int slot = port->patStretch;
  // After the slot is cleared and patStretch set to -1, extensionOf rejects this port until it is
  // opened again.
  state.extensions[slot] = nullptr;
  state.current = nullptr;
  delete ext;
  port->patStretch = -1;
  removeFromOpenList(port);

  // When the screen port is closed through CloseCPort there is nothing to fall back to, so no
  // return is attempted.
  bool skipReturn = colourClose && port == screen;
  if (!skipReturn && back != nullptr && back != port) {
    if (PortExtension* backExt = extensionOf(back)) {
      makeCurrent(back, *backExt);
      return;
    }
  }
  // Reached when the previous port could not be made current. No port is current afterwards.
  if (state.currentPort == port) {
    state.current = nullptr;
    setThePort(nullptr);
    state.currentDC = nullptr;
  }
}

}  // namespace

QuickDrawState& qdState() { return state; }

// The slot must be in range and occupied, and its back-pointer must be this port. A port record
// copied byte for byte carries the same patStretch, but the extension still points at the
// original, so the copy yields null.
PortExtension* extensionOf(const GrafPort* port) {
  if (port == nullptr || !state.initialised) return nullptr;
  int slot = port->patStretch;
  if (slot < 0 || slot >= kExtensionSlots) return nullptr;
  PortExtension* ext = state.extensions[slot];
  if (ext == nullptr || ext->port != port) return nullptr;
  return ext;
}

GrafPtr currentPort() { return state.currentPort; }

// Returns null quietly when no port is current. A current port without a valid extension also logs
// "Bad port".
PortExtension* currentExtension() {
  GrafPtr port = state.currentPort;
  if (port == nullptr) return nullptr;
  PortExtension* ext = extensionOf(port);
  if (ext == nullptr) {
    debugMessage("Bad port");
    return nullptr;
  }
  return ext;
}

// An empty cache makes the next drawing call reselect its pen, brush and font. The pen flag is
// OR-ed so any other bits it carries are kept.
void forgetDCState(PortExtension& ext) {
  ext.dcCache = DCCache{};
  ext.penStale |= 1;
  ext.fontStale = true;
  ext.clipPending = true;
}

// The DIB flag is cleared on every binding, before offscreenPortBecameCurrent runs.
void bindColourState(PortExtension& ext) {
  state.currentDC = ext.dc;
  ext.flags &= static_cast<uint16_t>(~kPortDrawsIntoDIB);
  offscreenPortBecameCurrent(ext);
  // NOT YET: the port's palette.
}

// Stock objects are selected before the port's own objects are deleted, because GDI cannot delete
// an object that is still selected into a DC. The cached pen and brush end up null, so the next
// drawing call reselects them.
void releaseGDIObjects(PortExtension& ext, HDC dc) {
  if (dc == nullptr) return;
  SelectObject(dc, GetStockObject(NULL_PEN));
  if (ext.pen != nullptr) DeleteObject(ext.pen);
  ext.pen = nullptr;
  ext.penStale |= 1;
  releasePortFont(ext, dc);  // selects the system font; keeps the shared fonts
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  if (dc == ext.dc) ext.dcCache.brush = GetStockObject(BLACK_BRUSH);
  dropCachedBrushes(ext);
  ext.dcCache.pen = nullptr;
  ext.dcCache.brush = nullptr;
}

// Ports are closed from slot 255 down to 1, and the screen port in slot 0 goes last with
// colourClose set, so no return is attempted. The scratch region is disposed before
// releaseMarkers, because DisposeRgn reads the marker regions to tell a handle's form. The shared
// memory DC is deleted only after every port that could use it is closed.
void quickdrawRelease() {
  if (!state.initialised) return;
  cursorsRelease();
  iconsRelease();
  colourRelease();  // devices and palettes, before the ports they draw through
  for (int i = kExtensionSlots - 1; i >= 1; --i) {
    if (PortExtension* ext = state.extensions[i]) closePortCommon(ext->port, false);
  }
  if (state.screenPort != nullptr) {
    closePortCommon(reinterpret_cast<GrafPtr>(state.screenPort), true);
    delete state.screenPort;
  }
  for (HBITMAP& bitmap : state.patternBitmaps) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    bitmap = nullptr;
  }
  if (state.scratchRgn != nullptr) DisposeRgn(state.scratchRgn);
  releaseMarkers();
  if (state.sharedMemoryDC != nullptr) DeleteDC(state.sharedMemoryDC);
  std::free(state.openPorts);
  std::memset(static_cast<void*>(&state), 0, sizeof(state));
}

// Only the current port takes the new setting now. Other ports keep theirs until resetExtension
// runs for them.
void portPenOptionChanged() {
  if (!state.initialised) return;
  PortExtension* ext = extensionOf(state.currentPort);
  if (ext == nullptr) return;
  ext->onePixelPen = sessionSwitch(0x0002);
  ext->penStale |= 1;
}

}  // namespace tbx

using namespace tbx;

extern "C" {

// A second call releases the whole previous session first. The markers are created before NewRgn,
// whose new handle stores the rectangle marker as its reference.
TBXAPI void InitGraf(void* globalPtr) {
  if (state.initialised) quickdrawRelease();
  std::memset(static_cast<void*>(&state), 0, sizeof(state));
  // The offscreen slots need no clearing here: the release above closed
  // every port, which ends each port's slot binding. Text takes its scratch
  // buffers per call.
  state.initialised = true;
  createMarkers();
  state.scratchRgn = NewRgn();

  for (int i = 0; i < 5; ++i) {
    Pattern pat;
    std::memcpy(pat.pat, kGlobalPatterns[i], 8);
    storeGlobal<Pattern>(kPatternSlots[i], pat);
    uint16_t rows[8];
    // Bitmap rows are 16-bit words, as CreateBitmap requires word-aligned rows, and each row is
    // the inverse of the pattern's. For example, gray row 0xAA becomes 0x0055.
    for (int r = 0; r < 8; ++r) rows[r] = static_cast<uint16_t>(~kGlobalPatterns[i][r] & 0xFF);
    state.patternBitmaps[i] = CreateBitmap(8, 8, 1, 1, rows);
  }

  COLORREF hilite = systemColour(13);  // COLOR_HIGHLIGHT
  // A COLORREF holds red in its low byte, then green, then blue. Each 8-bit component moves into
  // the high byte of its 16-bit field, so 0xFF becomes 0xFF00.
  RGBColor hiliteRGB{static_cast<UInt16>((hilite & 0xFF) << 8),
                     static_cast<UInt16>(((hilite >> 8) & 0xFF) << 8),
                     static_cast<UInt16>(((hilite >> 16) & 0xFF) << 8)};
  storeGlobal<RGBColor>(kSlotHiliteRGB, hiliteRGB);

  ScreenMetrics metrics = screenMetrics();
  // The screen rectangle is (top 0, left 0, bottom height, right width).
  state.screenBounds = Rect{0, 0, static_cast<short>(metrics.height),
                            static_cast<short>(metrics.width)};
  BitMap screenBits{};
  screenBits.baseAddr = reinterpret_cast<Ptr>(static_cast<uintptr_t>(0x8000));
  screenBits.bounds = state.screenBounds;
  storeGlobal<BitMap>(kSlotScreenBits, screenBits);
  // NOT YET: the main graphics device and its rectangle (reduced by the frame,
  // caption and menu heights unless session flag 0x00040000).

  state.mainWindow = sessionBlock().hwndMain;
  state.screenDC = windowDC(state.mainWindow);
  state.currentDC = state.screenDC;
  if (state.screenDC != nullptr) {
    state.logPixelsX = GetDeviceCaps(state.screenDC, LOGPIXELSX);
    state.logPixelsY = GetDeviceCaps(state.screenDC, LOGPIXELSY);
  }
  // Ports opened with no other DC pending draw into this memory DC.
  state.sharedMemoryDC = CreateCompatibleDC(state.screenDC);

  state.screenPort = new (std::nothrow) CGrafPort();
  if (state.screenPort == nullptr) return;
  auto* screen = reinterpret_cast<GrafPtr>(state.screenPort);
  // The screen port uses the window DC. Since the memset left every slot empty, it lands in slot
  // 0.
  state.pendingDC = state.screenDC;
  if (!openPortCommon(screen, true)) return;
  // The screen port is current here, so PortSize sizes it.
  PortSize(metrics.width, metrics.height);
  PortExtension* ext = state.extensions[0];
  // The screen port must never delete the window DC, which releaseScreenDC and closePortCommon
  // hand back instead.
  ext->flags = static_cast<uint16_t>((ext->flags & ~kPortOwnsDC) | kPortDialogFont);
  ext->window = state.mainWindow;
  ext->dc = state.screenDC;
  if (ext->dc != nullptr) SetTextAlign(ext->dc, TA_BASELINE);
  storeGlobal<GrafPtr>(kSlotWMgrPort, screen);
  setThePort(screen);
  // The caller receives the screen port's pointer.
  if (globalPtr != nullptr) std::memcpy(globalPtr, &screen, sizeof(screen));
}

// Returns 0 for a null port, otherwise openPortCommon's result.
TBXAPI short OpenPort(GrafPtr port) {
  if (port == nullptr) return 0;
  port->portBits.rowBytes = 0;
  return static_cast<short>(openPortCommon(port, false));
}

TBXAPI short OpenCPort(CGrafPtr port) {
  if (port == nullptr) return 0;
  return static_cast<short>(openPortCommon(reinterpret_cast<GrafPtr>(port), true));
}

// The pending DC is cleared even when opening fails early, so a failed call cannot bind hdc to a
// later port.
TBXAPI short OpenPortForHDC(CGrafPtr port, HDC hdc) {
  state.pendingDC = hdc;
  short opened = OpenCPort(port);
  state.pendingDC = nullptr;
  if (opened) {
    // NOT YET: realising the port's palette into the DC.
    if (PortExtension* ext = extensionOf(reinterpret_cast<GrafPtr>(port))) dropCachedBrushes(*ext);
  }
  return opened;
}

// Reuses the port's existing slot and handles. The port is made current first so the colour
// setters in finishOpening act on it.
TBXAPI void InitCPort(CGrafPtr cport) {
  auto port = reinterpret_cast<GrafPtr>(cport);
  PortExtension* ext = extensionOf(port);
  if (ext == nullptr) {
    debugMessage("Bad port");
    return;
  }
  makeCurrent(port, *ext);
  resetExtension(*ext);
  finishOpening(port, *ext, port->patStretch);
}

TBXAPI void ClosePort(GrafPtr port) { closePortCommon(port, false); }

TBXAPI void CloseCPort(CGrafPtr port) { closePortCommon(reinterpret_cast<GrafPtr>(port), true); }

// An unknown port logs "Bad port" and selects the screen port instead. If the screen port is
// invalid too, nothing changes.
TBXAPI void SetPort(GrafPtr port) {
  if (!state.initialised) return;
  PortExtension* ext = extensionOf(port);
  if (ext == nullptr) {
    debugMessage("Bad port");
    port = reinterpret_cast<GrafPtr>(state.screenPort);
    ext = extensionOf(port);
    if (ext == nullptr) return;
  }
  makeCurrent(port, *ext);
}

TBXAPI void GetPort(GrafPtr* port) {
  if (port == nullptr) return;
  *port = state.initialised ? state.currentPort : loadGlobal<GrafPtr>(kSlotThePort);
}

TBXAPI short QDError(void) { return state.qdError; }

TBXAPI HDC TBX_GetCurrentDC(void) { return state.currentDC; }

// The font is marked stale only when the flag actually changes.
TBXAPI void TBX_DialogFontMode(GrafPtr port, short on) {
  PortExtension* ext = extensionOf(port);
  if (ext == nullptr) return;
  uint16_t before = ext->flags;
  if (on)
    ext->flags |= kPortDialogFont;
  else
    ext->flags &= static_cast<uint16_t>(~kPortDialogFont);
  if (before != ext->flags) ext->fontStale = true;
}

// Returns the seed and then increments it. After InitGraf's memset, the first call returns 0 and
// the next returns 1.
TBXAPI SInt32 GetCTSeed(void) { return state.ctSeed++; }

}  // extern "C"
