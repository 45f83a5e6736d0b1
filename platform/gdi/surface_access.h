/*
 * What tests, benchmarks and the sample application use to see what was
 * drawn: pixel reads of a DC's or a bitmap's surface, PNG save and load,
 * and the per-DC count of state-setting calls (SelectObject, SetROP2,
 * SetBkMode, SetBkColor, SetTextColor, SetTextAlign, SetBrushOrgEx,
 * SelectClipRgn/ExtSelectClipRgn, SetPolyFillMode, SetStretchBltMode,
 * SelectPalette, RealizePalette, SetWindowOrgEx, SetViewportOrgEx,
 * SetMapMode, RestoreDC, OffsetClipRgn). MoveToEx is not counted.
 */
#ifndef TBXWIN_GDI_SURFACE_ACCESS_H
#define TBXWIN_GDI_SURFACE_ACCESS_H

#include <cstdint>
#include <vector>

#include "windef.h"

namespace win::gdi {

struct Surface;

// The surface a DC draws into (the screen, or its memory DC's bitmap).
const Surface* dcSurface(HDC dc);
const Surface* bitmapSurface(HBITMAP bitmap);
// Width and height of a DC's surface; false for a bad handle.
bool surfaceSize(HDC dc, int32_t& width, int32_t& height);

// The colour at surface pixel (x, y), ignoring clip and origins;
// CLR_INVALID outside the surface.
COLORREF surfacePixel(HDC dc, int32_t x, int32_t y);
COLORREF bitmapPixel(HBITMAP bitmap, int32_t x, int32_t y);

// Writes the whole surface as an 8-bit RGB PNG.
bool saveSurfacePng(HDC dc, const char* path);
bool saveBitmapPng(HBITMAP bitmap, const char* path);
// Reads a PNG as COLORREFs, row by row from the top.
bool loadPng(const char* path, std::vector<COLORREF>& pixels, int32_t& width, int32_t& height);

uint32_t stateCallCount(HDC dc);
void resetStateCallCount(HDC dc);

}  // namespace win::gdi

#endif
