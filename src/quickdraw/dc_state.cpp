/*
 * Pushing a port's drawing state into its device context. Each push compares
 * with the value the extension last selected and calls the platform only
 * when it differs, so a run of drawing calls with unchanged state makes no
 * state call after the first. Also the port's clip selection and the
 * pattern brushes (one cached brush per kind, keyed by pattern and colours).
 */
#include <cstring>

#include "quickdraw/port_extension.h"
#include "session/session.h"

namespace tbx {
namespace {

// Compares the three channels one by one.
bool sameRGB(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Ternary raster operations of the binary ones, for pattern fills.
const DWORD kPatternRops[17] = {
    0,        0x000042, 0x0500A9, 0x0A0329, 0x0F0001, 0x500325, 0x550009, 0x5A0049, 0x5F00E9,
    0xA000C9, 0xA50065, 0xAA0029, 0xAF0229, 0xF00021, 0xF50225, 0xFA0089, 0xFF0062,
};

// Everything that decides how a brush looks. A cached brush is reused only when every field
// matches.
struct BrushKey {
  RGBColor fore, back, rgb;
  uint8_t pattern[8];
  int16_t patType;
};

// Old ports take the kind's 8-byte pattern, and colour ports take the old-style bytes of the
// kind's pixel pattern. A missing pixel pattern stands for solid background (all 0x00) or solid
// foreground (all 0xFF). rgb stays zero except for patType 2.
BrushKey brushKey(const PortExtension& ext, BrushKind kind) {
  BrushKey key{ext.foreRGB, ext.backRGB, {0, 0, 0}, {0}, 0};
  GrafPtr port = ext.port;
  if (!isColourPort(port)) {
    const Pattern& pat = kind == kPenBrush ? port->pnPat : kind == kBackBrush ? port->bkPat : port->fillPat;
    std::memcpy(key.pattern, pat.pat, 8);
    return key;
  }
  CGrafPtr cport = asColour(port);
  PixPatHandle pp = kind == kPenBrush ? cport->pnPixPat : kind == kBackBrush ? cport->bkPixPat : cport->fillPixPat;
  if (pp == nullptr || *pp == nullptr) {
    std::memset(key.pattern, kind == kBackBrush ? 0x00 : 0xFF, 8);
    return key;
  }
  std::memcpy(key.pattern, (**pp).pat1Data.pat, 8);
  if ((**pp).patType == 2) {
    key.patType = 2;
    key.rgb = (**pp).patRGB;
  }
  // NOT YET: full-colour pixel patterns (patType 1) draw their old-style bytes.
  return key;
}

// An empty cache never matches, so the first call for each kind builds a brush.
bool sameKey(const BrushCache& cache, const BrushKey& key) {
  return cache.brush != nullptr && cache.patType == key.patType && sameRGB(cache.fore, key.fore) &&
         sameRGB(cache.back, key.back) && sameRGB(cache.rgb, key.rgb) &&
         std::memcmp(cache.pattern, key.pattern, 8) == 0;
}

// A brush still selected into the DC is first swapped for the stock black brush in both DCs, so
// the selection cache never names a deleted brush.
void deleteCachedBrush(PortExtension& ext, BrushCache& cache) {
  if (cache.brush == nullptr) return;
  if (ext.dcCache.brush == cache.brush && ext.dc != nullptr) {
    HGDIOBJ stock = GetStockObject(BLACK_BRUSH);
    SelectObject(ext.dc, stock);
    if (ext.mirrorDC != nullptr) SelectObject(ext.mirrorDC, stock);
    ext.dcCache.brush = stock;
  }
  DeleteObject(cache.brush);
  cache.brush = nullptr;
}

// Checks in this order: patType 2 gives a solid brush of its RGB, all 0xFF gives solid foreground,
// all 0x00 gives solid background, and the prebuilt bitmaps cover five fixed patterns. Anything
// else is built from the bytes. Only brushes built from bitmaps are marked patterned.
HBRUSH buildBrush(const PortExtension& ext, const BrushKey& key, bool& patterned) {
  patterned = false;
  if (key.patType == 2) return CreateSolidBrush(colourRefOf(key.rgb));
  if (allBytes(key.pattern, 0xFF)) return CreateSolidBrush(ext.foreColour);
  if (allBytes(key.pattern, 0x00)) return CreateSolidBrush(ext.backColour);
  patterned = true;
  static const uint8_t kGlobal[5][8] = {
      {0, 0, 0, 0, 0, 0, 0, 0},
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
      {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},
      {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},
      {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD},
  };
  for (int i = 0; i < 5; ++i) {
    HBITMAP prebuilt = qdState().patternBitmaps[i];
    if (prebuilt != nullptr && std::memcmp(kGlobal[i], key.pattern, 8) == 0)
      return CreatePatternBrush(prebuilt);
  }
  // Rows inverted (a platform monochrome 1 is the background) and padded
  // to 16 bits.
  uint16_t rows[8];
  // A row 0xF0 becomes 0x0F, stored in a 16-bit word.
  for (int r = 0; r < 8; ++r) rows[r] = static_cast<uint16_t>(~key.pattern[r] & 0xFF);
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, rows);
  // The stock grey brush is the fallback when creation fails, and patternBrush does not cache it.
  if (bitmap == nullptr) return static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  HBRUSH brush = CreatePatternBrush(bitmap);
  DeleteObject(bitmap);
  return brush != nullptr ? brush : static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
}

// Every selection goes to the mirror DC too, so both stay identical while TBX_SwaphDC mode 1 is
// active.
void select(PortExtension& ext, HGDIOBJ object) {
  SelectObject(ext.dc, object);
  if (ext.mirrorDC != nullptr) SelectObject(ext.mirrorDC, object);
}

}  // namespace

// With no DC the cache is left alone, so the first push after a DC is bound reaches the platform.
void pushRop2(PortExtension& ext, int rop2) {
  if (ext.dcCache.rop2 == rop2 || ext.dc == nullptr) return;
  SetROP2(ext.dc, rop2);
  if (ext.mirrorDC != nullptr) SetROP2(ext.mirrorDC, rop2);
  ext.dcCache.rop2 = static_cast<int16_t>(rop2);
}

void pushBkMode(PortExtension& ext, int mode) {
  if (ext.dcCache.bkMode == mode || ext.dc == nullptr) return;
  SetBkMode(ext.dc, mode);
  if (ext.mirrorDC != nullptr) SetBkMode(ext.mirrorDC, mode);
  ext.dcCache.bkMode = static_cast<int16_t>(mode);
}

void pushTextColour(PortExtension& ext, COLORREF colour) {
  if (ext.dcCache.textColour == colour || ext.dc == nullptr) return;
  SetTextColor(ext.dc, colour);
  if (ext.mirrorDC != nullptr) SetTextColor(ext.mirrorDC, colour);
  ext.dcCache.textColour = colour;
}

void pushBkColour(PortExtension& ext, COLORREF colour) {
  if (ext.dcCache.bkColour == colour || ext.dc == nullptr) return;
  SetBkColor(ext.dc, colour);
  if (ext.mirrorDC != nullptr) SetBkColor(ext.mirrorDC, colour);
  ext.dcCache.bkColour = colour;
}

// Selecting the null pen leaves ext.pen intact, and the next pushPen reselects it.
void pushNullPen(PortExtension& ext) {
  HGDIOBJ nullPen = GetStockObject(NULL_PEN);
  if (ext.dcCache.pen == nullPen || ext.dc == nullptr) return;
  select(ext, nullPen);
  ext.dcCache.pen = nullPen;
}

// The pen is rebuilt when bit 0 of penStale is set or no pen exists. A zero pen size gives
// PS_NULL, and otherwise the width is the average of the device sizes: 3 and 1 give 2, unless
// onePixelPen forces 1.
void pushPen(PortExtension& ext) {
  if (ext.dc == nullptr) return;
  if ((ext.penStale & 1) || ext.pen == nullptr) {
    const DrawingTransform& t = ext.transform;
    bool none = t.devPenWidth == 0 && t.devPenHeight == 0;
    int style = none ? PS_NULL : ext.penStyle;
    int width = none ? 0 : ext.onePixelPen ? 1 : (t.devPenWidth + t.devPenHeight) / 2;
    // The gaps of dotted pens take the background colour.
    pushBkColour(ext, ext.backColour);
    HPEN pen = CreatePen(style, width, ext.foreColour);
    // The stale bit stays set, so the next call retries the creation.
    if (pen == nullptr) return;  // the old pen stays selected
    select(ext, pen);
    ext.dcCache.pen = pen;
    // The old pen is deleted only after the new one is selected, so a selected pen is never
    // deleted.
    if (ext.pen != nullptr) DeleteObject(ext.pen);
    ext.pen = pen;
    ext.penStale &= static_cast<uint16_t>(~1u);
    ext.dcCache.penStyle = static_cast<int16_t>(style);
    return;
  }
  // Reselects the port's pen when another pen, such as the null pen, was pushed in between.
  if (ext.dcCache.pen != ext.pen) {
    select(ext, ext.pen);
    ext.dcCache.pen = ext.pen;
  }
}

void pushBrush(PortExtension& ext, HBRUSH brush) {
  if (ext.dcCache.brush == brush || ext.dc == nullptr) return;
  select(ext, brush);
  ext.dcCache.brush = brush;
}

// Reuses the cached brush while its key matches. Otherwise the old brush is deleted before the new
// one is built, so each kind owns at most one brush.
HBRUSH patternBrush(PortExtension& ext, BrushKind kind) {
  BrushKey key = brushKey(ext, kind);
  BrushCache& cache = ext.brushes[kind];
  if (sameKey(cache, key)) return cache.brush;
  deleteCachedBrush(ext, cache);
  bool patterned = false;
  HBRUSH brush = buildBrush(ext, key, patterned);
  // Because this brush is not cached, the next call tries to build again.
  if (brush == static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH))) return brush;  // not cached
  cache.brush = brush;
  cache.patterned = patterned;
  cache.fore = key.fore;
  cache.back = key.back;
  cache.rgb = key.rgb;
  cache.patType = key.patType;
  std::memcpy(cache.pattern, key.pattern, 8);
  return brush;
}

void pushPatternBrush(PortExtension& ext, BrushKind kind) {
  HBRUSH brush = patternBrush(ext, kind);
  pushBrush(ext, brush);
  // Solid brushes skip this step, so their text and background colours are not pushed.
  if (ext.brushes[kind].brush == brush && ext.brushes[kind].patterned) {
    // The platform paints a monochrome pattern's 0 bits in the text colour.
    pushTextColour(ext, ext.foreColour);
    pushBkColour(ext, ext.backColour);
  }
}

// The stock brush is selected first, so deleteCachedBrush never has to swap out a selected cached
// brush. With no DC the selection cache is cleared, so the next pushBrush selects again.
void dropCachedBrushes(PortExtension& ext) {
  if (ext.dc != nullptr) {
    HGDIOBJ stock = GetStockObject(BLACK_BRUSH);
    if (ext.dcCache.brush != stock) select(ext, stock);
    ext.dcCache.brush = stock;
  } else {
    ext.dcCache.brush = nullptr;
  }
  for (BrushCache& cache : ext.brushes) deleteCachedBrush(ext, cache);
}

// rop2 must be 1 to 16 to index the ternary table. Any other value draws nothing. The fill uses
// whatever brush is currently selected.
void fillDeviceRect(PortExtension& ext, const Rect& r, int rop2) {
  if (rectEmpty(r) || ext.dc == nullptr || rop2 < 1 || rop2 > 16) return;
  PatBlt(ext.dc, r.left, r.top, r.right - r.left, r.bottom - r.top, kPatternRops[rop2]);
  if (ext.mirrorDC != nullptr)
    PatBlt(ext.mirrorDC, r.left, r.top, r.right - r.left, r.bottom - r.top, kPatternRops[rop2]);
}

// Drawing is refused for a hidden pen (pnVis negative), disabled drawing, a nonzero modeClass or a
// missing DC. A deferred clip is selected here first, when the selector allows it.
bool drawingAllowed(PortExtension& ext) {
  GrafPtr port = ext.port;
  if (port->pnVis < 0 || ext.drawingEnabled == 0 || ext.modeClass != 0 || ext.dc == nullptr)
    return false;
  if (ext.clipPending && systemValue(kSelectorClipNotSelected) == 0) clipChanged(port);
  return !ext.clipNotSelected;
}

void resetHiliteMode() {
  uint8_t mode = loadGlobal<uint8_t>(kSlotHiliteMode);
  // Sets the top bit of the stored byte and keeps its other bits.
  storeGlobal<uint8_t>(kSlotHiliteMode, static_cast<uint8_t>(mode | 0x80));
}

// Defers the clip while the selector holds it back, the pen is hidden or there is no DC, and
// drawingAllowed applies it later. Otherwise it selects clip ∩ vis, or whichever region exists, or
// a ±16383 square when neither exists.
void clipChanged(GrafPtr port) {
  PortExtension* ext = extensionOf(port);
  if (ext == nullptr) return;
  if (systemValue(kSelectorClipNotSelected) != 0 || port->pnVis < 0 || ext->dc == nullptr) {
    ext->clipPending = true;
    return;
  }
  QuickDrawState& qd = qdState();
  RgnHandle scratch = qd.scratchRgn;
  // Without the shared scratch region the clip stays pending and unchanged.
  if (scratch == nullptr) return;
  if (port->clipRgn != nullptr && port->visRgn != nullptr) {
    SectRgn(port->clipRgn, port->visRgn, scratch);
  } else {
    RgnHandle only = port->clipRgn != nullptr ? port->clipRgn : port->visRgn;
    if (only != nullptr) {
      CopyRg(only, scratch);
    } else {
      SetRectRg(scratch, -16383, -16383, 16383, 16383);
    }
  }
  Rect saved;
  regionToDevice(scratch, ext->transform, saved);
  // Offscreen ports are shifted by their offset after the device transform.
  if (ext->offscreenShift) OffsetRg(scratch, static_cast<short>(-ext->offscreenH), static_cast<short>(-ext->offscreenV));
  selectClipRegion(ext->dc, scratch);
  if (ext->mirrorDC != nullptr) selectClipRegion(ext->mirrorDC, scratch);
  ext->clipPending = false;
  ext->clipNotSelected = false;
}

}  // namespace tbx

extern "C" {

// Both entry points take the same path, because the selected clip always combines the clip and vis
// regions.
TBXAPI void TBX_ClipRgnChange(GrafPtr port) { tbx::clipChanged(port); }

TBXAPI void TBX_VisRgnChange(GrafPtr port) { tbx::clipChanged(port); }

}  // extern "C"
