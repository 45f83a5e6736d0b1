/*
 * Bitmaps: device-dependent bitmaps (monochrome or the screen's 32-bit
 * format), DIB sections whose bits the application reaches directly, and
 * the DIB transfers GetDIBits, SetDIBits, SetDIBitsToDevice, StretchDIBits.
 */
#include "gdi/dib.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "gdi/blit.h"
#include "pod_array.h"
#include "winbase.h"

namespace win::gdi {

// Checks a BITMAPINFO and records in `out` how its pixels are laid out: size, row order, depth,
// masks, colour-table length, and byte counts for the header and the image. It returns false for
// any usage, size, depth or compression this code does not draw. `out` may be partly filled when
// it fails after the reset below.
bool parseDibHeader(const BITMAPINFO* info, UINT usage, DibLayout& out) {
  if (info == nullptr || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // biSize is capped so that the colour-table offset derived from it stays small.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 4096) return false;
  // A negative biHeight marks a top-down DIB. Width must be positive, height nonzero, and both lie
  // within kMaxDibDimension.
  if (h.biWidth <= 0 || h.biWidth > kMaxDibDimension || h.biHeight == 0 ||
      h.biHeight < -kMaxDibDimension || h.biHeight > kMaxDibDimension || h.biPlanes != 1)
    return false;
  switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return false;
  }
  // Reset first so that the masks and colorCount stay zero for formats that set neither.
  out = DibLayout{};
  out.width = h.biWidth;
  // For example, biHeight -100 gives height 100 and bottomUp false, while biHeight 100 gives
  // height 100 and bottomUp true.
  out.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  out.bottomUp = h.biHeight > 0;
  out.bitCount = h.biBitCount;
  out.compression = h.biCompression;
  out.usage = usage;
  // `offset` counts the bytes from the start of `info` to the end of the masks and colour table,
  // and becomes headerBytes.
  size_t offset = h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    if (h.biBitCount != 16 && h.biBitCount != 32) return false;
    // The three masks are read right after the 40-byte base header. That is where a plain
    // BITMAPINFOHEADER keeps its mask block, and where larger headers keep their mask fields.
    const auto* masks = reinterpret_cast<const uint8_t*>(info) + sizeof(BITMAPINFOHEADER);
    uint32_t m[3];
    std::memcpy(m, masks, sizeof m);
    out.redMask = m[0];
    out.greenMask = m[1];
    out.blueMask = m[2];
    // Only a 40-byte header holds its masks outside the header proper, so only then do the 12 mask
    // bytes add to the offset.
    if (h.biSize == sizeof(BITMAPINFOHEADER)) offset += 12;
    // The only masks accepted are 5-5-5 and 5-6-5 at 16 bits and 8-8-8 at 32 bits, so later
    // conversions meet no other layout.
    bool ok = (h.biBitCount == 16 && ((m[0] == 0x7C00 && m[1] == 0x03E0 && m[2] == 0x001F) ||
                                      (m[0] == 0xF800 && m[1] == 0x07E0 && m[2] == 0x001F))) ||
              (h.biBitCount == 32 && m[0] == 0xFF0000 && m[1] == 0xFF00 && m[2] == 0xFF);
    if (!ok) return false;
  } else if (h.biCompression != BI_RGB) {
    return false;  // compressed DIBs are not drawn by the stand-in
  } else if (h.biBitCount == 16) {
    out.redMask = 0x7C00;
    out.greenMask = 0x03E0;
    out.blueMask = 0x001F;
  }
  // For indexed depths, biClrUsed 0 means a full table, and larger values are capped at
  // 2^bitCount. Each entry takes 2 bytes (a palette index) with DIB_PAL_COLORS and 4 bytes (an
  // RGBQUAD) otherwise. For example, an 8-bit DIB_RGB_COLORS header of 40 bytes with biClrUsed 0
  // gives 256 colours and headerBytes 40 + 1024 = 1064.
  if (h.biBitCount <= 8) {
    uint32_t maxColors = 1u << h.biBitCount;
    out.colorCount = static_cast<int>(h.biClrUsed == 0 ? maxColors : std::min(h.biClrUsed, maxColors));
    offset += static_cast<size_t>(out.colorCount) * (usage == DIB_PAL_COLORS ? 2 : 4);
  } else if (h.biClrUsed <= 4096) {
    offset += static_cast<size_t>(h.biClrUsed) * 4;  // an optimisation table, unused
  } else {
    return false;
  }
  out.headerBytes = offset;
  out.stride = dibStride(out.width, out.bitCount);
  out.imageBytes = static_cast<size_t>(out.stride) * static_cast<size_t>(out.height);
  return true;
}

// Fills the surface's colour table from the DIB. Depths above 8 bits get an empty table
// (colorCount 0), and `info` is then not read.
void dibColorTable(const DibLayout& layout, const BITMAPINFO* info, const PaletteObject* palette,
                   Surface& out) {
  out.colorCount = layout.colorCount;
  if (layout.bitCount > 8) {
    out.colorCount = 0;
    return;
  }
  // The table starts at biSize rather than headerBytes. For depths of 8 bits or less there are no
  // masks to skip, because BI_BITFIELDS requires 16 or 32 bits.
  const auto* table = reinterpret_cast<const uint8_t*>(info) + info->bmiHeader.biSize;
  for (int i = 0; i < layout.colorCount; ++i) {
    // A DIB_PAL_COLORS entry is a 16-bit index into the given palette. With no palette, or an
    // index past its last entry, the colour is black.
    if (layout.usage == DIB_PAL_COLORS) {
      uint16_t index;
      std::memcpy(&index, table + 2 * i, 2);
      PALETTEENTRY e{0, 0, 0, 0};
      if (palette != nullptr && index < palette->entries.size()) e = palette->entries[index];
      out.colors[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
    } else {
      std::memcpy(&out.colors[i], table + 4 * i, 4);
      // The reserved byte from the caller's table is not kept.
      out.colors[i].rgbReserved = 0;
    }
  }
}

namespace {

void setMasks(const DibLayout& layout, Surface& s) {
  s.redMask = layout.redMask;
  s.greenMask = layout.greenMask;
  s.blueMask = layout.blueMask;
}

// A surface that reads the application's DIB bits in place.
void viewDib(const DibLayout& layout, const BITMAPINFO* info, const void* bits,
             const PaletteObject* palette, Surface& view) {
  // Wraps the caller's bits without copying them. The view is only as long-lived as `bits`.
  view = Surface{};
  view.width = layout.width;
  view.height = layout.height;
  view.bitsPerPixel = layout.bitCount;
  // The const is cast away because GetDIBits writes its output through such a view. The other
  // callers only read from it.
  auto* base = static_cast<uint8_t*>(const_cast<void*>(bits));
  view.memory = base;
  // A bottom-up DIB stores its top row last, so row zero points at the last row in memory and the
  // stride is negated. For example, height 3 and stride 8 give rowZero = base + 16 and stride -8.
  if (layout.bottomUp) {
    view.rowZero = base + static_cast<size_t>(layout.height - 1) * layout.stride;
    view.stride = -layout.stride;
  } else {
    view.rowZero = base;
    view.stride = layout.stride;
  }
  setMasks(layout, view);
  dibColorTable(layout, info, palette, view);
}

// Returns the palette selected into the DC, or null when the handle names no DC.
const PaletteObject* dcPalette(HDC dc) {
  DeviceContext* d = lookupDc(dc);
  return d ? lookup<PaletteObject>(d->state.palette) : nullptr;
}

HBITMAP insertBitmap(BitmapObject* b) { return makeHandle<HBITMAP>(insertObject(b)); }

}  // namespace

// Copies a DIB into a newly allocated surface, row by row through a view, so a bottom-up DIB is
// stored with its top row first. The caller's buffer must hold at least imageBytes, or nothing is
// allocated.
bool surfaceFromDib(const DibLayout& layout, const BITMAPINFO* info, const void* bits,
                    size_t bitsBytes, const PaletteObject* palette, Surface& out) {
  if (bits == nullptr || bitsBytes < layout.imageBytes) return false;
  if (!allocateSurface(out, layout.width, layout.height, layout.bitCount)) return false;
  Surface view;
  viewDib(layout, info, bits, palette, view);
  for (int32_t y = 0; y < layout.height; ++y)
    std::memcpy(out.row(y), view.row(y), static_cast<size_t>(layout.stride));
  setMasks(layout, out);
  dibColorTable(layout, info, palette, out);
  return true;
}

}  // namespace win::gdi

using namespace win;
using namespace win::gdi;

extern "C" {

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
  if (width < 0 || height < 0 || planes != 1) return nullptr;
  // A zero width or height returns the shared default bitmap instead of a new object.
  if (width == 0 || height == 0) return defaultBitmap();
  // Device-dependent bitmaps come in two formats: monochrome and the
  // screen's 32 bits; other depths are kept in 32 bits as a display would.
  int bpp = bitCount == 1 ? 1 : 32;
  // Unsupported depths fail here, after `bpp` has already been chosen.
  if (bitCount != 1 && bitCount != 32 && bitCount != 24 && bitCount != 16 && bitCount != 8 &&
      bitCount != 4)
    return nullptr;
  auto* b = new (std::nothrow) BitmapObject;
  if (b == nullptr) return nullptr;
  if (!allocateSurface(b->surface, width, height, bpp)) {
    delete b;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // This flag marks a monochrome device bitmap. GetDIBits checks it to read such bitmaps as black
  // and white.
  b->surface.monochromeDevice = bpp == 1;
  setDefaultColorTable(b->surface);
  HBITMAP handle = insertBitmap(b);
  // Initial bits are copied only when the requested depth is the stored one (1 or 32). For 4-, 8-,
  // 16- and 24-bit requests the bits are ignored and the 32-bit surface keeps its initial
  // contents.
  if (handle != nullptr && bits != nullptr && bitCount == static_cast<UINT>(bpp)) {
    // Rows of the initial bits are WORD aligned.
    LONG rowBytes = ((width * bpp + 15) / 16) * 2;
    SetBitmapBits(handle, static_cast<DWORD>(rowBytes * height), bits);
  }
  return handle;
}

HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* bitmap) {
  if (bitmap == nullptr) return nullptr;
  return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel,
                      bitmap->bmBits);
}

// A monochrome DC gets a 1-bit bitmap. A memory DC holding a DIB section at a depth other than 32
// gets a bitmap with that depth, colour table and masks. Everything else gets a 32-bit bitmap.
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr || width < 0 || height < 0) return nullptr;
  if (width == 0 || height == 0) return defaultBitmap();
  const Surface& s = *d->surface;
  if (s.bitsPerPixel == 1 && s.monochromeDevice) return CreateBitmap(width, height, 1, 1, nullptr);
  if (d->dcKind == DcKind::Memory) {
    // A DC holding a DIB section makes DIB sections of the same format.
    auto* selected = lookup<BitmapObject>(d->state.bitmap);
    if (selected != nullptr && selected->dibSection && s.bitsPerPixel != 32) {
      auto* b = new (std::nothrow) BitmapObject;
      if (b == nullptr) return nullptr;
      if (!allocateSurface(b->surface, width, height, s.bitsPerPixel)) {
        delete b;
        return nullptr;
      }
      b->surface.colorCount = s.colorCount;
      std::memcpy(b->surface.colors, s.colors, sizeof s.colors);
      b->surface.redMask = s.redMask;
      b->surface.greenMask = s.greenMask;
      b->surface.blueMask = s.blueMask;
      return insertBitmap(b);
    }
  }
  return CreateBitmap(width, height, 1, 32, nullptr);
}

HBITMAP WINAPI CreateDiscardableBitmap(HDC dc, int width, int height) {
  return CreateCompatibleBitmap(dc, width, height);
}

HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                HANDLE section, DWORD offset) {
  // Cleared first so that every failure leaves the caller's pointer null.
  if (bits != nullptr) *bits = nullptr;
  DibLayout layout;
  // Sections backed by a file mapping are not supported, so any section handle or offset is
  // rejected.
  if (section != nullptr || offset != 0 || !parseDibHeader(info, usage, layout)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Palette-index colour tables are resolved through the DC's palette, so they need a real DC.
  if (usage == DIB_PAL_COLORS && lookupDc(dc) == nullptr) return nullptr;
  auto* b = new (std::nothrow) BitmapObject;
  if (b == nullptr) return nullptr;
  if (!allocateSurface(b->surface, layout.width, layout.height, layout.bitCount)) {
    delete b;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Surface& s = b->surface;
  // s.memory stays the start of the bits handed to the application, in the DIB's own row order.
  // Only rowZero and the stride change, so that surface row 0 is the top row.
  if (layout.bottomUp) {
    s.rowZero = s.memory + static_cast<size_t>(layout.height - 1) * layout.stride;
    s.stride = -layout.stride;
  }
  s.redMask = layout.redMask;
  s.greenMask = layout.greenMask;
  s.blueMask = layout.blueMask;
  dibColorTable(layout, info, dcPalette(dc), s);
  b->dibSection = true;
  // Marking the bitmap as a DIB section is what lets GetDIBColorTable and SetDIBColorTable, and
  // CreateCompatibleBitmap on its DC, recognise it.
  b->bottomUp = layout.bottomUp;
  HBITMAP handle = insertBitmap(b);
  if (handle != nullptr && bits != nullptr) *bits = s.memory;
  return handle;
}

HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init,
                              const void* bits, const BITMAPINFO* info, UINT usage) {
  if (header == nullptr) return nullptr;
  // The sign of the height is dropped: the result is a device-dependent bitmap, which has no row
  // order.
  LONG width = header->biWidth, height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  // A device-dependent bitmap compatible with the DC (monochrome when the
  // header asks for one bit per pixel, as Windows does for 1-bit headers).
  HBITMAP bitmap = header->biBitCount == 1 && header->biPlanes == 1
                       ? CreateBitmap(width, height, 1, 1, nullptr)
                       : (lookupDc(dc) ? CreateCompatibleBitmap(dc, width, height)
                                       : CreateBitmap(width, height, 1, 32, nullptr));
  if (bitmap == nullptr) return nullptr;
  // The bits are applied only with CBM_INIT. If SetDIBits copies no lines, the new bitmap is
  // deleted and the call fails.
  if ((init & CBM_INIT) && bits != nullptr && info != nullptr) {
    if (SetDIBits(dc, bitmap, 0, static_cast<UINT>(height), bits, info, usage) == 0) {
      DeleteObject(bitmap);
      return nullptr;
    }
  }
  return bitmap;
}

// Copies the bitmap top row first with WORD-aligned rows, and returns the byte count. A null
// buffer asks for the full size. Otherwise the copy stops after `size` bytes, and the last row may
// be partial. For example, 3 rows of 40 bytes with size 100 copy 40 + 40 + 20 bytes.
LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
  auto* b = lookup<BitmapObject>(bitmap);
  if (b == nullptr || size < 0) return 0;
  const Surface& s = b->surface;
  LONG rowBytes = ((s.width * s.bitsPerPixel + 15) / 16) * 2;
  LONG total = rowBytes * s.height;
  if (bits == nullptr) return total;
  LONG copied = 0;
  auto* out = static_cast<uint8_t*>(bits);
  for (int32_t y = 0; y < s.height && copied < size; ++y) {
    LONG n = std::min(rowBytes, size - copied);
    std::memcpy(out + copied, s.row(y), static_cast<size_t>(n));
    copied += n;
  }
  return copied;
}

// The reverse of GetBitmapBits, with the same row size. Input shorter than the bitmap fills only
// the leading rows.
LONG WINAPI SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
  auto* b = lookup<BitmapObject>(bitmap);
  if (b == nullptr || bits == nullptr) return 0;
  const Surface& s = b->surface;
  LONG rowBytes = ((s.width * s.bitsPerPixel + 15) / 16) * 2;
  LONG copied = 0;
  const auto* in = static_cast<const uint8_t*>(bits);
  for (int32_t y = 0; y < s.height && copied < static_cast<LONG>(size); ++y) {
    LONG n = std::min(rowBytes, static_cast<LONG>(size) - copied);
    std::memcpy(s.row(y), in + copied, static_cast<size_t>(n));
    copied += n;
  }
  return copied;
}

BOOL WINAPI GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size) {
  if (lookup<BitmapObject>(bitmap) == nullptr || size == nullptr) return FALSE;
  // No dimension is ever stored, so every valid bitmap reports 0 by 0.
  size->cx = size->cy = 0;
  return TRUE;
}

int WINAPI SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
                     const BITMAPINFO* info, UINT usage) {
  auto* b = lookup<BitmapObject>(bitmap);
  DibLayout layout;
  if (b == nullptr || bits == nullptr || !parseDibHeader(info, usage, layout)) return 0;
  Surface& dest = b->surface;
  if (start >= static_cast<UINT>(layout.height)) return 0;
  lines = std::min<UINT>(lines, static_cast<UINT>(layout.height) - start);
  Surface view;
  viewDib(layout, info, bits, dcPalette(dc), view);
  // `bits` holds scan lines start..start+lines-1, counted from the bottom of
  // a bottom-up DIB (from the top of a top-down one).
  view.height = static_cast<int32_t>(lines);
  if (layout.bottomUp) {
    view.rowZero = static_cast<uint8_t*>(const_cast<void*>(bits)) +
                   static_cast<size_t>(lines - 1) * layout.stride;
  }
  DeviceContext* d = lookupDc(dc);
  // The DC's text and background colours feed the conversion. Without a DC, black and white are
  // used.
  COLORREF text = d ? d->state.textColor : RGB(0, 0, 0), bk = d ? d->state.bkColor : RGB(255, 255, 255);
  ColorConversion conversion;
  prepareConversion(conversion, view, dest, text, bk);
  int32_t width = std::min(view.width, dest.width);
  tbx::PodArray<uint32_t> row;
  if (!row.resize(static_cast<uint32_t>(std::max(width, 0)))) return 0;
  for (UINT i = 0; i < lines; ++i) {
    int32_t viewRow = static_cast<int32_t>(i);
    // Destination row of DIB scan line start + i (bottom-up numbering).
    int32_t dibLine = static_cast<int32_t>(start + (layout.bottomUp ? lines - 1 - i : i));
    int32_t destRow = layout.bottomUp ? layout.height - 1 - dibLine : dibLine;
    // Rows beyond the bitmap's height are skipped, yet they still count in the returned line
    // total.
    if (destRow < 0 || destRow >= dest.height) continue;
    loadRow(view, 0, viewRow, width, row.data());
    convertRow(conversion, row.data(), row.data(), width);
    storeRow(dest, 0, destRow, width, row.data());
  }
  return static_cast<int>(lines);
}

int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits,
                     LPBITMAPINFO info, UINT usage) {
  auto* b = lookup<BitmapObject>(bitmap);
  // A valid DC is required, and its colours are read below without another check.
  if (b == nullptr || info == nullptr || lookupDc(dc) == nullptr) return 0;
  const Surface& src = b->surface;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  // A zero bit count is a query for the header only. The bitmap's own format is reported with a
  // positive (bottom-up) height, and no bits are written.
  if (h.biBitCount == 0) {
    // Only fill in the header: the bitmap's own format.
    h.biWidth = src.width;
    h.biHeight = src.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(src.bitsPerPixel);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(dibStride(src.width, src.bitsPerPixel) * src.height);
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    return src.height;
  }
  DibLayout layout;
  if (!parseDibHeader(info, usage, layout)) return 0;
  // The colour table of the returned DIB: the bitmap's own at the same depth,
  // the default table otherwise.
  Surface table;
  table.bitsPerPixel = layout.bitCount;
  // The bitmap's own table is used only when the requested depth matches its indexed depth.
  // Otherwise the default table for the requested depth is used.
  if (layout.bitCount == src.bitsPerPixel && src.bitsPerPixel <= 8 && src.colorCount > 0) {
    table.colorCount = src.colorCount;
    std::memcpy(table.colors, src.colors, sizeof table.colors);
  } else {
    setDefaultColorTable(table);
  }
  // With DIB_RGB_COLORS at 8 bits or less, the table is written into `info`, limited by a nonzero
  // biClrUsed. Entries past the table's colours are black. With DIB_PAL_COLORS no table is
  // written.
  if (layout.bitCount <= 8 && usage == DIB_RGB_COLORS) {
    int n = 1 << layout.bitCount;
    if (h.biClrUsed != 0) n = std::min<int>(n, static_cast<int>(h.biClrUsed));
    for (int i = 0; i < n; ++i) info->bmiColors[i] = i < table.colorCount ? table.colors[i] : RGBQUAD{0, 0, 0, 0};
    layout.colorCount = n;
  }
  // Without a buffer, only the image size is reported, and the return value is the height.
  if (bits == nullptr) {
    h.biSizeImage = static_cast<DWORD>(layout.imageBytes);
    return static_cast<int>(layout.height);
  }
  if (start >= static_cast<UINT>(layout.height)) return 0;
  lines = std::min<UINT>(lines, static_cast<UINT>(layout.height) - start);
  Surface view;
  // The view writes into the caller's buffer. Its colour table is replaced by the one chosen above
  // so that stores map colours to those indices.
  viewDib(layout, info, bits, nullptr, view);
  view.colorCount = table.colorCount;
  std::memcpy(view.colors, table.colors, sizeof view.colors);
  view.height = static_cast<int32_t>(lines);
  if (layout.bottomUp)
    view.rowZero = static_cast<uint8_t*>(bits) + static_cast<size_t>(lines - 1) * layout.stride;
  DeviceContext* d = lookupDc(dc);
  ColorConversion conversion;
  prepareConversion(conversion, src, view, d->state.textColor, d->state.bkColor);
  // The conversion is redone with black and white, which replace the DC colours prepared just
  // above.
  if (src.monochromeDevice && layout.bitCount > 1) {
    // Reading a monochrome bitmap gives black and white, not the DC colours.
    Surface mono = src;
    mono.monochromeDevice = false;
    prepareConversion(conversion, mono, view, 0, 0xFFFFFF);
  }
  int32_t width = std::min(view.width, src.width);
  tbx::PodArray<uint32_t> row;
  // The row is sized to the full DIB width and zeroed for each line. Pixels past the bitmap's
  // width, and lines outside it, therefore come out as zero.
  if (!row.resize(static_cast<uint32_t>(std::max(layout.width, 0)))) return 0;
  for (UINT i = 0; i < lines; ++i) {
    // The same bottom-up line numbering as in SetDIBits.
    int32_t dibLine = static_cast<int32_t>(start + (layout.bottomUp ? lines - 1 - i : i));
    int32_t srcRow = layout.bottomUp ? layout.height - 1 - dibLine : dibLine;
    std::fill(row.begin(), row.end(), 0u);
    if (srcRow >= 0 && srcRow < src.height) {
      loadRow(src, 0, srcRow, width, row.data());
      convertRow(conversion, row.data(), row.data(), width);
    }
    storeRow(view, 0, static_cast<int32_t>(i), layout.width, row.data());
  }
  return static_cast<int>(lines);
}

int WINAPI SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc,
                             int ySrc, UINT startScan, UINT lines, const void* bits,
                             const BITMAPINFO* info, UINT usage) {
  DeviceContext* d = lookupDc(dc);
  DibLayout layout;
  if (d == nullptr || bits == nullptr || !parseDibHeader(info, usage, layout)) return 0;
  if (width > static_cast<DWORD>(kMaxDibDimension) || height > static_cast<DWORD>(kMaxDibDimension))
    return 0;
  // Lines are clamped as in SetDIBits. A start beyond the DIB's height draws nothing and returns
  // 0.
  if (startScan >= static_cast<UINT>(layout.height)) return 0;
  lines = std::min<UINT>(lines, static_cast<UINT>(layout.height) - startScan);
  Surface view;
  viewDib(layout, info, bits, lookup<PaletteObject>(d->state.palette), view);
  // The bits hold DIB scan lines startScan..startScan+lines-1 (bottom-up
  // numbering): make the view the whole DIB's coordinate space for them.
  int32_t firstRow;  // top-down row of the view's first row
  if (layout.bottomUp) {
    firstRow = layout.height - static_cast<int32_t>(startScan + lines);
    view.rowZero = static_cast<uint8_t*>(const_cast<void*>(bits)) +
                   static_cast<size_t>(lines - 1) * layout.stride;
  } else {
    firstRow = static_cast<int32_t>(startScan);
  }
  view.height = static_cast<int32_t>(lines);
  // Source rectangle in DIB coordinates: ySrc counts from the bottom for a
  // bottom-up DIB.
  int32_t srcTop = layout.bottomUp ? layout.height - ySrc - static_cast<int32_t>(height) : ySrc;
  int32_t sx = xSrc, sy = srcTop - firstRow, w = static_cast<int32_t>(width),
          h = static_cast<int32_t>(height);
  int32_t dx = toSurfaceX(*d, xDest), dy = toSurfaceY(*d, yDest);
  // Clip the source rectangle to the rows present.
  if (sx < 0) { dx -= sx; w += sx; sx = 0; }
  if (sy < 0) { dy -= sy; h += sy; sy = 0; }
  w = std::min(w, view.width - sx);
  h = std::min(h, view.height - sy);
  // An empty rectangle after clipping draws nothing but still reports the supplied lines.
  if (w <= 0 || h <= 0) return static_cast<int>(lines);
  transferToDc(*d, dx, dy, w, h, &view, sx, sy, w, h, SRCCOPY);
  return static_cast<int>(lines);
}

int WINAPI StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                         int ySrc, int srcWidth, int srcHeight, const void* bits,
                         const BITMAPINFO* info, UINT usage, DWORD rop) {
  DeviceContext* d = lookupDc(dc);
  DibLayout layout;
  if (d == nullptr || !parseDibHeader(info, usage, layout)) return 0;
  // Bits may be omitted only when the raster operation, taken from bits 16 to 23 of `rop`, does
  // not read the source.
  if (bits == nullptr && ropUsesSource(static_cast<uint8_t>(rop >> 16))) return 0;
  Surface view;
  if (bits != nullptr) viewDib(layout, info, bits, lookup<PaletteObject>(d->state.palette), view);
  // ySrc counts from the bottom for a bottom-up DIB.
  int32_t sy = layout.bottomUp ? layout.height - ySrc - srcHeight : ySrc;
  if (!transferToDc(*d, toSurfaceX(*d, xDest), toSurfaceY(*d, yDest), destWidth, destHeight,
                    bits ? &view : nullptr, xSrc, sy, srcWidth, srcHeight, rop))
    return 0;
  // The source height is returned as a positive count even when a negative height was passed.
  return srcHeight < 0 ? -srcHeight : srcHeight;
}

UINT WINAPI GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr || colors == nullptr) return 0;
  auto* b = lookup<BitmapObject>(d->state.bitmap);
  // Only an indexed DIB section selected into the DC has a table to read.
  if (b == nullptr || !b->dibSection || b->surface.bitsPerPixel > 8) return 0;
  UINT n = static_cast<UINT>(b->surface.colorCount);
  if (start >= n) return 0;
  // The count is clamped to the colours present. For example, colorCount 16, start 10 and count 20
  // copy 6 entries.
  count = std::min(count, n - start);
  std::copy_n(b->surface.colors + start, count, colors);
  return count;
}

UINT WINAPI SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr || colors == nullptr) return 0;
  auto* b = lookup<BitmapObject>(d->state.bitmap);
  if (b == nullptr || !b->dibSection || b->surface.bitsPerPixel > 8) return 0;
  // Writes are limited by the depth's full table size rather than the current colour count.
  UINT n = 1u << b->surface.bitsPerPixel;
  if (start >= n) return 0;
  count = std::min(count, n - start);
  std::copy_n(colors, count, b->surface.colors + start);
  // The table grows to cover what was written. For example, at 4 bits with colorCount 4, start 2
  // and count 10 write 10 entries and make colorCount 12.
  b->surface.colorCount = std::max<int>(b->surface.colorCount, static_cast<int>(start + count));
  return count;
}

}  // extern "C"
