/*
 * Pixel maps and pixel patterns: NewPixMap and its companions, GetPixPat
 * from 'ppat' resources (every offset in the resource checked against its
 * size before use), MakeRGBPat, and the library's calls that bind a pixel
 * map to a platform bitmap.
 *
 * 'ppat' resource (host order once loaded):
 *   offset  size  field
 *   0       2     patType
 *   2       4     offset of the pixel map (50 bytes)
 *   6       4     offset of the pattern data (up to the next of the
 *                 pixel map, the colour table or the end)
 *   10      4     patXData (ignored)
 *   14      2     patXValid
 *   16      4     patXMap (ignored)
 *   20      8     pat1Data
 * The pixel map's pmTable field holds the offset of the colour table
 * (8 bytes of header, then ctSize + 1 entries of 8 bytes).
 */
#include <cstring>
#include <initializer_list>

#include "MacErrors.h"
#include "Resources.h"
#include "color/colour_state.h"
#include "color/offscreen.h"
#include "color/resource_fields.h"
#include "quickdraw/memory_glue.h"
#include "quickdraw/port_extension.h"
#include "session/session.h"

namespace tbx {
namespace {

constexpr uint16_t kNewPixMapFlags = 16;
constexpr int kMaxRowBytes = 0x3FFE;
constexpr uint8_t kGrayPattern[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
constexpr size_t kPpatHeaderBytes = 28;

// Uses the port extension's device depth when one is set and nonzero, otherwise asks the screen DC
// for its bits per pixel, and falls back to 32 when no screen DC can be had.
int currentDepth() {
  if (PortExtension* ext = currentExtension())
    if (ext->deviceDepth != 0) return ext->deviceDepth;
  HDC screen = GetDC(nullptr);
  int depth = screen != nullptr ? GetDeviceCaps(screen, BITSPIXEL) : 32;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return depth;
}

// Resizes dst to src's size and then moves the bytes, so dst ends up exactly as long as src; an
// empty src leaves an empty dst. It returns false on a null handle or a failed resize, and dst is
// then left as it was.
bool copyHandleContents(Handle src, Handle dst) {
  if (src == nullptr || dst == nullptr) return false;
  Size size = qdHandleSize(src);
  if (!qdSetHandleSize(dst, size)) return false;
  if (size > 0) std::memmove(*dst, *src, size);
  return true;
}

// Scans every port extension's own patterns; DisposePixPat refuses to free any pattern found here.
bool isPortOwnPattern(PixPatHandle pp) {
  for (PortExtension* ext : qdState().extensions)
    if (ext != nullptr)
      for (PixPatHandle own : ext->ownPatterns)
        if (own == pp) return true;
  return false;
}

}  // namespace
}  // namespace tbx

using namespace tbx;

extern "C" {

// Sizes the map to the stored screen bounds, or to the device's resolution (1024 by 768 with no
// DC) when those bounds are empty.
TBXAPI PixMapHandle NewPixMap(void) {
  const Rect& screen = qdState().screenBounds;
  int width = screen.right - screen.left, height = screen.bottom - screen.top;
  if (width <= 0 || height <= 0) {
    HDC dc = GetDC(nullptr);
    width = dc != nullptr ? GetDeviceCaps(dc, HORZRES) : 1024;
    height = dc != nullptr ? GetDeviceCaps(dc, VERTRES) : 768;
    if (dc != nullptr) ReleaseDC(nullptr, dc);
  }
  int depth = currentDepth();
  // Rounds the bit length up to whole bytes, then up to an even count. For example, depth 8 and
  // width 1025 give (8200+7)/8 = 1025, then 1026; depth 32 and width 1024 give 4096.
  int32_t rowBytes = ((depth * width + 7) / 8 + 1) & ~1;
  // 0x3FFE is the largest even 14-bit length. At depth 32, widths of 4096 or more give 16384 and
  // fail here.
  if (rowBytes > kMaxRowBytes) {
    // The field holds 14 bits of row length; a wider row would wrap.
    qdState().qdError = pixMapTooDeepErr;
    return nullptr;
  }
  auto pm = reinterpret_cast<PixMapHandle>(qdNewHandle(sizeof(PixMap)));
  if (pm == nullptr) {
    qdState().qdError = memFullErr;
    return nullptr;
  }
  // A 16-byte colour-table handle; the pixel map owns it and DisposePixMap frees it.
  auto table = reinterpret_cast<CTabHandle>(qdNewHandle(16));
  if (table == nullptr) {
    qdDisposeHandle(reinterpret_cast<Handle>(pm));
    qdState().qdError = memFullErr;
    return nullptr;
  }
  PixMap& m = **pm;
  m.baseAddr = reinterpret_cast<Ptr>(static_cast<uintptr_t>(0x7FFF));
  // The top bit is set over the row length; TBX_GetPixMapSize masks with 0x3FFF to get the length
  // back.
  m.rowBytes = static_cast<short>(rowBytes | 0x8000);
  m.bounds = Rect{0, 0, static_cast<short>(height), static_cast<short>(width)};
  m.pmVersion = static_cast<short>(0xC000);
  // Resolution is Fixed, so integer dots per inch shift into the high 16 bits; 72 stands in when
  // the state has none.
  m.hRes = static_cast<Fixed>(qdState().logPixelsX > 0 ? qdState().logPixelsX : 72) << 16;
  m.vRes = static_cast<Fixed>(qdState().logPixelsY > 0 ? qdState().logPixelsY : 72) << 16;
  m.pixelType = 0;
  m.pixelSize = static_cast<short>(depth);
  m.cmpCount = 1;
  m.cmpSize = static_cast<short>(depth);
  // Deeper maps are direct: 32-bit maps get four 8-bit components, 16-bit maps three 5-bit ones,
  // and any other depth above 8 three 8-bit ones.
  if (depth > 8) {
    m.pixelType = RGBDirect;
    m.cmpCount = depth == 32 ? 4 : 3;
    m.cmpSize = depth == 16 ? 5 : 8;
  }
  m.pmTable = table;
  m.pmLibFlags = kNewPixMapFlags;
  qdState().qdError = noErr;
  return pm;
}

TBXAPI void DisposePixMap(PixMapHandle pm) {
  if (pm == nullptr || *pm == nullptr) return;
  PixMap& m = **pm;
  if (m.pmTable != nullptr) DisposeCTable(m.pmTable);
  releaseOwnedPixels(m);
  // The DIB description folding attached belongs to the pixel map.
  if (m.pmDIB != nullptr) DisposeHandle(m.pmDIB);
  m.pmDIB = nullptr;
  HDC memDC = handleFrom<HDC>(m.pmMemDC);
  HBITMAP bitmap = handleFrom<HBITMAP>(m.pmBitmap);
  GDHandle main = colourReady() ? colourState().mainDevice : nullptr;
  HDC mainDC = main != nullptr ? handleFrom<HDC>((**main).gdReserved) : nullptr;
  // The shared memory DC, the current DC and the main device's DC are used elsewhere, so only a DC
  // other than these is deleted with the map.
  bool ownsDC = memDC != nullptr && memDC != qdState().sharedMemoryDC && memDC != qdState().currentDC &&
                memDC != mainDC;
  // The previous bitmap is selected back first, because GDI will not delete a bitmap still
  // selected into a DC.
  if (memDC != nullptr && bitmap != nullptr && m.pmPrevBitmap != 0)
    SelectObject(memDC, handleFrom<HGDIOBJ>(m.pmPrevBitmap));
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (ownsDC) DeleteDC(memDC);
  qdDisposeHandle(reinterpret_cast<Handle>(pm));
}

// dst's table handle is read before the fields are overwritten. Only the description fields are
// copied, and baseAddr is copied as a pointer, so both maps then point to the same pixels.
TBXAPI void CopyPixMap(PixMapHandle srcPM, PixMapHandle dstPM) {
  if (srcPM == nullptr || dstPM == nullptr || *srcPM == nullptr || *dstPM == nullptr || srcPM == dstPM) return;
  CTabHandle dstTable = (**dstPM).pmTable;
  PixMap& d = **dstPM;
  const PixMap& s = **srcPM;
  d.baseAddr = s.baseAddr;
  d.rowBytes = s.rowBytes;
  d.bounds = s.bounds;
  d.pmVersion = s.pmVersion;
  d.packType = s.packType;
  d.packSize = s.packSize;
  d.hRes = s.hRes;
  d.vRes = s.vRes;
  d.pixelType = s.pixelType;
  d.pixelSize = s.pixelSize;
  d.cmpCount = s.cmpCount;
  d.cmpSize = s.cmpSize;
  d.planeBytes = s.planeBytes;
  d.pmReserved = s.pmReserved;
  CTabHandle srcTable = s.pmTable;
  // With no source table, dst keeps its own table unchanged.
  if (srcTable == nullptr) return;
  if (dstTable == nullptr) {
    (**dstPM).pmTable = copyTable(srcTable);
    return;
  }
  copyHandleContents(reinterpret_cast<Handle>(srcTable), reinterpret_cast<Handle>(dstTable));
}

TBXAPI PixPatHandle NewPixPat(void) {
  auto pp = reinterpret_cast<PixPatHandle>(qdNewHandle(sizeof(PixPat)));
  if (pp == nullptr) return nullptr;
  PixMapHandle map = NewPixMap();
  Handle data = qdNewHandle(16), xData = qdNewHandle(16), xMap = qdNewHandle(16);
  // A failure in any of the four allocations frees whichever ones succeeded, together with the
  // pattern handle.
  if (map == nullptr || data == nullptr || xData == nullptr || xMap == nullptr) {
    DisposePixMap(map);
    for (Handle h : {data, xData, xMap})
      if (h != nullptr) qdDisposeHandle(h);
    qdDisposeHandle(reinterpret_cast<Handle>(pp));
    qdState().qdError = memFullErr;
    return nullptr;
  }
  PixPat& p = **pp;
  p.patType = oldPat;
  p.patMap = map;
  p.patData = data;
  p.patXData = xData;
  p.patXMap = xMap;
  p.patXValid = -1;
  std::memcpy(p.pat1Data.pat, kGrayPattern, 8);
  p.patBrush = 0;
  RGBColor fore{0, 0, 0};
  // The pattern colour is the port's foreground colour, or black when there is no current port.
  if (currentPort() != nullptr) GetForeColor(&fore);
  (**pp).patRGB = fore;
  return pp;
}

TBXAPI PixPatHandle GetPixPat(short patID) {
  Handle res = GetResource('ppat', patID);
  if (res == nullptr || *res == nullptr) return nullptr;
  Size size = qdHandleSize(res);
  PixPatHandle pp = nullptr;
  // A one-pass loop: each failed check breaks to the single ReleaseResource below.
  do {
    if (size < static_cast<Size>(kPpatHeaderBytes)) break;
    const auto* b = reinterpret_cast<const uint8_t*>(*res);
    uint32_t mapOffset = fieldAt<uint32_t>(b, 2), dataOffset = fieldAt<uint32_t>(b, 6);
    // The pixel map may not start inside the 28-byte header, nor later than the size minus the
    // pixel map's published length.
    if (mapOffset < kPpatHeaderBytes || mapOffset > static_cast<uint64_t>(size) - kPublishedPixMapBytes) break;
    if (dataOffset < kPpatHeaderBytes || dataOffset > static_cast<uint64_t>(size)) break;
    // Offset 42 within the pixel map is pmTable, which holds the colour table's offset.
    uint32_t tableOffset = fieldAt<uint32_t>(b, mapOffset + 42);
    uint64_t dataEnd = static_cast<uint64_t>(size);
    // The data runs to whichever of the map or table offsets comes next after it, else to the end.
    // For example, data at 28, map at 60, table at 110 and size 200 give 32 bytes of data.
    for (uint64_t next : {static_cast<uint64_t>(mapOffset), static_cast<uint64_t>(tableOffset)})
      if (next > dataOffset && next < dataEnd) dataEnd = next;
    bool hasTable = tableOffset != 0;
    uint64_t tableBytes = hasTable ? colourTableBytesAt(b, static_cast<uint64_t>(size), tableOffset) : 0;
    // A nonzero table offset whose length comes back as 0 from colourTableBytesAt rejects the
    // whole resource.
    if (hasTable && tableBytes == 0) break;
    pp = NewPixPat();
    if (pp == nullptr) break;
    b = reinterpret_cast<const uint8_t*>(*res);  // NewPixPat may have moved memory
    (**pp).patType = fieldAt<short>(b, 0);
    (**pp).patXValid = fieldAt<short>(b, 14);
    std::memcpy((**pp).pat1Data.pat, b + 20, 8);
    PixMapHandle map = (**pp).patMap;
    pixMapFieldsAt(b + mapOffset, **map);
    bool ok = true;
    if (hasTable)
      ok = setHandleBytes(reinterpret_cast<Handle>((**map).pmTable), b + tableOffset, tableBytes);
    // setHandleBytes on the table may also move memory, so the resource pointer is fetched again.
    b = reinterpret_cast<const uint8_t*>(*res);
    ok = ok && setHandleBytes((**pp).patData, b + dataOffset, static_cast<Size>(dataEnd - dataOffset));
    // A failed copy disposes the half-built pattern, and the caller gets null.
    if (!ok) {
      DisposePixPat(pp);
      pp = nullptr;
    }
  } while (false);
  ReleaseResource(res);
  return pp;
}

TBXAPI void CopyPixPat(PixPatHandle srcPP, PixPatHandle dstPP) {
  if (srcPP == nullptr || dstPP == nullptr || srcPP == dstPP || *srcPP == nullptr || *dstPP == nullptr) return;
  (**dstPP).patType = (**srcPP).patType;
  (**dstPP).patXValid = (**srcPP).patXValid;
  (**dstPP).pat1Data = (**srcPP).pat1Data;
  (**dstPP).patRGB = (**srcPP).patRGB;
  CopyPixMap((**srcPP).patMap, (**dstPP).patMap);
  copyHandleContents((**srcPP).patData, (**dstPP).patData);
  copyHandleContents((**srcPP).patXData, (**dstPP).patXData);
  copyHandleContents((**srcPP).patXMap, (**dstPP).patXMap);
  // Any brush built for the old contents is deleted and cleared, so none stays attached to the
  // copied pattern.
  if ((**dstPP).patBrush != 0) {
    DeleteObject(handleFrom<HGDIOBJ>((**dstPP).patBrush));
    (**dstPP).patBrush = 0;
  }
}

TBXAPI void DisposePixPat(PixPatHandle pp) {
  // A null pattern, or one a port owns, is left alone.
  if (pp == nullptr || *pp == nullptr || isPortOwnPattern(pp)) return;
  // Only the current colour port is checked; its pen, background and fill references to this
  // pattern are cleared so they do not point at freed memory.
  if (GrafPtr port = currentPort(); port != nullptr && isColourPort(port)) {
    CGrafPtr cport = asColour(port);
    if (cport->pnPixPat == pp) cport->pnPixPat = nullptr;
    if (cport->bkPixPat == pp) cport->bkPixPat = nullptr;
    if (cport->fillPixPat == pp) cport->fillPixPat = nullptr;
  }
  if ((**pp).patBrush != 0) DeleteObject(handleFrom<HGDIOBJ>((**pp).patBrush));
  for (Handle h : {(**pp).patData, (**pp).patXData, (**pp).patXMap})
    if (h != nullptr) qdDisposeHandle(h);
  DisposePixMap((**pp).patMap);
  qdDisposeHandle(reinterpret_cast<Handle>(pp));
}

TBXAPI void MakeRGBPat(PixPatHandle pp, const RGBColor* myColor) {
  if (pp == nullptr || *pp == nullptr || myColor == nullptr) return;
  (**pp).patType = ditherPat;
  // A dither pattern has all pattern bits set; its colour comes from patRGB.
  std::memset((**pp).pat1Data.pat, 0xFF, 8);
  (**pp).patRGB = *myColor;
  if ((**pp).patBrush != 0) {
    // A port may hold the brush selected: give it the stock brush first.
    HGDIOBJ brush = handleFrom<HGDIOBJ>((**pp).patBrush);
    // Each port extension whose cached brush is this one has the black stock brush selected into
    // its DC and recorded in its cache before the brush is deleted.
    for (PortExtension* ext : qdState().extensions) {
      if (ext == nullptr || ext->dcCache.brush != brush) continue;
      if (ext->dc != nullptr) SelectObject(ext->dc, GetStockObject(BLACK_BRUSH));
      ext->dcCache.brush = GetStockObject(BLACK_BRUSH);
    }
    DeleteObject(brush);
    (**pp).patBrush = 0;
  }
}

TBXAPI SInt32 TBX_GetPixMapSize(PixMapHandle pm) {
  if (pm == nullptr || *pm == nullptr) return 0;
  const PixMap& m = **pm;
  if (m.bounds.bottom <= m.bounds.top) return 0;
  // Rows times the 14-bit row length. For example, 768 rows with rowBytes 0x9000 mask to 4096 and
  // give 3145728. Empty or inverted bounds give 0.
  return static_cast<SInt32>(m.bounds.bottom - m.bounds.top) * (m.rowBytes & 0x3FFF);
}

// Binds the bitmap to the shared memory DC, which DisposePixMap never deletes.
TBXAPI void TBX_SetPixBM(PixMapHandle pm, HBITMAP bitmap) {
  if (pm == nullptr || *pm == nullptr) return;
  (**pm).pmBitmap = handleBits(bitmap);
  (**pm).pmMemDC = handleBits(qdState().sharedMemoryDC);
}

TBXAPI HBITMAP TBX_GetPixBM(PixMapHandle pm, HDC* hdc) {
  if (pm == nullptr || *pm == nullptr) {
    // The DC output is cleared too, so the caller never reads a stale value.
    if (hdc != nullptr) *hdc = nullptr;
    return nullptr;
  }
  if (hdc != nullptr) *hdc = handleFrom<HDC>((**pm).pmMemDC);
  return handleFrom<HBITMAP>((**pm).pmBitmap);
}

}  // extern "C"
