/*
 * The GDI objects behind the handles (pens, brushes, fonts, bitmaps,
 * regions, palettes, device contexts) and the device-context state they are
 * selected into. Objects live in the kernel's object table; a selected
 * object counts its selections and cannot be deleted while any remain.
 */
#ifndef TBXWIN_GDI_GDI_OBJECTS_H
#define TBXWIN_GDI_GDI_OBJECTS_H

#include <cstdint>
#include <vector>

#include "gdi/raster/raster.h"
#include "gdi/raster/region.h"
#include "gdi/raster/surface.h"
#include "kernel/object_table.h"
#include "wingdi.h"

namespace win::gdi {

class GdiObject : public Object {
 public:
  explicit GdiObject(ObjectKind kind) : Object(kind) {}
  bool stock = false;
  int selections = 0;  // DCs (and saved DC states) holding this object
};

struct PenObject : GdiObject {
  static constexpr ObjectKind kKind = ObjectKind::Pen;
  PenObject() : GdiObject(kKind) {}
  UINT style = PS_SOLID;  // full style word (type, caps, joins)
  int32_t width = 1;
  COLORREF color = 0;
};

struct BrushObject : GdiObject {
  static constexpr ObjectKind kKind = ObjectKind::Brush;
  BrushObject() : GdiObject(kKind) {}
  ~BrushObject() override { releaseSurface(pattern); }
  UINT style = BS_SOLID;
  COLORREF color = 0;
  ULONG_PTR hatch = 0;
  // BS_PATTERN / BS_DIBPATTERN: a private copy of the pattern's pixels.
  Surface pattern;
};

struct FontObject : GdiObject {
  static constexpr ObjectKind kKind = ObjectKind::Font;
  FontObject() : GdiObject(kKind) {}
  ~FontObject() override;  // defined by the text engine, which owns engineData
  LOGFONTA logFont = {};
  void* engineData = nullptr;  // owned by the text engine
};

struct BitmapObject : GdiObject {
  static constexpr ObjectKind kKind = ObjectKind::Bitmap;
  BitmapObject() : GdiObject(kKind) {}
  ~BitmapObject() override { releaseSurface(surface); }
  Surface surface;
  bool dibSection = false;
  bool bottomUp = true;  // DIB sections only
  HDC selectedInto = nullptr;
};

struct RegionObject : GdiObject {
  static constexpr ObjectKind kKind = ObjectKind::Region;
  RegionObject() : GdiObject(kKind) {}
  Region region;
};

struct PaletteObject : GdiObject {
  static constexpr ObjectKind kKind = ObjectKind::Palette;
  PaletteObject() : GdiObject(kKind) {}
  std::vector<PALETTEENTRY> entries;
};

enum class DcKind : uint8_t { Screen, Memory, Information, Window };

struct DcState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HPALETTE palette = nullptr;
  bool paletteBackground = false;  // SelectPalette's background flag
  HBITMAP bitmap = nullptr;
  int rop2 = R2_COPYPEN;
  int bkMode = OPAQUE;
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  POINT brushOrigin = {0, 0};
  POINT position = {0, 0};
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  int mapMode = MM_TEXT;
  POINT windowOrigin = {0, 0};
  POINT viewportOrigin = {0, 0};
  int charExtra = 0;
  int breakExtra = 0;  // SetTextJustification
  int breakCount = 0;
  bool hasClip = false;
  Region clip;  // device coordinates
};

struct DeviceContext : Object {
  static constexpr ObjectKind kKind = ObjectKind::DeviceContext;
  DeviceContext() : Object(kKind) {}
  DcKind dcKind = DcKind::Memory;
  bool fromGetDC = false;
  const Surface* surface = nullptr;
  // Where device (0,0) lies on the surface, and the part of the surface the
  // DC may touch (surface coordinates). A window DC will be a view onto the
  // screen surface with its client origin and visible region here.
  POINT origin = {0, 0};
  Region visible;
  DcState state;
  std::vector<DcState> saved;
  uint32_t stateCalls = 0;
  // visible ∩ clip, in surface coordinates; rebuilt when stale.
  Region effectiveClip;
  bool clipStale = true;
  void* textData = nullptr;  // owned by the text engine
};

// ---- Shared helpers --------------------------------------------------------

DeviceContext* lookupDc(HDC dc);
const Surface& screenSurface();
GdiObject* lookupGdiObject(HGDIOBJ object);
// Stock objects are made on first use.
HGDIOBJ stockObject(int index);

// Marks and unmarks an object as selected (no-op for null handles).
void retainSelection(HGDIOBJ object);
void releaseSelection(HGDIOBJ object);

// The clip every drawing call of `dc` ends in (surface coordinates); asking
// for it notes its extent as the screen's damage when `dc` draws there.
const Region& drawingClip(DeviceContext& dc);
// The same clip for calls that only ask about it.
const Region& currentClip(DeviceContext& dc);
void invalidateClip(DeviceContext& dc);
// Logical to surface coordinates.
inline int32_t toSurfaceX(const DeviceContext& dc, int32_t x) {
  return x - dc.state.windowOrigin.x + dc.state.viewportOrigin.x + dc.origin.x;
}
inline int32_t toSurfaceY(const DeviceContext& dc, int32_t y) {
  return y - dc.state.windowOrigin.y + dc.state.viewportOrigin.y + dc.origin.y;
}

// A brush realised for the DC's surface (tile storage lives in `storage`).
struct RealizedPattern {
  Pattern pattern;
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> mask;
  bool null = false;  // BS_NULL: draws nothing
};
void realizeBrush(DeviceContext& dc, HBRUSH brush, RealizedPattern& out);
void realizeSolid(DeviceContext& dc, COLORREF color, RealizedPattern& out);

// Paints a region (surface coordinates) clipped to the DC with a pattern.
void paintSurfaceRegion(DeviceContext& dc, const Region& shape, const Pattern& pattern,
                        uint8_t rop);
void paintSurfaceBox(DeviceContext& dc, const Box& box, const Pattern& pattern, uint8_t rop);

// Pixel values of a source pixel converted for a destination, by Windows'
// rules for monochrome ends.
struct ColorConversion {
  const Surface* source = nullptr;
  const Surface* dest = nullptr;
  bool identity = false;
  uint32_t lut[256] = {};  // indexed sources
  bool hasLut = false;
  // colour to monochrome: the source pixel equal to the background colour
  bool toMonochrome = false;
  uint32_t backgroundPixel = 0;
  // last direct conversion, for indexed destinations
  uint32_t cachedIn = 0xFFFFFFFFu, cachedOut = 0;
};
void prepareConversion(ColorConversion& c, const Surface& source, const Surface& dest,
                       COLORREF textColor, COLORREF bkColor);
void convertRow(ColorConversion& c, const uint32_t* in, uint32_t* out, int32_t count);

}  // namespace win::gdi

#endif
