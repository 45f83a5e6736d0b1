/*
 * Pens, brushes, palettes and the calls common to every GDI object
 * (GetStockObject, DeleteObject, GetObjectA, GetObjectType), plus the
 * realisation of brushes and the colour conversions used by transfers.
 * Fonts are plain records here; the text engine gives them glyphs.
 */
#include "gdi/gdi_objects.h"
#include "gdi/palette.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "gdi/dib.h"
#include "winbase.h"

namespace win::gdi {

namespace {

// Stock indices run from 0 through kStockCount inclusive. The extra slot at kStockCount holds the
// 1x1 default bitmap, and since stockObject accepts that index, GetStockObject(kStockCount)
// returns the same bitmap.
constexpr int kStockCount = 20;
constexpr int kStockBitmap = kStockCount;  // the 1x1 bitmap of new memory DCs

// A function-local static array, zero-initialised, so every slot starts null and is filled lazily
// by stockObject. The index is not checked here, so callers must keep it in 0..kStockCount.
HGDIOBJ& stockSlot(int index) {
  static HGDIOBJ slots[kStockCount + 1] = {};
  return slots[index];
}

// The stock flag is set before insertion. Because of it, DeleteObject reports success without
// removing the object, and SetPaletteEntries and ResizePalette refuse to change a stock palette.
template <class T>
HGDIOBJ insertStock(T* object) {
  object->stock = true;
  return makeHandle<HGDIOBJ>(insertObject(object));
}

// If the nothrow allocation fails, the result is null. stockObject then leaves the slot empty, so
// a later call tries to build the object again.
HGDIOBJ makeStockBrush(UINT style, COLORREF color) {
  auto* b = new (std::nothrow) BrushObject;
  if (b == nullptr) return nullptr;
  b->style = style;
  b->color = color;
  return insertStock(b);
}

HGDIOBJ makeStockPen(UINT style, COLORREF color) {
  auto* p = new (std::nothrow) PenObject;
  if (p == nullptr) return nullptr;
  p->style = style;
  // Null pens get width 0 and all others width 1; GetObjectA reports this width back.
  p->width = style == PS_NULL ? 0 : 1;
  p->color = color;
  return insertStock(p);
}

HGDIOBJ makeStockFont(const char* face, LONG height, LONG weight, BYTE pitch, BYTE charSet) {
  auto* f = new (std::nothrow) FontObject;
  if (f == nullptr) return nullptr;
  f->logFont.lfHeight = height;
  f->logFont.lfWeight = weight;
  f->logFont.lfPitchAndFamily = pitch;
  f->logFont.lfCharSet = charSet;
  // At most LF_FACESIZE-1 characters are copied, and logFont was value-initialised, so the last
  // byte stays zero and the face name is always terminated.
  std::strncpy(f->logFont.lfFaceName, face, LF_FACESIZE - 1);
  return insertStock(f);
}

// The twenty reserved colours of the default palette.
const PALETTEENTRY kDefaultPalette[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};

// Builds the object for one stock index. Each index has its own slot, so SYSTEM_FONT and
// DEVICE_DEFAULT_FONT are two distinct objects with identical settings. Indices with no case
// return null, so their slot stays null and every request for them yields null.
HGDIOBJ makeStock(int index) {
  switch (index) {
    case WHITE_BRUSH:
      return makeStockBrush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH:
      return makeStockBrush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH:
      return makeStockBrush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH:
      return makeStockBrush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH:
      return makeStockBrush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH:
      return makeStockBrush(BS_NULL, 0);
    case DC_BRUSH:
      return makeStockBrush(BS_SOLID, RGB(255, 255, 255));
    case WHITE_PEN:
      return makeStockPen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN:
    case DC_PEN:
      return makeStockPen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN:
      return makeStockPen(PS_NULL, 0);
    case OEM_FIXED_FONT:
      return makeStockFont("Terminal", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN, OEM_CHARSET);
    case ANSI_FIXED_FONT:
      return makeStockFont("Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN, ANSI_CHARSET);
    case ANSI_VAR_FONT:
      return makeStockFont("MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS,
                           ANSI_CHARSET);
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
      return makeStockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET);
    case SYSTEM_FIXED_FONT:
      return makeStockFont("Fixedsys", 15, FW_NORMAL, FIXED_PITCH | FF_MODERN, ANSI_CHARSET);
    case DEFAULT_GUI_FONT:
      return makeStockFont("MS Shell Dlg", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS,
                           ANSI_CHARSET);
    case DEFAULT_PALETTE: {
      auto* p = new (std::nothrow) PaletteObject;
      if (p == nullptr) return nullptr;
      // All twenty reserved entries are copied, so the stock palette has exactly 20 entries for
      // GetPaletteEntries and for PALETTEINDEX lookups.
      p->entries.assign(kDefaultPalette, kDefaultPalette + 20);
      return insertStock(p);
    }
    case kStockBitmap: {
      auto* b = new (std::nothrow) BitmapObject;
      if (b == nullptr) return nullptr;
      // One pixel at 1 bit per pixel. If allocation fails, the object is freed here because it has
      // not yet entered the object table.
      if (!allocateSurface(b->surface, 1, 1, 1)) {
        delete b;
        return nullptr;
      }
      // The monochromeDevice flag makes prepareConversion apply the text and background colour
      // rules when drawing from or onto this bitmap.
      b->surface.monochromeDevice = true;
      setDefaultColorTable(b->surface);
      return insertStock(b);
    }
    default:
      return nullptr;
  }
}

}  // namespace

// Out-of-range indices and index 9 return null. A valid index is created on its first request and
// then cached, so repeated calls return the same handle; for example, two
// GetStockObject(WHITE_BRUSH) calls yield one object.
HGDIOBJ stockObject(int index) {
  if (index < 0 || index > kStockCount || index == 9) return nullptr;
  HGDIOBJ& slot = stockSlot(index);
  if (slot == nullptr) slot = makeStock(index);
  return slot;
}

HBITMAP defaultBitmap() { return static_cast<HBITMAP>(stockObject(kStockBitmap)); }

// Handles are object-table keys held in the pointer value. Zero and values above 0x7FFFFFFF are
// refused before the table is searched. Device contexts and any other kinds yield null, so callers
// only ever see pens, brushes, fonts, bitmaps, regions and palettes.
GdiObject* lookupGdiObject(HGDIOBJ object) {
  uintptr_t raw = reinterpret_cast<uintptr_t>(object);
  if (raw == 0 || raw > 0x7FFFFFFFu) return nullptr;
  Object* o = lookupObject(static_cast<uint32_t>(raw), ObjectKind::Any);
  if (o == nullptr) return nullptr;
  switch (o->kind()) {
    case ObjectKind::Pen:
    case ObjectKind::Brush:
    case ObjectKind::Font:
    case ObjectKind::Bitmap:
    case ObjectKind::Region:
    case ObjectKind::Palette:
      return static_cast<GdiObject*>(o);
    default:
      return nullptr;
  }
}

void retainSelection(HGDIOBJ object) {
  // Null or unknown handles are ignored, so selecting a handle that is not a GDI object changes no
  // count.
  if (GdiObject* o = lookupGdiObject(object)) ++o->selections;
}

void releaseSelection(HGDIOBJ object) {
  // The count never drops below zero, even for a release with no matching retain.
  if (GdiObject* o = lookupGdiObject(object))
    if (o->selections > 0) --o->selections;
}

// ---- Colour conversion -----------------------------------------------------

void prepareConversion(ColorConversion& c, const Surface& source, const Surface& dest,
                       COLORREF textColor, COLORREF bkColor) {
  // Resetting clears flags and lookup tables from any earlier use of c. It also sets cachedIn back
  // to 0xFFFFFFFF, so the first pixel convertRow sees is always converted.
  c = ColorConversion{};
  c.source = &source;
  c.dest = &dest;
  // At 8 bits per pixel or fewer, pixel values are indices into the surface's colour table.
  bool sourceIndexed = source.bitsPerPixel <= 8, destIndexed = dest.bitsPerPixel <= 8;
  // Equal depths can convert as a plain copy. Direct formats need nothing more, and indexed
  // formats need identical tables. This check runs before the monochrome rules, so two 1-bit
  // surfaces with equal tables copy bits unchanged.
  if (source.bitsPerPixel == dest.bitsPerPixel) {
    bool same = !sourceIndexed || (source.colorCount == dest.colorCount &&
                                   std::memcmp(source.colors, dest.colors,
                                               sizeof(RGBQUAD) * source.colorCount) == 0);
    // At 16 bits, only the green masks are compared; the green mask alone tells the two 16-bit
    // layouts apart here.
    if (source.bitsPerPixel == 16) same = source.greenMask == dest.greenMask;
    if (same) {
      c.identity = true;
      return;
    }
  }
  if (source.monochromeDevice && dest.bitsPerPixel != 1) {
    // Monochrome to colour: 0 bits take the text colour, 1 bits the background.
    c.hasLut = true;
    // The high byte is masked off, so a palette-index flag is not passed to pixelForColor.
    // realizeBrush resolves such colours beforehand.
    c.lut[0] = pixelForColor(dest, textColor & 0x00FFFFFF);
    c.lut[1] = pixelForColor(dest, bkColor & 0x00FFFFFF);
    return;
  }
  if (dest.monochromeDevice && source.bitsPerPixel != 1) {
    // Colour to a monochrome bitmap: pixels of the background colour become
    // 1 (white), every other pixel 0. A 1-bit DIB section keeps its colour
    // table and takes the nearest entry instead.
    COLORREF bk = bkColor & 0x00FFFFFF;
    // For an indexed source, every possible index is mapped once. For example, if an 8-bit
    // source's entry 7 exactly equals the background colour, lut[7] is 1 and every other entry is
    // 0.
    if (sourceIndexed) {
      c.hasLut = true;
      for (int i = 0; i < (1 << source.bitsPerPixel); ++i)
        c.lut[i] = colorForPixel(source, static_cast<uint32_t>(i)) == bk ? 1u : 0u;
    } else {
      // A direct source has too many values for a table, so the background colour is encoded once
      // in the source's format and each pixel is compared against it in convertRow.
      c.toMonochrome = true;
      c.backgroundPixel = pixelForColor(source, bk);
    }
    return;
  }
  // Any other indexed source gets a table of 2^bitsPerPixel destination pixels, one per
  // colour-table entry; at most 8 bits keeps this within lut's 256 entries. Direct sources fall
  // through with no flag set and are converted colour by colour in convertRow.
  if (sourceIndexed) {
    c.hasLut = true;
    for (int i = 0; i < (1 << source.bitsPerPixel); ++i)
      c.lut[i] = pixelForColor(dest, colorForPixel(source, static_cast<uint32_t>(i)));
    return;
  }
  (void)destIndexed;
}

void convertRow(ColorConversion& c, const uint32_t* in, uint32_t* out, int32_t count) {
  if (c.identity) {
    // When in and out are the same buffer, the conversion is done in place and nothing needs
    // copying.
    if (in != out) std::copy_n(in, count, out);
    return;
  }
  if (c.hasLut) {
    uint32_t mask = c.source->pixelMask();
    // Masking with 0xFF as well as the pixel mask keeps every index inside lut.
    for (int32_t i = 0; i < count; ++i) out[i] = c.lut[in[i] & mask & 0xFF];
    return;
  }
  if (c.toMonochrome) {
    // Only the colour bits are compared: 15 bits for 5-5-5, 16 for 5-6-5, and the low 24
    // otherwise, so an unused top byte never spoils a match. For example, 0xFF123456 against
    // background 0x00123456 gives 1 (white).
    uint32_t mask = c.source->bitsPerPixel == 16 ? 0x7FFFu : 0x00FFFFFFu;
    if (c.source->bitsPerPixel == 16 && c.source->greenMask == 0x07E0) mask = 0xFFFFu;
    for (int32_t i = 0; i < count; ++i) out[i] = ((in[i] ^ c.backgroundPixel) & mask) ? 0u : 1u;
    return;
  }
  // Direct to direct (or indexed) through the colour.
  for (int32_t i = 0; i < count; ++i) {
    uint32_t v = in[i];
    // A one-entry cache means a run of equal pixels costs one conversion. A row of 100 identical
    // pixels calls pixelForColor once, and the cache persists across rows until prepareConversion
    // resets it.
    if (v != c.cachedIn) {
      c.cachedIn = v;
      c.cachedOut = pixelForColor(*c.dest, colorForPixel(*c.source, v));
    }
    out[i] = c.cachedOut;
  }
}

// ---- Brush realisation -----------------------------------------------------

namespace {

// Hatch rows, bit 7 the leftmost pixel.
const uint8_t kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

// A high byte of 0x01 marks a palette index, whose low 16 bits select an entry of the DC's
// palette. An index outside the palette, or a DC with no palette, gives black. For any other form,
// the high byte is simply dropped. For example, 0x01000003 with the default palette gives entry 3,
// RGB(128,128,0).
COLORREF resolvePaletteColor(DeviceContext& dc, COLORREF color) {
  if ((color & 0xFF000000u) == 0x01000000u) {
    if (auto* pal = lookup<PaletteObject>(dc.state.palette)) {
      uint32_t index = color & 0xFFFF;
      if (index < pal->entries.size()) {
        const PALETTEENTRY& e = pal->entries[index];
        return RGB(e.peRed, e.peGreen, e.peBlue);
      }
    }
    return RGB(0, 0, 0);
  }
  return color & 0x00FFFFFF;
}

}  // namespace

uint32_t dcPixelForColor(DeviceContext& dc, COLORREF color) {
  const Surface& s = *dc.surface;
  // On an indexed surface, a palette index that fits the surface's colour table is used directly
  // as the pixel. Every other colour is resolved to RGB first and then encoded by pixelForColor.
  // dc.surface must be set.
  if ((color & 0xFF000000u) == 0x01000000u && s.bitsPerPixel <= 8 &&
      (color & 0xFFFF) < static_cast<uint32_t>(s.colorCount))
    return paletteIndexPixel(dc, color & 0xFFFF);
  return pixelForColor(s, resolvePaletteColor(dc, color));
}

void realizeSolid(DeviceContext& dc, COLORREF color, RealizedPattern& out) {
  out.null = false;
  // Only the pattern is reset; out's pixel and mask vectors are left as they were.
  out.pattern = Pattern{};
  out.pattern.solid = true;
  out.pattern.value = dcPixelForColor(dc, color);
}

void realizeBrush(DeviceContext& dc, HBRUSH handle, RealizedPattern& out) {
  // Resetting out empties any vectors from an earlier realisation, so stale tiles never carry
  // over.
  out = RealizedPattern{};
  auto* brush = lookup<BrushObject>(handle);
  if (brush == nullptr || brush->style == BS_NULL) {
    out.null = true;
    return;
  }
  const Surface& dest = *dc.surface;
  // The brush origin is shifted by the DC's surface offset, so tiles line up in surface
  // coordinates, the same coordinates the painting calls use.
  int32_t ox = dc.state.brushOrigin.x + dc.origin.x, oy = dc.state.brushOrigin.y + dc.origin.y;
  switch (brush->style) {
    case BS_SOLID:
      realizeSolid(dc, brush->color, out);
      return;
    case BS_HATCHED: {
      // Both pixels are computed once, then the 8x8 tile is filled with them. In TRANSPARENT mode,
      // the mask holds 1 for hatch pixels and 0 for background pixels.
      uint32_t fore = dcPixelForColor(dc, brush->color);
      uint32_t back = dcPixelForColor(dc, dc.state.bkColor);
      bool transparent = dc.state.bkMode == TRANSPARENT;
      out.pixels.resize(64);
      if (transparent) out.mask.resize(64);
      // Hatch values beyond HS_DIAGCROSS fall back to the first table row set. For example, in
      // HS_VERTICAL each row is 0x08, so only x = 4 is set.
      const uint8_t* rows = kHatches[brush->hatch <= HS_DIAGCROSS ? brush->hatch : 0];
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          bool on = (rows[y] >> (7 - x)) & 1;
          out.pixels[y * 8 + x] = on ? fore : back;
          if (transparent) out.mask[y * 8 + x] = on ? 1 : 0;
        }
      out.pattern.solid = false;
      out.pattern.width = out.pattern.height = 8;
      // The pattern points into out's own vectors. It stays valid only while out lives and those
      // vectors are not resized, and a copy of out would still point at the original vectors.
      out.pattern.pixels = out.pixels.data();
      out.pattern.mask = transparent ? out.mask.data() : nullptr;
      out.pattern.originX = ox;
      out.pattern.originY = oy;
      return;
    }
    default: {
      const Surface& src = brush->pattern;
      // An empty pattern surface draws nothing, just like BS_NULL.
      if (src.width <= 0 || src.height <= 0) {
        out.null = true;
        return;
      }
      ColorConversion conversion;
      // Palette-index colours are resolved first, so a monochrome pattern takes the DC's text
      // colour for 0 bits and its background colour for 1 bits.
      prepareConversion(conversion, src, dest, resolvePaletteColor(dc, dc.state.textColor),
                        resolvePaletteColor(dc, dc.state.bkColor));
      // The whole pattern is converted to the destination's format once per realisation, one row
      // at a time through a scratch row. No mask is built, so every pattern pixel is drawn.
      out.pixels.resize(static_cast<size_t>(src.width) * src.height);
      std::vector<uint32_t> row(static_cast<size_t>(src.width));
      for (int32_t y = 0; y < src.height; ++y) {
        loadRow(src, 0, y, src.width, row.data());
        convertRow(conversion, row.data(), out.pixels.data() + static_cast<size_t>(y) * src.width,
                   src.width);
      }
      out.pattern.solid = false;
      out.pattern.width = src.width;
      out.pattern.height = src.height;
      out.pattern.pixels = out.pixels.data();
      out.pattern.originX = ox;
      out.pattern.originY = oy;
      return;
    }
  }
}

}  // namespace win::gdi

// ---- Exported calls ---------------------------------------------------------

using namespace win;
using namespace win::gdi;

extern "C" {

HGDIOBJ WINAPI GetStockObject(int index) { return stockObject(index); }

BOOL WINAPI DeleteObject(HGDIOBJ object) {
  GdiObject* o = lookupGdiObject(object);
  if (o == nullptr) {
    // Only an unknown handle sets the last error. A handle that is still selected returns FALSE
    // below without setting one.
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Stock objects report success but stay in the table, so their cached slot handles remain valid.
  if (o->stock) return TRUE;
  if (o->selections > 0) return FALSE;  // still selected into a DC
  // The palette is passed to forgetPalette before its object is removed.
  if (o->kind() == ObjectKind::Palette) forgetPalette(static_cast<HPALETTE>(object));
  return removeObject(handleValue(object)) ? TRUE : FALSE;
}

DWORD WINAPI GetObjectType(HGDIOBJ object) {
  uintptr_t raw = reinterpret_cast<uintptr_t>(object);
  // This uses the same handle range check as lookupGdiObject, but it also accepts device contexts.
  // Memory DCs report OBJ_MEMDC, and every other DC kind reports OBJ_DC.
  if (raw == 0 || raw > 0x7FFFFFFFu) return 0;
  Object* o = lookupObject(static_cast<uint32_t>(raw), ObjectKind::Any);
  if (o == nullptr) return 0;
  switch (o->kind()) {
    case ObjectKind::Pen:
      return OBJ_PEN;
    case ObjectKind::Brush:
      return OBJ_BRUSH;
    case ObjectKind::Font:
      return OBJ_FONT;
    case ObjectKind::Bitmap:
      return OBJ_BITMAP;
    case ObjectKind::Region:
      return OBJ_REGION;
    case ObjectKind::Palette:
      return OBJ_PAL;
    case ObjectKind::DeviceContext:
      return static_cast<DeviceContext*>(o)->dcKind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    default:
      return 0;
  }
}

int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
  GdiObject* o = lookupGdiObject(object);
  // A negative size or a non-GDI handle gives 0.
  if (o == nullptr || size < 0) return 0;
  auto copyOut = [&](const void* data, int bytes) {
    // A null buffer returns the full size needed. Otherwise the bytes copied are min(size, bytes),
    // and the call returns that count.
    if (buffer == nullptr) return bytes;
    int n = std::min(size, bytes);
    std::memcpy(buffer, data, static_cast<size_t>(n));
    return n;
  };
  switch (o->kind()) {
    case ObjectKind::Pen: {
      auto* p = static_cast<PenObject*>(o);
      LOGPEN lp{p->style & PS_STYLE_MASK, POINT{p->width, 0}, p->color};
      return copyOut(&lp, sizeof lp);
    }
    case ObjectKind::Brush: {
      auto* b = static_cast<BrushObject*>(o);
      LOGBRUSH lb{b->style, b->color, b->hatch};
      return copyOut(&lb, sizeof lb);
    }
    case ObjectKind::Font:
      return copyOut(&static_cast<FontObject*>(o)->logFont, sizeof(LOGFONTA));
    case ObjectKind::Palette: {
      // Palettes report only their entry count, as a WORD.
      WORD count = static_cast<WORD>(static_cast<PaletteObject*>(o)->entries.size());
      return copyOut(&count, sizeof count);
    }
    case ObjectKind::Bitmap: {
      auto* b = static_cast<BitmapObject*>(o);
      const Surface& s = b->surface;
      DIBSECTION ds = {};
      ds.dsBm.bmType = 0;
      ds.dsBm.bmWidth = s.width;
      ds.dsBm.bmHeight = s.height;
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = static_cast<WORD>(s.bitsPerPixel);
      // A DIB section receives the whole DIBSECTION only when the buffer can hold it. A smaller
      // buffer gets just the leading BITMAP, with rows DWORD-aligned through dibStride.
      if (b->dibSection) {
        ds.dsBm.bmWidthBytes = dibStride(s.width, s.bitsPerPixel);
        ds.dsBm.bmBits = s.memory;
        ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
        ds.dsBmih.biWidth = s.width;
        ds.dsBmih.biHeight = b->bottomUp ? s.height : -s.height;
        ds.dsBmih.biPlanes = 1;
        ds.dsBmih.biBitCount = static_cast<WORD>(s.bitsPerPixel);
        // BI_BITFIELDS is reported only for the 5-6-5 layout; every other depth reports BI_RGB.
        ds.dsBmih.biCompression = s.bitsPerPixel == 16 && s.greenMask == 0x07E0 ? BI_BITFIELDS : BI_RGB;
        ds.dsBmih.biSizeImage = static_cast<DWORD>(ds.dsBm.bmWidthBytes * s.height);
        ds.dsBmih.biClrUsed = static_cast<DWORD>(s.bitsPerPixel <= 8 ? s.colorCount : 0);
        ds.dsBitfields[0] = s.redMask;
        ds.dsBitfields[1] = s.greenMask;
        ds.dsBitfields[2] = s.blueMask;
        if (size >= static_cast<int>(sizeof(DIBSECTION))) return copyOut(&ds, sizeof ds);
      } else {
        // Device-dependent bitmaps have WORD-aligned rows and hide their bits.
        ds.dsBm.bmWidthBytes = ((s.width * s.bitsPerPixel + 15) / 16) * 2;
      }
      return copyOut(&ds.dsBm, sizeof(BITMAP));
    }
    default:
      return 0;
  }
}

BOOL WINAPI GdiFlush(void) { return TRUE; }

// Succeeds for any GDI object handle and changes nothing.
BOOL WINAPI UnrealizeObject(HGDIOBJ object) { return lookupGdiObject(object) != nullptr; }

// ---- Pens ----

HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
  // Style types above PS_ALTERNATE are refused. The full style word is stored, and GetObjectA
  // masks it with PS_STYLE_MASK.
  int kind = style & PS_STYLE_MASK;
  if (kind > PS_ALTERNATE) return nullptr;
  auto* p = new (std::nothrow) PenObject;
  if (p == nullptr) return nullptr;
  p->style = static_cast<UINT>(style);
  // A negative width becomes 0. For example, CreatePen(PS_DOT, 5, c) gives width 1, while
  // CreatePen(PS_SOLID, 5, c) keeps 5.
  p->width = width < 0 ? 0 : width;
  // Styled pens are one pixel wide whatever width was asked for.
  if (kind >= PS_DASH && kind <= PS_DASHDOTDOT && p->width > 1) p->width = 1;
  p->color = color;
  return makeHandle<HPEN>(insertObject(p));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* pen) {
  if (pen == nullptr) return nullptr;
  // Only the x member of lopnWidth is used as the width.
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HPEN WINAPI ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                         const DWORD* styles) {
  if (brush == nullptr) return nullptr;
  (void)styleCount;
  (void)styles;
  // Only the brush's colour is used. Its style and hatch, and any custom dash lengths, are
  // ignored.
  return CreatePen(static_cast<int>(style), static_cast<int>(width), brush->lbColor);
}

// ---- Brushes ----

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  auto* b = new (std::nothrow) BrushObject;
  if (b == nullptr) return nullptr;
  b->style = BS_SOLID;
  b->color = color;
  return makeHandle<HBRUSH>(insertObject(b));
}

HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF color) {
  // Out-of-range hatch styles are refused here, before any object is made.
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto* b = new (std::nothrow) BrushObject;
  if (b == nullptr) return nullptr;
  b->style = BS_HATCHED;
  b->color = color;
  b->hatch = static_cast<ULONG_PTR>(hatch);
  return makeHandle<HBRUSH>(insertObject(b));
}

HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap) {
  auto* bm = lookup<BitmapObject>(bitmap);
  if (bm == nullptr) return nullptr;
  auto* b = new (std::nothrow) BrushObject;
  if (b == nullptr) return nullptr;
  const Surface& src = bm->surface;
  // Only the top-left 8x8 pixels count for brushes on the classic systems;
  // larger bitmaps are kept whole as later systems do.
  if (!allocateSurface(b->pattern, src.width, src.height, src.bitsPerPixel)) {
    delete b;
    return nullptr;
  }
  Surface& dst = b->pattern;
  dst.monochromeDevice = src.monochromeDevice;
  dst.colorCount = src.colorCount;
  std::memcpy(dst.colors, src.colors, sizeof dst.colors);
  dst.redMask = src.redMask;
  dst.greenMask = src.greenMask;
  dst.blueMask = src.blueMask;
  for (int32_t y = 0; y < src.height; ++y)
    std::memcpy(dst.row(y), src.row(y), static_cast<size_t>(dibStride(src.width, src.bitsPerPixel)));
  b->style = BS_PATTERN;
  // The bitmap handle is kept only as the value returned in GetObjectA's lbHatch.
  b->hatch = reinterpret_cast<ULONG_PTR>(bitmap);
  return makeHandle<HBRUSH>(insertObject(b));
}

HBRUSH WINAPI CreateDIBPatternBrushPt(const void* packedDib, UINT usage) {
  if (packedDib == nullptr) return nullptr;
  auto* info = static_cast<const BITMAPINFO*>(packedDib);
  DibLayout layout;
  // The header is parsed and checked before any size or count in it is used.
  if (!parseDibHeader(info, usage, layout)) return nullptr;
  auto* b = new (std::nothrow) BrushObject;
  if (b == nullptr) return nullptr;
  // The pixels begin right after the header, masks and colour table. A null palette resolves
  // DIB_PAL_COLORS tables against the default palette.
  const uint8_t* bits = static_cast<const uint8_t*>(packedDib) + layout.headerBytes;
  if (!surfaceFromDib(layout, info, bits, layout.imageBytes, nullptr, b->pattern)) {
    delete b;
    return nullptr;
  }
  b->style = BS_DIBPATTERNPT;
  return makeHandle<HBRUSH>(insertObject(b));
}

HBRUSH WINAPI CreateDIBPatternBrush(HGLOBAL packedDib, UINT usage) {
  // Memory handles of the stand-in are plain pointers to their block.
  return CreateDIBPatternBrushPt(packedDib, usage);
}

// For the DIB styles, lbHatch carries the packed DIB's address and the low word of lbColor carries
// the colour usage. For the bitmap styles, lbHatch carries the bitmap handle.
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush) {
  if (brush == nullptr) return nullptr;
  switch (brush->lbStyle) {
    case BS_SOLID:
      return CreateSolidBrush(brush->lbColor);
    case BS_NULL: {
      auto* b = new (std::nothrow) BrushObject;
      if (b == nullptr) return nullptr;
      // A BS_NULL brush made here is a new, non-stock object, unlike the stock NULL_BRUSH.
      b->style = BS_NULL;
      return makeHandle<HBRUSH>(insertObject(b));
    }
    case BS_HATCHED:
      return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN:
    case BS_PATTERN8X8:
      return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    case BS_DIBPATTERNPT:
    case BS_DIBPATTERN:
    case BS_DIBPATTERN8X8:
      return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(brush->lbHatch),
                                     brush->lbColor & 0xFFFF);
    default:
      return nullptr;
  }
}

// ---- Palettes ----

HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette) {
  // Only version 0x300 is accepted, with 1 to 1024 entries; the entries are copied.
  if (palette == nullptr || palette->palVersion != 0x300 || palette->palNumEntries == 0 ||
      palette->palNumEntries > 1024)
    return nullptr;
  auto* p = new (std::nothrow) PaletteObject;
  if (p == nullptr) return nullptr;
  p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return makeHandle<HPALETTE>(insertObject(p));
}

UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries) {
  auto* p = lookup<PaletteObject>(palette);
  if (p == nullptr) return 0;
  UINT size = static_cast<UINT>(p->entries.size());
  // A null buffer returns the palette's entry count.
  if (entries == nullptr) return size;
  if (start >= size) return 0;
  // The count is clipped at the palette's end. For example, in a 20-entry palette, start 16 with
  // count 10 copies and returns 4.
  UINT n = std::min(count, size - start);
  std::copy_n(p->entries.begin() + start, n, entries);
  return n;
}

UINT WINAPI SetPaletteEntries(HPALETTE palette, UINT start, UINT count,
                              const PALETTEENTRY* entries) {
  auto* p = lookup<PaletteObject>(palette);
  // Stock palettes cannot be changed. Clipping works as in GetPaletteEntries.
  if (p == nullptr || entries == nullptr || p->stock) return 0;
  UINT size = static_cast<UINT>(p->entries.size());
  if (start >= size) return 0;
  UINT n = std::min(count, size - start);
  std::copy_n(entries, n, p->entries.begin() + start);
  return n;
}

BOOL WINAPI AnimatePalette(HPALETTE palette, UINT start, UINT count,
                           const PALETTEENTRY* entries) {
  auto* p = lookup<PaletteObject>(palette);
  if (p == nullptr || entries == nullptr) return FALSE;
  UINT size = static_cast<UINT>(p->entries.size());
  for (UINT i = 0; i < count && start + i < size; ++i)
    if (p->entries[start + i].peFlags & PC_RESERVED) p->entries[start + i] = entries[i];
  return TRUE;
}

BOOL WINAPI ResizePalette(HPALETTE palette, UINT count) {
  auto* p = lookup<PaletteObject>(palette);
  if (p == nullptr || p->stock || count == 0 || count > 1024) return FALSE;
  // Entries added by growing start zeroed; shrinking drops the tail.
  p->entries.resize(count, PALETTEENTRY{0, 0, 0, 0});
  return TRUE;
}

UINT WINAPI GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
  auto* p = lookup<PaletteObject>(palette);
  if (p == nullptr || p->entries.empty()) return CLR_INVALID;
  UINT best = 0;
  int bestDistance = 1 << 30;
  for (size_t i = 0; i < p->entries.size(); ++i) {
    int dr = p->entries[i].peRed - GetRValue(color), dg = p->entries[i].peGreen - GetGValue(color),
        db = p->entries[i].peBlue - GetBValue(color);
    // Squared RGB distance is used, and the strict comparison keeps the first of any tied entries.
    // The maximum distance, 3*255^2, is below 2^30, so entry 0 always sets the first best. For
    // example, RGB(250,250,250) against the default palette picks entry 19 (distance 75) over
    // entry 10 (distance 126).
    int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<UINT>(i);
    }
  }
  return best;
}

}  // extern "C"
