/*
 * Reading device-independent bitmaps handed in by applications: the header
 * is checked before any count or size in it is used.
 *
 *   offset  size  field (BITMAPINFOHEADER)
 *   0       4     biSize: 40 (or a later, larger header)
 *   4       4     biWidth: > 0
 *   8       4     biHeight: > 0 bottom-up, < 0 top-down
 *   12      2     biPlanes: 1
 *   14      2     biBitCount: 1, 4, 8, 16, 24, 32
 *   16      4     biCompression: BI_RGB, or BI_BITFIELDS at 16/32 bits
 *   20      4     biSizeImage (may be 0 for BI_RGB)
 *   32      4     biClrUsed: 0 = all 2^bitCount entries at <= 8 bits
 *   biSize        three DWORD masks when BI_BITFIELDS and biSize is 40
 *   then          the colour table: RGBQUADs, or WORD palette indices
 *                 under DIB_PAL_COLORS
 * Rows are DWORD aligned.
 */
#ifndef TBXWIN_GDI_DIB_H
#define TBXWIN_GDI_DIB_H

#include <cstdint>

#include "gdi/gdi_objects.h"

namespace win::gdi {

struct DibLayout {
  int32_t width = 0, height = 0;  // height positive
  bool bottomUp = true;
  int bitCount = 0;
  DWORD compression = BI_RGB;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;
  int colorCount = 0;          // table entries present
  UINT usage = DIB_RGB_COLORS;
  size_t headerBytes = 0;      // header + masks + table: where packed bits start
  int32_t stride = 0;
  size_t imageBytes = 0;
};

// Limits of what the stand-in accepts (a sensible bound, not a Windows one).
constexpr int32_t kMaxDibDimension = 32767;

bool parseDibHeader(const BITMAPINFO* info, UINT usage, DibLayout& out);
// Makes a top-down surface of the DIB's format holding its pixels; `palette`
// resolves DIB_PAL_COLORS tables (may be null: the default palette).
bool surfaceFromDib(const DibLayout& layout, const BITMAPINFO* info, const void* bits,
                    size_t bitsBytes, const PaletteObject* palette, Surface& out);
// The colour table of the DIB's header as RGBQUADs.
void dibColorTable(const DibLayout& layout, const BITMAPINFO* info, const PaletteObject* palette,
                   Surface& out);

HBITMAP defaultBitmap();
uint32_t dcPixelForColor(DeviceContext& dc, COLORREF color);

}  // namespace win::gdi

#endif
