/*
 * Raster transfers: PatBlt, BitBlt, StretchBlt and the engine they share
 * with the DIB transfers, plus the pixel calls and the rectangle and region
 * fills (FillRect, FrameRect, InvertRect, PaintRgn, FillRgn, FrameRgn,
 * InvertRgn). Stretching samples the nearest source pixel in every
 * stretch mode.
 */
#include "gdi/blit.h"

#include <algorithm>
#include <cstring>

#include "gdi/dib.h"
#include "gdi/surface_access.h"
#include "pod_array.h"

namespace win::gdi {

namespace {

// Two surfaces count as one when they share pixel memory, so two DCs on the same bitmap are
// caught. The copy is then taken whether or not the rectangles actually overlap.
bool sameSurfaceOverlap(const Surface& a, const Surface& b) { return a.memory == b.memory; }

// Copies a rectangle of a surface into a new surface of the same format.
bool copySurfaceRect(const Surface& src, int32_t x, int32_t y, int32_t w, int32_t h,
                     Surface& out) {
  // The copy takes the source's colour table and masks so that loadRow and storeRow read it
  // exactly as the source. The caller releases out; on a row-buffer failure it is released here
  // and false returned.
  if (!allocateSurface(out, w, h, src.bitsPerPixel)) return false;
  out.monochromeDevice = src.monochromeDevice;
  out.colorCount = src.colorCount;
  std::memcpy(out.colors, src.colors, sizeof out.colors);
  out.redMask = src.redMask;
  out.greenMask = src.greenMask;
  out.blueMask = src.blueMask;
  tbx::PodArray<uint32_t> row;
  if (!row.resize(static_cast<uint32_t>(w))) {
    releaseSurface(out);
    return false;
  }
  for (int32_t r = 0; r < h; ++r) {
    loadRow(src, x, y + r, w, row.data());
    storeRow(out, 0, r, w, row.data());
  }
  return true;
}

}  // namespace

bool transferToDc(DeviceContext& dest, int32_t x, int32_t y, int32_t w, int32_t h,
                  const Surface* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                  DWORD rop) {
  // The ternary code is bits 16-23 of the raster operation; for example, SRCCOPY, 0x00CC0020,
  // gives 0xCC.
  auto code = static_cast<uint8_t>(rop >> 16);
  bool usesSource = ropUsesSource(code);
  if (usesSource && source == nullptr) return false;
  // With no source, its extents are set to the destination's, so the mirroring and one-to-one
  // tests below see no mismatch.
  if (!usesSource) {
    sw = w;
    sh = h;
  }
  // Mirroring happens when exactly one of the two extents is negative. With w = -10 and sw = 10
  // the copy is flipped; with both negative the rectangles are only normalised and nothing flips.
  bool mirrorX = (w < 0) != (sw < 0), mirrorY = (h < 0) != (sh < 0);
  // Normalising moves the origin to the low edge: x = 50 and w = -10 become x = 40 and w = 10,
  // covering columns 40 to 49.
  if (w < 0) {
    x += w;
    w = -w;
  }
  if (h < 0) {
    y += h;
    h = -h;
  }
  if (sw < 0) {
    sx += sw;
    sw = -sw;
  }
  if (sh < 0) {
    sy += sh;
    sh = -sh;
  }
  // An empty rectangle succeeds with nothing drawn.
  if (w == 0 || h == 0 || (usesSource && (sw == 0 || sh == 0))) return true;

  RealizedPattern brush;
  if (ropUsesPattern(code)) {
    realizeBrush(dest, dest.state.brush, brush);
    if (brush.null) return true;  // the null brush paints nothing
  }
  Box box{x, y, x + w, y + h};
  // Pattern-only operations go through paintSurfaceBox, which clips the box and records damage
  // itself.
  if (!usesSource) {
    paintSurfaceBox(dest, box, brush.pattern, code);
    return true;
  }

  const Surface& target = *dest.surface;
  // A transfer within one surface reads from a copy, so no clip box
  // overwrites pixels another still has to read.
  Surface copy;
  const Surface* src = source;
  // Only the part of the source rectangle on the surface is copied, and sx, sy become relative to
  // the copy. For example, sx = 10, sy = 20 become 0, 0. A start off the surface stays negative,
  // and the clipping below drops the missing part.
  if (sameSurfaceOverlap(*source, target)) {
    int32_t cx1 = std::max(sx, 0), cy1 = std::max(sy, 0);
    int32_t cx2 = std::min(sx + sw, source->width), cy2 = std::min(sy + sh, source->height);
    // No part of the source lies on its surface, so there is nothing to transfer.
    if (cx1 >= cx2 || cy1 >= cy2) return true;
    if (!copySurfaceRect(*source, cx1, cy1, cx2 - cx1, cy2 - cy1, copy)) return false;
    src = &copy;
    sx -= cx1;
    sy -= cy1;
  }
  ColorConversion conversion;
  prepareConversion(conversion, *src, target, dest.state.textColor & 0xFFFFFF,
                    dest.state.bkColor & 0xFFFFFF);
  // A text or background colour given as a palette index (high byte 1) is resolved through the DC
  // to a target pixel and back to RGB. The conversion is then prepared again with those colours.
  if ((dest.state.textColor >> 24) == 1 || (dest.state.bkColor >> 24) == 1) {
    prepareConversion(conversion, *src, target, colorForPixel(target, dcPixelForColor(dest, dest.state.textColor)),
                      colorForPixel(target, dcPixelForColor(dest, dest.state.bkColor)));
  }
  const Pattern* pattern = ropUsesPattern(code) ? &brush.pattern : nullptr;
  const Region& clip = drawingClip(dest);
  // Equal extents without mirroring take the direct path below; anything else samples.
  bool oneToOne = w == sw && h == sh && !mirrorX && !mirrorY;

  if (oneToOne) {
    // Keep to the part of the source that exists.
    Box srcBox{x - sx, y - sy, x - sx + src->width, y - sy + src->height};
    box.x1 = std::max(box.x1, srcBox.x1);
    box.y1 = std::max(box.y1, srcBox.y1);
    box.x2 = std::min(box.x2, srcBox.x2);
    box.y2 = std::min(box.y2, srcBox.y2);
    if (box.x1 >= box.x2 || box.y1 >= box.y2) {
      releaseSurface(copy);
      return true;
    }
    // With no colour change, a plain SRCCOPY and whole-byte pixels, rows are moved as raw bytes
    // instead of through the 32-bit row buffer.
    bool fastCopy = conversion.identity && code == 0xCC && target.bitsPerPixel >= 8;
    tbx::PodArray<uint32_t> row;
    // The loop relies on the clip's boxes running top to bottom: boxes above are skipped, and the
    // first box below ends the loop.
    for (int i = 0; i < clip.count(); ++i) {
      const Box& c = clip.boxes()[i];
      if (c.y2 <= box.y1) continue;
      if (c.y1 >= box.y2) break;
      int32_t x1 = std::max(c.x1, box.x1), x2 = std::min(c.x2, box.x2);
      if (x1 >= x2) continue;
      int32_t y1 = std::max(c.y1, box.y1), y2 = std::min(c.y2, box.y2);
      int32_t n = x2 - x1;
      if (fastCopy) {
        size_t bytes = static_cast<size_t>(n) * (target.bitsPerPixel / 8);
        size_t offset = static_cast<size_t>(x1) * (target.bitsPerPixel / 8);
        // Destination column x1 reads source column x1 - x + sx, the same mapping loadRow uses on
        // the slow path.
        size_t srcOffset = static_cast<size_t>(x1 - x + sx) * (target.bitsPerPixel / 8);
        for (int32_t yy = y1; yy < y2; ++yy)
          std::memmove(target.row(yy) + offset, src->row(yy - y + sy) + srcOffset, bytes);
        continue;
      }
      if (!row.resize(static_cast<uint32_t>(n))) {
        releaseSurface(copy);
        return false;
      }
      for (int32_t yy = y1; yy < y2; ++yy) {
        // The general path loads source pixels as 32-bit values, converts them to the target's
        // colours, then combines them with the pattern and destination under the ternary code.
        loadRow(*src, x1 - x + sx, yy - y + sy, n, row.data());
        convertRow(conversion, row.data(), row.data(), n);
        blendRow(target, x1, yy, n, row.data(), pattern, code);
      }
    }
    releaseSurface(copy);
    return true;
  }

  // Scaled or mirrored: nearest source pixel of each destination pixel centre.
  tbx::PodArray<int32_t> columns;
  tbx::PodArray<uint32_t> srcRow, row;
  if (!columns.resize(static_cast<uint32_t>(w)) || !srcRow.resize(static_cast<uint32_t>(src->width)) ||
      !row.resize(static_cast<uint32_t>(w))) {
    releaseSurface(copy);
    return false;
  }
  for (int32_t i = 0; i < w; ++i) {
    // Destination column i takes the source column under its centre, floor((2i + 1) * sw / 2w),
    // computed in 64 bits. For example, w = 4 and sw = 2 give source columns 0, 0, 1, 1. Mirroring
    // then turns c into sw - 1 - c.
    int32_t c = static_cast<int32_t>((static_cast<int64_t>(2 * i + 1) * sw) / (2 * static_cast<int64_t>(w)));
    columns[static_cast<uint32_t>(i)] = sx + (mirrorX ? sw - 1 - c : c);
  }
  for (int i = 0; i < clip.count(); ++i) {
    const Box& c = clip.boxes()[i];
    if (c.y2 <= box.y1) continue;
    if (c.y1 >= box.y2) break;
    int32_t x1 = std::max(c.x1, box.x1), x2 = std::min(c.x2, box.x2);
    if (x1 >= x2) continue;
    int32_t y1 = std::max(c.y1, box.y1), y2 = std::min(c.y2, box.y2);
    for (int32_t yy = y1; yy < y2; ++yy) {
      // Rows use the same centre sampling as the columns. A source row off the surface leaves that
      // destination row untouched.
      int32_t r = static_cast<int32_t>((static_cast<int64_t>(2 * (yy - y) + 1) * sh) / (2 * static_cast<int64_t>(h)));
      int32_t srcY = sy + (mirrorY ? sh - 1 - r : r);
      if (srcY < 0 || srcY >= src->height) continue;
      // The whole source row is loaded once, and each destination column picks from it.
      loadRow(*src, 0, srcY, src->width, srcRow.data());
      // Runs of destination pixels whose source column exists.
      int32_t runStart = -1;
      // The loop runs one past x2, where inside is always false, so the last run on the row is
      // flushed.
      for (int32_t xx = x1; xx <= x2; ++xx) {
        bool inside = false;
        if (xx < x2) {
          int32_t col = columns[static_cast<uint32_t>(xx - x)];
          inside = col >= 0 && col < src->width;
          // The row buffer is indexed by destination column minus x, so each run can be converted
          // and blended in place at its own offset.
          if (inside) row[static_cast<uint32_t>(xx - x)] = srcRow[static_cast<uint32_t>(col)];
        }
        if (inside && runStart < 0) runStart = xx;
        if (!inside && runStart >= 0) {
          int32_t n = xx - runStart;
          uint32_t* p = row.data() + (runStart - x);
          convertRow(conversion, p, p, n);
          blendRow(target, runStart, yy, n, p, pattern, code);
          runStart = -1;
        }
      }
    }
  }
  releaseSurface(copy);
  return true;
}

// ---- Helpers for the region and rectangle calls ----

uint8_t rop2Code(const DeviceContext& dc) { return rop3FromRop2(dc.state.rop2); }

// Surface coordinates of logical (0, 0) give the shift from logical to surface coordinates. For
// example, a shift of (10, 20) moves every box of the region by 10 and 20 before painting; a zero
// shift paints the region as it is.
void fillLogicalRegion(DeviceContext& dc, const Region& logical, const Pattern& pattern,
                       uint8_t rop) {
  int32_t dx = toSurfaceX(dc, 0), dy = toSurfaceY(dc, 0);
  if (dx == 0 && dy == 0) return paintSurfaceRegion(dc, logical, pattern, rop);  // no copy needed
  Region shape(logical);
  shape.offset(dx, dy);
  paintSurfaceRegion(dc, shape, pattern, rop);
}

}  // namespace win::gdi

using namespace win;
using namespace win::gdi;

extern "C" {

BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr) return FALSE;
  auto code = static_cast<uint8_t>(rop >> 16);
  // A source operation has nothing to read from, so it fails.
  if (ropUsesSource(code)) return FALSE;
  // Only the origin is converted; the extents pass as given, so negative values still mirror and
  // normalise in transferToDc.
  return transferToDc(*d, toSurfaceX(*d, x), toSurfaceY(*d, y), width, height, nullptr, 0, 0, 0,
                      0, rop)
             ? TRUE
             : FALSE;
}

BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc,
                       int ySrc, int srcWidth, int srcHeight, DWORD rop) {
  DeviceContext* d = lookupDc(dest);
  if (d == nullptr) return FALSE;
  auto code = static_cast<uint8_t>(rop >> 16);
  const Surface* source = nullptr;
  int32_t sx = 0, sy = 0;
  // The source DC is looked up only when the operation reads it, so src may be null or stale for
  // pattern-only codes.
  if (ropUsesSource(code)) {
    DeviceContext* s = lookupDc(src);
    if (s == nullptr) return FALSE;
    source = s->surface;
    sx = toSurfaceX(*s, xSrc);
    sy = toSurfaceY(*s, ySrc);
  }
  return transferToDc(*d, toSurfaceX(*d, x), toSurfaceY(*d, y), width, height, source, sx, sy,
                      srcWidth, srcHeight, rop)
             ? TRUE
             : FALSE;
}

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                   DWORD rop) {
  // Equal extents with no sign difference take the one-to-one path of transferToDc.
  return StretchBlt(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL WINAPI MaskBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                    HBITMAP mask, int xMask, int yMask, DWORD rop) {
  // The high byte, the background code, is dropped without a mask.
  if (mask == nullptr) return BitBlt(dest, x, y, width, height, src, xSrc, ySrc, rop & 0xFFFFFF);
  // Per pixel: the foreground code where the mask bit is 1, the background
  // code (the high byte) where it is 0.
  auto* m = lookup<BitmapObject>(mask);
  DeviceContext* d = lookupDc(dest);
  if (m == nullptr || d == nullptr || m->surface.bitsPerPixel != 1) return FALSE;
  // The background code moves from bits 24-31 to 16-23, where BitBlt reads the code. For example,
  // 0xAACC0020 gives fore 0x00CC0020 and back 0x00AA0000.
  DWORD fore = rop & 0x00FFFFFF, back = (rop >> 8) & 0x00FF0000;
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) {
      int mx = xMask + col, my = yMask + row;
      // Mask pixels outside the mask bitmap count as 0 and take the background code.
      bool bit = mx >= 0 && my >= 0 && mx < m->surface.width && my < m->surface.height &&
                 readPixel(m->surface, mx, my);
      // One BitBlt per pixel; the first failure stops the loop, leaving the pixels already drawn.
      if (!BitBlt(dest, x + col, y + row, 1, 1, src, xSrc + col, ySrc + row, bit ? fore : back))
        return FALSE;
    }
  return TRUE;
}

COLORREF WINAPI GetPixel(HDC dc, int x, int y) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr) return CLR_INVALID;
  int32_t sx = toSurfaceX(*d, x), sy = toSurfaceY(*d, y);
  // Reading uses currentClip, not drawingClip, so it records no damage; a point outside the clip
  // gives CLR_INVALID.
  if (!currentClip(*d).containsPoint(sx, sy)) return CLR_INVALID;
  return colorForPixel(*d->surface, readPixel(*d->surface, sx, sy));
}

COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr) return CLR_INVALID;
  int32_t sx = toSurfaceX(*d, x), sy = toSurfaceY(*d, y);
  // drawingClip records the whole clip's extents as damaged, not just this pixel.
  if (!drawingClip(*d).containsPoint(sx, sy)) return CLR_INVALID;
  uint32_t v = dcPixelForColor(*d, color);
  writePixel(*d->surface, sx, sy, v);
  // The result is the colour actually stored after mapping to the surface's pixel format, which
  // can differ from the colour asked for.
  return colorForPixel(*d->surface, v);
}

BOOL WINAPI SetPixelV(HDC dc, int x, int y, COLORREF color) {
  return SetPixel(dc, x, y, color) != CLR_INVALID;
}

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr || rect == nullptr) return 0;
  RealizedPattern p;
  realizeBrush(*d, brush, p);
  // The brush is realised before its handle is checked; an unknown brush still fails with 0.
  if (lookup<BrushObject>(brush) == nullptr) return 0;
  if (p.null) return 1;
  // The corners are not reordered, so an inverted rectangle gives an empty box and paints nothing.
  Box b{toSurfaceX(*d, rect->left), toSurfaceY(*d, rect->top), toSurfaceX(*d, rect->right),
        toSurfaceY(*d, rect->bottom)};
  paintSurfaceBox(*d, b, p.pattern, 0xF0);
  return 1;
}

int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr || rect == nullptr || lookup<BrushObject>(brush) == nullptr) return 0;
  if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
  RealizedPattern p;
  realizeBrush(*d, brush, p);
  if (p.null) return 1;
  int32_t l = toSurfaceX(*d, rect->left), t = toSurfaceY(*d, rect->top),
          r = toSurfaceX(*d, rect->right), b = toSurfaceY(*d, rect->bottom);
  // The top edge spans the full width, and the bottom edge is painted only when the height exceeds
  // one. The sides fill the rows in between, so no pixel is painted twice. For example, a
  // rectangle one pixel high paints only its top row.
  paintSurfaceBox(*d, Box{l, t, r, t + 1}, p.pattern, 0xF0);
  if (b - 1 > t) paintSurfaceBox(*d, Box{l, b - 1, r, b}, p.pattern, 0xF0);
  paintSurfaceBox(*d, Box{l, t + 1, l + 1, b - 1}, p.pattern, 0xF0);
  if (r - 1 > l) paintSurfaceBox(*d, Box{r - 1, t + 1, r, b - 1}, p.pattern, 0xF0);
  return 1;
}

BOOL WINAPI InvertRect(HDC dc, const RECT* rect) {
  if (rect == nullptr) return FALSE;
  // The rectangle's extents reach PatBlt, which converts the origin; DSTINVERT needs no source.
  return PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                DSTINVERT);
}

BOOL WINAPI FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  DeviceContext* d = lookupDc(dc);
  auto* r = lookup<RegionObject>(region);
  if (d == nullptr || r == nullptr || lookup<BrushObject>(brush) == nullptr) return FALSE;
  RealizedPattern p;
  realizeBrush(*d, brush, p);
  // Regions are filled under the DC's binary raster operation turned into a ternary code, not as a
  // plain pattern copy.
  if (!p.null) fillLogicalRegion(*d, r->region, p.pattern, rop2Code(*d));
  return TRUE;
}

BOOL WINAPI PaintRgn(HDC dc, HRGN region) {
  DeviceContext* d = lookupDc(dc);
  if (d == nullptr) return FALSE;
  return FillRgn(dc, region, d->state.brush);
}

BOOL WINAPI InvertRgn(HDC dc, HRGN region) {
  DeviceContext* d = lookupDc(dc);
  auto* r = lookup<RegionObject>(region);
  if (d == nullptr || r == nullptr) return FALSE;
  // 0x55 is DSTINVERT's ternary code, which reads only the destination, so the empty pattern is
  // never used.
  fillLogicalRegion(*d, r->region, Pattern{}, 0x55);
  return TRUE;
}

BOOL WINAPI FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
  DeviceContext* d = lookupDc(dc);
  auto* r = lookup<RegionObject>(region);
  if (d == nullptr || r == nullptr || lookup<BrushObject>(brush) == nullptr || width < 0 ||
      height < 0)
    return FALSE;
  // The frame is the region less its inside: pixels that stay in the region
  // when moved by up to `width` sideways and `height` up or down.
  const Region& shape = r->region;
  // The inside is the region intersected with copies of itself shifted by 1 to width pixels left
  // and right, and 1 to height pixels up and down. For example, a box 10 wide with width 1 and
  // height 0 keeps 8 columns, so the frame is one column on each side. Cost grows with width +
  // height.
  Region inner(shape), moved;
  for (int k = 1; k <= width; ++k)
    for (int sign = -1; sign <= 1; sign += 2) {
      moved.copyFrom(shape);
      moved.offset(sign * k, 0);
      inner.combine(inner, moved, RegionOp::Intersect);
    }
  for (int k = 1; k <= height; ++k)
    for (int sign = -1; sign <= 1; sign += 2) {
      moved.copyFrom(shape);
      moved.offset(0, sign * k);
      inner.combine(inner, moved, RegionOp::Intersect);
    }
  Region frame;
  frame.combine(shape, inner, RegionOp::Difference);
  RealizedPattern p;
  realizeBrush(*d, brush, p);
  if (!p.null) fillLogicalRegion(*d, frame, p.pattern, rop2Code(*d));
  return TRUE;
}

}  // extern "C"
