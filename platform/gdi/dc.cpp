/*
 * Device contexts: the screen DC, memory DCs and their selected bitmap,
 * object selection, the drawing-state setters (each counted, so that callers
 * can check they skip redundant state changes), SaveDC/RestoreDC, the
 * coordinate origins, the clip region and GetDeviceCaps.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "gdi/dib.h"
#include "gdi/gdi_objects.h"
#include "gdi/palette.h"
#include "gdi/screen_damage.h"
#include "gdi/surface_access.h"
#include "winbase.h"

namespace win::gdi {

namespace {

// The size comes from TBX_SCREEN as "WxH" (for example, 800x600). A value that does not parse, or
// either side outside 64 to 8192, leaves the 1024 by 768 default.
Surface* makeScreen() {
  int32_t width = 1024, height = 768;
  if (const char* setting = std::getenv("TBX_SCREEN")) {
    int w = 0, h = 0;
    if (std::sscanf(setting, "%dx%d", &w, &h) == 2 && w >= 64 && h >= 64 && w <= 8192 &&
        h <= 8192) {
      width = w;
      height = h;
    }
  }
  // A null result makes screenSurface fall back to the zero-width empty surface.
  auto* s = new (std::nothrow) Surface;
  if (s == nullptr) return nullptr;
  int depth = screenDepthSetting();
  if (!allocateSurface(*s, width, height, depth)) {
    delete s;
    return nullptr;
  }
  // The screen starts white, as a freshly painted desktop would be in a
  // headless run.
  if (depth == 8) {
    initialiseSystemPalette(*s);
    // At 8 bits every pixel is set to index 255 of the palette set up just before.
    for (int32_t y = 0; y < height; ++y) std::memset(s->row(y), 255, static_cast<size_t>(width));
    return s;
  }
  for (int32_t y = 0; y < height; ++y) std::fill_n(reinterpret_cast<uint32_t*>(s->row(y)), width, 0x00FFFFFFu);
  return s;
}

// Holds the lazily created screen. It stays null after a failed creation, so the next
// screenSurface call tries again.
Surface*& screenPointer() {
  static Surface* screen = nullptr;
  return screen;
}

const Surface& emptySurface() {
  static Surface empty;
  return empty;
}

// Each state-changing call adds one, and stateCallCount reads the total.
void countStateCall(DeviceContext& dc) { ++dc.stateCalls; }

// The visible region covers the whole surface. Marking the clip stale makes the next currentClip
// recompute the effective clip against it.
void setVisibleToSurface(DeviceContext& dc) {
  dc.visible.setRect(0, 0, dc.surface->width, dc.surface->height);
  dc.clipStale = true;
}

// Each default is retained once, so close, which releases the current state, balances these
// references.
void selectDefaults(DeviceContext& dc) {
  dc.state.pen = static_cast<HPEN>(stockObject(BLACK_PEN));
  dc.state.brush = static_cast<HBRUSH>(stockObject(WHITE_BRUSH));
  dc.state.font = static_cast<HFONT>(stockObject(SYSTEM_FONT));
  dc.state.palette = static_cast<HPALETTE>(stockObject(DEFAULT_PALETTE));
  retainSelection(dc.state.pen);
  retainSelection(dc.state.brush);
  retainSelection(dc.state.font);
  retainSelection(dc.state.palette);
}

// Gives a copied state its own reference to every selected object, bitmap included; releaseState
// undoes exactly these five.
void retainState(const DcState& s) {
  retainSelection(s.pen);
  retainSelection(s.brush);
  retainSelection(s.font);
  retainSelection(s.palette);
  retainSelection(s.bitmap);
}

void releaseState(const DcState& s) {
  releaseSelection(s.pen);
  releaseSelection(s.brush);
  releaseSelection(s.font);
  releaseSelection(s.palette);
  releaseSelection(s.bitmap);
}

class DcObject : public DeviceContext {
 public:
  // Every saved state holds its own references from SaveDC, so each is released along with the
  // current state.
  bool close() override {
    for (const DcState& s : saved) releaseState(s);
    releaseState(state);
    return true;
  }
};

// The DC keeps the surface pointer without owning it; a memory DC points at its selected bitmap's
// surface.
HDC newDc(DcKind kind, const Surface* surface) {
  auto* dc = new (std::nothrow) DcObject;
  if (dc == nullptr) return nullptr;
  dc->dcKind = kind;
  dc->surface = surface;
  setVisibleToSurface(*dc);
  selectDefaults(*dc);
  return makeHandle<HDC>(insertObject(dc));
}

}  // namespace

const Surface& screenSurface() {
  Surface*& s = screenPointer();
  if (s == nullptr) s = makeScreen();
  return s ? *s : emptySurface();
}

DeviceContext* lookupDc(HDC dc) { return lookup<DeviceContext>(dc); }

void invalidateClip(DeviceContext& dc) { dc.clipStale = true; }

// The application clip is kept relative to the DC's origin and shifted by it before being
// intersected with the visible region. For example, origin (100, 50) and clip (0, 0, 10, 10) give
// (100, 50, 110, 60), then cut to the visible region. The result is cached until clipStale is set
// again.
const Region& currentClip(DeviceContext& dc) {
  if (dc.clipStale) {
    if (dc.state.hasClip) {
      Region clip(dc.state.clip);
      clip.offset(dc.origin.x, dc.origin.y);
      dc.effectiveClip.combine(dc.visible, clip, RegionOp::Intersect);
    } else {
      dc.effectiveClip.copyFrom(dc.visible);
    }
    dc.clipStale = false;
  }
  return dc.effectiveClip;
}

const Region& drawingClip(DeviceContext& dc) {
  // Whoever asks for the clip to draw may change everything within it.
  const Region& clip = currentClip(dc);
  // Damage covers the whole clip's bounding box, however little is then drawn.
  if (!clip.empty()) noteDamage(*dc.surface, clip.extents());
  return clip;
}

void paintSurfaceBox(DeviceContext& dc, const Box& box, const Pattern& pattern, uint8_t rop) {
  const Region& clip = drawingClip(dc);
  // An empty clip or an inverted or empty box paints nothing.
  if (clip.empty() || box.x1 >= box.x2 || box.y1 >= box.y2) return;
  const Surface& s = *dc.surface;
  const Box* b = clip.boxes();
  const Box* end = b + clip.count();
  for (; b != end; ++b) {
    if (b->y2 <= box.y1) continue;
    if (b->y1 >= box.y2) break;
    int32_t x1 = std::max(b->x1, box.x1), x2 = std::min(b->x2, box.x2);
    if (x1 >= x2) continue;
    int32_t y1 = std::max(b->y1, box.y1), y2 = std::min(b->y2, box.y2);
    // Only a solid pattern under PATCOPY at 32 bits per pixel, where every row is identical.
    if (rop == 0xF0 && pattern.solid && s.bitsPerPixel == 32) {
      // A solid copy: fill one row, then copy it, which runs at copy speed.
      fillSpan(s, y1, x1, x2, pattern, rop);
      size_t bytes = static_cast<size_t>(x2 - x1) * 4;
      const uint8_t* first = s.row(y1) + static_cast<size_t>(x1) * 4;
      for (int32_t y = y1 + 1; y < y2; ++y)
        std::memcpy(s.row(y) + static_cast<size_t>(x1) * 4, first, bytes);
      continue;
    }
    for (int32_t y = y1; y < y2; ++y) fillSpan(s, y, x1, x2, pattern, rop);
  }
}

void paintSurfaceRegion(DeviceContext& dc, const Region& shape, const Pattern& pattern,
                        uint8_t rop) {
  if (shape.empty()) return;
  const Region& clip = drawingClip(dc);
  // With a single clip box, each shape box is cut against the clip's extents directly, saving a
  // region combine. A box that misses vertically gives y1 >= y2, and its loop does not run.
  if (clip.count() == 1) {
    const Box& c = clip.extents();
    const Surface& s = *dc.surface;
    for (int i = 0; i < shape.count(); ++i) {
      const Box& b = shape.boxes()[i];
      int32_t x1 = std::max(b.x1, c.x1), x2 = std::min(b.x2, c.x2);
      int32_t y1 = std::max(b.y1, c.y1), y2 = std::min(b.y2, c.y2);
      if (x1 >= x2) continue;
      for (int32_t y = y1; y < y2; ++y) fillSpan(s, y, x1, x2, pattern, rop);
    }
    return;
  }
  // With several clip boxes, the shape is intersected with the clip first, then each resulting box
  // is filled.
  Region clipped;
  clipped.combine(shape, clip, RegionOp::Intersect);
  const Surface& s = *dc.surface;
  for (int i = 0; i < clipped.count(); ++i) {
    const Box& b = clipped.boxes()[i];
    for (int32_t y = b.y1; y < b.y2; ++y) fillSpan(s, y, b.x1, b.x2, pattern, rop);
  }
}

// Unknown handles read as 0, and reset does nothing for them.
uint32_t stateCallCount(HDC dc) {
  DeviceContext* d = lookupDc(dc);
  return d ? d->stateCalls : 0;
}

void resetStateCallCount(HDC dc) {
  if (DeviceContext* d = lookupDc(dc)) d->stateCalls = 0;
}

}  // namespace win::gdi

using namespace win;
using namespace win::gdi;

extern "C" {

// ---- Creation and deletion ----

HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init) {
  (void)output;
  (void)init;
  // The driver name is preferred over the device name; only "DISPLAY", in any case, is accepted.
  const char* name = driver ? driver : device;
  if (name == nullptr || strcasecmp(name, "DISPLAY") != 0) return nullptr;  // no printers yet
  // The screen could not be allocated, so no DC is made.
  if (screenSurface().width == 0) return nullptr;
  return newDc(DcKind::Screen, &screenSurface());
}

HDC WINAPI CreateICA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init) {
  HDC dc = CreateDCA(driver, device, output, init);
  // An information context is an ordinary screen DC marked with another kind.
  if (DeviceContext* d = lookupDc(dc)) d->dcKind = DcKind::Information;
  return dc;
}

HDC WINAPI CreateCompatibleDC(HDC dc) {
  // A null DC is allowed; a non-null handle must be a live DC. Beyond that check the given DC is
  // not used, and the new DC always starts on the default bitmap.
  if (dc != nullptr && lookupDc(dc) == nullptr) return nullptr;
  HBITMAP initial = defaultBitmap();
  auto* bitmap = lookup<BitmapObject>(initial);
  if (bitmap == nullptr) return nullptr;
  HDC handle = newDc(DcKind::Memory, &bitmap->surface);
  if (DeviceContext* d = lookupDc(handle)) {
    // selectDefaults leaves the bitmap unset, so the initial bitmap gets its own reference here,
    // which close later releases.
    d->state.bitmap = initial;
    retainSelection(initial);
  }
  return handle;
}

BOOL WINAPI DeleteDC(HDC dc) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr) return FALSE;
  // The bitmap's back-link is cleared only when it points to this DC.
  if (auto* b = lookup<BitmapObject>(d->state.bitmap))
    if (b->selectedInto == dc) b->selectedInto = nullptr;
  return removeObject(handleValue(dc)) ? TRUE : FALSE;
}

// GetDC and ReleaseDC belong to the window manager (user/window_dc.cpp).

int WINAPI GetDeviceCaps(HDC dc, int index) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr) return 0;
  const Surface& s = *d->surface;
  bool memory = d->dcKind == DcKind::Memory;
  // Memory DCs report their selected bitmap's size and depth; every other kind reports the screen.
  const Surface& dev = memory ? s : screenSurface();
  switch (index) {
    case DRIVERVERSION:
      return 0x400;
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZSIZE:
      // At 96 pixels per inch, a 1024-pixel width gives 1024 * 254 / 960 = 270 millimetres.
      return dev.width * 254 / 960;  // millimetres at 96 pixels per inch
    case VERTSIZE:
      return dev.height * 254 / 960;
    case HORZRES:
    case DESKTOPHORZRES:
      return dev.width;
    case VERTRES:
    case DESKTOPVERTRES:
      return dev.height;
    case BITSPIXEL:
      return dev.bitsPerPixel;
    case PLANES:
      return 1;
    case NUMBRUSHES:
    case NUMPENS:
      return -1;
    case NUMFONTS:
      return 0;
    case NUMCOLORS:
      // Palette devices report 2 to the power of their depth (256 at 8 bits), direct-colour
      // devices -1.
      return dev.bitsPerPixel <= 8 ? (1 << dev.bitsPerPixel) : -1;
    case SIZEPALETTE:
      return dev.bitsPerPixel <= 8 ? (1 << dev.bitsPerPixel) : 0;
    case NUMRESERVED:
      return dev.bitsPerPixel == 8 ? 20 : 0;
    case COLORRES:
      return 24;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT | RC_STRETCHBLT |
             RC_STRETCHDIB | RC_GDI20_OUTPUT | (dev.bitsPerPixel <= 8 ? RC_PALETTE : 0);
    case CURVECAPS:
    case LINECAPS:
    case POLYGONALCAPS:
      return 0xFF;
    case TEXTCAPS:
      return 0;
    case CLIPCAPS:
      return 1;
    case ASPECTX:
    case ASPECTY:
      return 36;
    case ASPECTXY:
      return 51;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case VREFRESH:
      return 60;
    case BLTALIGNMENT:
      return 0;
    default:
      return 0;
  }
}

// ---- Selection ----

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
  DeviceContext* d = lookupDc(dc);
  GdiObject* o = lookupGdiObject(object);
  if (d == nullptr || o == nullptr) return nullptr;
  // The call is counted before the kind is known, so a refused bitmap or a palette also counts.
  countStateCall(*d);
  HGDIOBJ* slot = nullptr;
  switch (o->kind()) {
    case ObjectKind::Pen:
      slot = reinterpret_cast<HGDIOBJ*>(&d->state.pen);
      break;
    case ObjectKind::Brush:
      slot = reinterpret_cast<HGDIOBJ*>(&d->state.brush);
      break;
    case ObjectKind::Font:
      slot = reinterpret_cast<HGDIOBJ*>(&d->state.font);
      break;
    case ObjectKind::Region: {
      // Selecting a region sets the clip to a copy of it.
      int result = SelectClipRgn(dc, static_cast<HRGN>(object));
      // ExtSelectClipRgn counts the call again, so this undoes the second count.
      --d->stateCalls;  // counted once, above
      // The region's complexity (or ERROR) is returned in place of a handle.
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(result));
    }
    case ObjectKind::Bitmap: {
      // Bitmaps can be selected only into memory DCs.
      if (d->dcKind != DcKind::Memory) return nullptr;
      auto* b = static_cast<BitmapObject*>(o);
      if (object == d->state.bitmap) return object;
      // A bitmap is in at most one DC at a time (the shared stock bitmap excepted).
      if (!b->stock && b->selectedInto != nullptr && lookupDc(b->selectedInto) != nullptr)
        return nullptr;
      HGDIOBJ previous = d->state.bitmap;
      // The old bitmap is unlinked and its reference swapped for the new one. The DC then draws on
      // the new surface, and its visible region is reset, which marks the clip stale.
      if (auto* old = lookup<BitmapObject>(previous)) old->selectedInto = nullptr;
      releaseSelection(previous);
      retainSelection(object);
      if (!b->stock) b->selectedInto = dc;
      d->state.bitmap = static_cast<HBITMAP>(object);
      d->surface = &b->surface;
      setVisibleToSurface(*d);
      return previous;
    }
    case ObjectKind::Palette:
      return nullptr;  // SelectPalette only
    default:
      return nullptr;
  }
  HGDIOBJ previous = *slot;
  // Reselecting the same object leaves the references as they are.
  if (previous != object) {
    retainSelection(object);
    releaseSelection(previous);
    *slot = object;
  }
  return previous;
}

HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr) return nullptr;
  switch (type) {
    case OBJ_PEN:
      return d->state.pen;
    case OBJ_BRUSH:
      return d->state.brush;
    case OBJ_FONT:
      return d->state.font;
    case OBJ_PAL:
      return d->state.palette;
    case OBJ_BITMAP:
      return d->state.bitmap;
    default:
      return nullptr;
  }
}

HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL background) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr || lookup<PaletteObject>(palette) == nullptr) return nullptr;
  countStateCall(*d);
  HPALETTE previous = d->state.palette;
  if (previous != palette) {
    retainSelection(palette);
    releaseSelection(previous);
    d->state.palette = palette;
  }
  // The background flag is updated even when the palette is unchanged.
  d->state.paletteBackground = background != FALSE;
  return previous;
}

UINT WINAPI RealizePalette(HDC dc) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr) return GDI_ERROR;
  countStateCall(*d);
  // Memory surfaces use their own colour table, and a direct-colour screen
  // needs no mapping; an 8-bit screen maps the palette into its own.
  return realizeIntoDevice(dc, *d, d->state.palette, d->state.paletteBackground);
}

UINT WINAPI GetSystemPaletteEntries(HDC dc, UINT start, UINT count, LPPALETTEENTRY entries) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr) return 0;
  const Surface& s = *d->surface;
  if (s.bitsPerPixel > 8) return 0;  // no system palette on a direct-colour device
  UINT n = static_cast<UINT>(s.colorCount);
  // A null buffer asks for the entry count.
  if (entries == nullptr) return n;
  if (start >= n) return 0;
  // The count is clamped to what remains after start. For example, 256 entries, start 250 and
  // count 10 copy 6.
  count = std::min(count, n - start);
  for (UINT i = 0; i < count; ++i) {
    const RGBQUAD& q = s.colors[start + i];
    entries[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
  }
  return count;
}

UINT WINAPI SetSystemPaletteUse(HDC dc, UINT use) {
  return lookupDc(dc) ? changeSystemPaletteUse(use) : SYSPAL_ERROR;
}

UINT WINAPI GetSystemPaletteUse(HDC dc) { return lookupDc(dc) ? systemPaletteUse() : SYSPAL_ERROR; }

COLORREF WINAPI GetNearestColor(HDC dc, COLORREF color) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr) return CLR_INVALID;
  return colorForPixel(*d->surface, dcPixelForColor(*d, color));
}

// ---- Simple state ----

// One setter and one getter serve every field of the DC's simple state:
// a setter checks the value, counts the call and returns what was there.
extern "C++" {
// An invalid value or unknown DC returns the failure value without counting. A valid call always
// counts and returns the old value, even when it equals the new one.
template <class T>
static T setField(HDC dc, T DcState::*field, T value, bool valid, T failure) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr || !valid) return failure;
  countStateCall(*d);
  T previous = d->state.*field;
  d->state.*field = value;
  return previous;
}

template <class T>
static T getField(HDC dc, T DcState::*field, T failure) {
  DeviceContext* d = lookupDc(dc);
  return d != nullptr ? d->state.*field : failure;
}
}  // extern "C++"

int WINAPI SetROP2(HDC dc, int value) {
  return setField(dc, &DcState::rop2, value, value >= R2_BLACK && value <= R2_WHITE, 0);
}
int WINAPI SetBkMode(HDC dc, int value) {
  return setField(dc, &DcState::bkMode, value, value == TRANSPARENT || value == OPAQUE, 0);
}
int WINAPI SetPolyFillMode(HDC dc, int value) {
  return setField(dc, &DcState::polyFillMode, value, value == ALTERNATE || value == WINDING, 0);
}
int WINAPI SetStretchBltMode(HDC dc, int value) {
  return setField(dc, &DcState::stretchMode, value, value >= BLACKONWHITE && value <= HALFTONE, 0);
}
UINT WINAPI SetTextAlign(HDC dc, UINT value) { return setField(dc, &DcState::textAlign, value, true, 0u); }
int WINAPI SetTextCharacterExtra(HDC dc, int value) { return setField(dc, &DcState::charExtra, value, true, 0); }
COLORREF WINAPI SetBkColor(HDC dc, COLORREF color) {
  return setField(dc, &DcState::bkColor, color, true, COLORREF{CLR_INVALID});
}
COLORREF WINAPI SetTextColor(HDC dc, COLORREF color) {
  return setField(dc, &DcState::textColor, color, true, COLORREF{CLR_INVALID});
}
// Only MM_TEXT is carried out: every other mode is kept but draws 1:1.
int WINAPI SetMapMode(HDC dc, int mode) {
  return setField(dc, &DcState::mapMode, mode, mode >= MM_TEXT && mode <= MM_ANISOTROPIC, 0);
}

int WINAPI GetROP2(HDC dc) { return getField(dc, &DcState::rop2, 0); }
int WINAPI GetBkMode(HDC dc) { return getField(dc, &DcState::bkMode, 0); }
COLORREF WINAPI GetBkColor(HDC dc) { return getField(dc, &DcState::bkColor, COLORREF{CLR_INVALID}); }
COLORREF WINAPI GetTextColor(HDC dc) { return getField(dc, &DcState::textColor, COLORREF{CLR_INVALID}); }
UINT WINAPI GetTextAlign(HDC dc) { return getField(dc, &DcState::textAlign, UINT{GDI_ERROR}); }
int WINAPI GetPolyFillMode(HDC dc) { return getField(dc, &DcState::polyFillMode, 0); }
int WINAPI GetStretchBltMode(HDC dc) { return getField(dc, &DcState::stretchMode, 0); }
int WINAPI GetMapMode(HDC dc) { return getField(dc, &DcState::mapMode, 0); }
// The failure value is the lowest int.
int WINAPI GetTextCharacterExtra(HDC dc) { return getField(dc, &DcState::charExtra, static_cast<int>(0x80000000u)); }

// ---- Points and origins ----

static BOOL setPoint(HDC dc, POINT DcState::*field, int x, int y, LPPOINT previous, bool count) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr) return FALSE;
  // The old point is written out before it is replaced.
  if (count) countStateCall(*d);
  if (previous) *previous = d->state.*field;
  d->state.*field = POINT{x, y};
  return TRUE;
}

static BOOL getPoint(HDC dc, POINT DcState::*field, LPPOINT out) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr || out == nullptr) return FALSE;
  *out = d->state.*field;
  return TRUE;
}

BOOL WINAPI SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  return setPoint(dc, &DcState::brushOrigin, x, y, previous, true);
}
BOOL WINAPI GetBrushOrgEx(HDC dc, LPPOINT origin) { return getPoint(dc, &DcState::brushOrigin, origin); }
BOOL WINAPI SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  return setPoint(dc, &DcState::windowOrigin, x, y, previous, true);
}
BOOL WINAPI GetWindowOrgEx(HDC dc, LPPOINT origin) { return getPoint(dc, &DcState::windowOrigin, origin); }
BOOL WINAPI SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  return setPoint(dc, &DcState::viewportOrigin, x, y, previous, true);
}
BOOL WINAPI GetViewportOrgEx(HDC dc, LPPOINT origin) {
  return getPoint(dc, &DcState::viewportOrigin, origin);
}
BOOL WINAPI OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr) return FALSE;
  POINT p = d->state.viewportOrigin;
  // Offsetting goes through the setter, so it is counted once.
  return SetViewportOrgEx(dc, p.x + dx, p.y + dy, previous);
}
BOOL WINAPI OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr) return FALSE;
  POINT p = d->state.windowOrigin;
  return SetWindowOrgEx(dc, p.x + dx, p.y + dy, previous);
}
BOOL WINAPI GetDCOrgEx(HDC dc, LPPOINT origin) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr || origin == nullptr) return FALSE;
  *origin = d->origin;
  return TRUE;
}
BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  // The current position is not drawing state: not counted.
  return setPoint(dc, &DcState::position, x, y, previous, false);
}
BOOL WINAPI GetCurrentPositionEx(HDC dc, LPPOINT position) {
  return getPoint(dc, &DcState::position, position);
}

BOOL WINAPI LPtoDP(HDC dc, LPPOINT points, int count) {
  DeviceContext* d = lookupDc(dc);
  // A null array is accepted only when count is zero or negative.
  if (d == nullptr || (points == nullptr && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) {
    // Only translation by viewport minus window origin, with no scaling. For example, viewport x
    // 10 and window x 4 map logical 5 to device 11.
    points[i].x += d->state.viewportOrigin.x - d->state.windowOrigin.x;
    points[i].y += d->state.viewportOrigin.y - d->state.windowOrigin.y;
  }
  return TRUE;
}

BOOL WINAPI DPtoLP(HDC dc, LPPOINT points, int count) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr || (points == nullptr && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) {
    points[i].x -= d->state.viewportOrigin.x - d->state.windowOrigin.x;
    points[i].y -= d->state.viewportOrigin.y - d->state.windowOrigin.y;
  }
  return TRUE;
}

// ---- Save and restore ----

constexpr size_t kMaxSavedStates = 4096;

int WINAPI SaveDC(HDC dc) {
  DeviceContext* d = lookupDc(dc);
  // The stack of saved states is bounded, so that a caller saving without
  // restoring runs out of levels (0, as for any failure) instead of memory.
  if (d == nullptr || d->saved.size() >= kMaxSavedStates) return 0;
  // Each saved copy gets its own references. The return value is the 1-based level, which
  // RestoreDC accepts.
  d->saved.push_back(d->state);
  retainState(d->state);
  return static_cast<int>(d->saved.size());
}

BOOL WINAPI RestoreDC(HDC dc, int level) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr) return FALSE;
  int depth = static_cast<int>(d->saved.size());
  // With depth 3, level -2 becomes level 2.
  if (level < 0) level = depth + 1 + level;  // -1 is the most recent
  if (level <= 0 || level > depth) return FALSE;
  // Deeper levels are discarded, each releasing its own references.
  while (static_cast<int>(d->saved.size()) > level) {
    releaseState(d->saved.back());
    d->saved.pop_back();
  }
  DcState restored = d->saved.back();
  d->saved.pop_back();
  // The saved state's references move into the current state.
  if (restored.bitmap != d->state.bitmap) {
    auto* b = lookup<BitmapObject>(restored.bitmap);
    // The saved bitmap no longer exists, so the current bitmap is kept. The extra reference
    // offsets the release of the current state below.
    if (b == nullptr) {
      restored.bitmap = d->state.bitmap;
      retainSelection(restored.bitmap);
    } else {
      // The restored bitmap takes over from the current one, and the DC switches to its surface.
      if (auto* old = lookup<BitmapObject>(d->state.bitmap)) old->selectedInto = nullptr;
      if (!b->stock) b->selectedInto = dc;
      d->surface = &b->surface;
      setVisibleToSurface(*d);
    }
  }
  // The current state's references are dropped, and the restored state's references move in
  // without a new retain, so counts stay balanced.
  releaseState(d->state);
  d->state = restored;
  // Counted once, and the clip recomputed, since the restored state may carry a different clip.
  countStateCall(*d);
  invalidateClip(*d);
  return TRUE;
}

// ---- Clipping ----

int WINAPI ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
  DeviceContext* d = lookupDc(dc);
  // Modes run from RGN_AND (1) to RGN_COPY (5). Anything else fails without counting.
  if (d == nullptr || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  countStateCall(*d);
  auto* r = lookup<RegionObject>(region);
  if (r == nullptr) {
    // Only a null handle with RGN_COPY removes the clip; a stale handle, or null with another
    // mode, fails after being counted.
    if (mode != RGN_COPY || region != nullptr) return ERROR;
    d->state.hasClip = false;
    d->state.clip.clear();
  } else if (mode == RGN_COPY || !d->state.hasClip) {
    // With no clip yet, AND, OR and XOR, like COPY, take the region as it is.
    if (mode == RGN_COPY || mode == RGN_AND || mode == RGN_OR || mode == RGN_XOR) {
      d->state.clip.copyFrom(r->region);
    } else {  // RGN_DIFF from "no clip": everything but the region
      Region all;
      // "Everything" is a square reaching 2^27 in each direction from the origin.
      all.setRect(-(1 << 27), -(1 << 27), 1 << 27, 1 << 27);
      d->state.clip.combine(all, r->region, RegionOp::Difference);
    }
    d->state.hasClip = true;
  } else {
    static const RegionOp kOps[] = {RegionOp::Intersect, RegionOp::Union, RegionOp::Xor,
                                    RegionOp::Difference};
    // kOps is indexed by mode - 1: AND 1, OR 2, XOR 3, DIFF 4.
    d->state.clip.combine(d->state.clip, r->region, kOps[mode - 1]);
  }
  invalidateClip(*d);
  const Region& clip = currentClip(*d);
  // The complexity is that of the effective clip, after it is cut to the visible region.
  return clip.empty() ? NULLREGION : clip.count() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int WINAPI SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

int WINAPI GetClipBox(HDC dc, LPRECT box) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr || box == nullptr) return ERROR;
  const Region& clip = currentClip(*d);
  const Box& e = clip.extents();
  // Back to logical coordinates.
  int32_t dx = d->origin.x + d->state.viewportOrigin.x - d->state.windowOrigin.x;
  int32_t dy = d->origin.y + d->state.viewportOrigin.y - d->state.windowOrigin.y;
  if (clip.empty()) {
    *box = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  *box = RECT{e.x1 - dx, e.y1 - dy, e.x2 - dx, e.y2 - dy};
  return clip.count() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int WINAPI GetClipRgn(HDC dc, HRGN region) {
  DeviceContext* d = lookupDc(dc);
  auto* r = lookup<RegionObject>(region);
  if (d == nullptr || r == nullptr) return -1;
  // With no clip, 0 is returned and the region is left as it was. Otherwise the stored clip is
  // copied as kept, before the origin shift and the visible cut.
  if (!d->state.hasClip) return 0;
  r->region.copyFrom(d->state.clip);
  return 1;
}

int WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  // A failed CreateRectRgn leaves r null, and ExtSelectClipRgn then returns ERROR for RGN_AND.
  HRGN r = CreateRectRgn(left, top, right, bottom);
  // Clip rectangles are given in logical coordinates.
  DeviceContext* d = lookupDc(dc);
  if (d && r) OffsetRgn(r, d->state.viewportOrigin.x - d->state.windowOrigin.x,
                        d->state.viewportOrigin.y - d->state.windowOrigin.y);
  int result = ExtSelectClipRgn(dc, r, RGN_AND);
  DeleteObject(r);
  return result;
}

int WINAPI ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  HRGN r = CreateRectRgn(left, top, right, bottom);
  DeviceContext* d = lookupDc(dc);
  if (d && r) OffsetRgn(r, d->state.viewportOrigin.x - d->state.windowOrigin.x,
                        d->state.viewportOrigin.y - d->state.windowOrigin.y);
  // With no clip yet, RGN_DIFF goes through the "everything but the region" path.
  int result = ExtSelectClipRgn(dc, r, RGN_DIFF);
  DeleteObject(r);
  return result;
}

int WINAPI OffsetClipRgn(HDC dc, int dx, int dy) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr) return ERROR;
  countStateCall(*d);
  // Only an application clip moves; without one, the call is only counted.
  if (d->state.hasClip) d->state.clip.offset(dx, dy);
  invalidateClip(*d);
  const Region& clip = currentClip(*d);
  return clip.empty() ? NULLREGION : clip.count() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL WINAPI PtVisible(HDC dc, int x, int y) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr) return FALSE;
  return currentClip(*d).containsPoint(toSurfaceX(*d, x), toSurfaceY(*d, y));
}

BOOL WINAPI RectVisible(HDC dc, const RECT* rect) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr || rect == nullptr) return FALSE;
  Box b{toSurfaceX(*d, rect->left), toSurfaceY(*d, rect->top), toSurfaceX(*d, rect->right),
        toSurfaceY(*d, rect->bottom)};
  // Corners are reordered so an inverted rectangle is still tested for overlap.
  if (b.x1 > b.x2) std::swap(b.x1, b.x2);
  if (b.y1 > b.y2) std::swap(b.y1, b.y2);
  return currentClip(*d).overlapsBox(b);
}

}  // extern "C"
