/*
 * The library's pixel-map helpers over platform bitmaps: pixel maps made
 * from a packed DIB or a bitmap, folding application pixels into a DIB and
 * unfolding a bitmap or DIB back into Toolbox layout, quarter turns and
 * mirror images, packing a pixel map with its bitmap's bits into one handle
 * and back, and the DC the next port opening takes.
 *
 * Packed pixel map (host order; P = the size of a PixMap record on this
 * build, t = the colour table handle's size, n = the bitmap's bytes):
 *   0          4 * 5  offsets of the record (20), the table (20 + P), the
 *                     BITMAP (20 + P + t), the bits (44 + P + t), then n
 *   20         P      the PixMap, its DC, bitmap and DIB fields cleared
 *   20 + P     t      the colour table's contents
 *   20 + P + t 24     BITMAP: type, width, height, bytes per row (32 bits
 *                     each), planes, bits per pixel (16 bits each), 0
 *   44 + P + t n      the bits as GetBitmapBits returns them
 * Unpacking checks every offset and size against the handle before use.
 */
#include <cstdlib>
#include <cstring>
#include <utility>

#include "MacMemory.h"
#include "color/colour_state.h"
#include "color/offscreen.h"
#include "color/pixel_engine.h"
#include "color/transfer_endpoints.h"
#include "quickdraw/memory_glue.h"
#include "session/session.h"

namespace tbx {
namespace {

// Builds pixel maps from packed DIBs or bitmaps and converts their pixels between platform
// bitmaps, DIBs and Toolbox rows held in application memory. Most conversions go through a
// temporary buffer of top-down 32-bit xRGB rows: readPixels fills it from a bitmap and writePixels
// makes a bitmap from it. The quarter turns, mirror images, copies and unfolds all work on that
// buffer. dibDC swaps a pixel map's DIB for a DIB section so that the DIB rows and baseAddr are
// one block of memory. TBX_OffScreenDC records the DC it picks in the QuickDraw state, where the
// next port opening finds it. Pack and unpack move a pixel map, its colour table and its bitmap's
// bits through one handle, and any change to one of them must be matched in the other.
constexpr uintptr_t kTagLimit = 0x10000;
// Bytes of the five 32-bit offsets and sizes at the front of a packed pixel map.
constexpr int32_t kPackedHeader = 20;
// Bytes of the BITMAP block in a packed pixel map: four 32-bit fields, two 16-bit fields and a
// zero 32-bit word.
constexpr int32_t kPackedBitmap = 24;
// Largest width or height accepted from a bitmap, a DIB or a packed pixel map.
constexpr int32_t kMaxDimension = 0x3FFF;

// The DC to base new memory DCs on: the current port's DC when there is one, else the shared
// memory DC.
HDC anyDC() {
  HDC dc = qdState().currentDC != nullptr ? qdState().currentDC : qdState().sharedMemoryDC;
  return dc;
}

// Fills `out` and succeeds only for a non-null bitmap whose width and height are both 1 to
// kMaxDimension. A width or height of zero, a negative one or an oversized one fails the same way
// as a failed GetObjectA.
bool bitmapOf(HBITMAP bitmap, BITMAP& out) {
  return bitmap != nullptr && GetObjectA(bitmap, sizeof(BITMAP), &out) != 0 && out.bmWidth > 0 &&
         out.bmHeight > 0 && out.bmWidth <= kMaxDimension && out.bmHeight <= kMaxDimension;
}

BITMAPINFO info32(int32_t width, int32_t height) {
  BITMAPINFO info{};
  // The negative height makes these DIB rows top-down, so row 0 of the buffer is the bitmap's top
  // row, with 32 bits per pixel and no compression.
  info.bmiHeader = BITMAPINFOHEADER{40, width, -height, 1, 32, BI_RGB, 0, 2800, 2800, 0, 0};
  return info;
}

// The bitmap's pixels as top-down xRGB rows (freed by the caller).
uint32_t* readPixels(HBITMAP bitmap, int32_t width, int32_t height) {
  auto* pixels = static_cast<uint32_t*>(std::malloc(static_cast<size_t>(width) * height * 4));
  if (pixels == nullptr) return nullptr;
  BITMAPINFO info = info32(width, height);
  HDC dc = CreateCompatibleDC(anyDC());
  // GetDIBits converts the bitmap's pixels to 32-bit xRGB whatever its own depth. A temporary DC
  // is needed because the call wants one, and the DC is deleted whether or not the read succeeds.
  int rows = dc != nullptr ? GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels, &info, DIB_RGB_COLORS) : 0;
  if (dc != nullptr) DeleteDC(dc);
  // A short read or a failed DC both count as failure, so a caller never sees a partly filled
  // buffer.
  if (rows != height) {
    std::free(pixels);
    return nullptr;
  }
  return pixels;
}

// A new bitmap of `bitsPerPixel` holding top-down xRGB rows.
HBITMAP writePixels(const uint32_t* pixels, int32_t width, int32_t height, int bitsPerPixel) {
  // The bitmap is created empty at the requested depth, and SetDIBits then converts the 32-bit
  // rows down to that depth.
  HBITMAP bitmap = CreateBitmap(width, height, 1, static_cast<UINT>(bitsPerPixel), nullptr);
  if (bitmap == nullptr) return nullptr;
  BITMAPINFO info = info32(width, height);
  HDC dc = CreateCompatibleDC(anyDC());
  int rows = dc != nullptr ? SetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels, &info, DIB_RGB_COLORS) : 0;
  if (dc != nullptr) DeleteDC(dc);
  if (rows != height) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

// Puts `fresh` in place of the pixel map's bitmap (selected where the old
// one was) and deletes the old one.
void replaceBitmap(PixMap& m, HBITMAP fresh) {
  HBITMAP old = handleFrom<HBITMAP>(m.pmBitmap);
  HDC memDC = handleFrom<HDC>(m.pmMemDC);
  // The new bitmap is selected into the memory DC only when one exists and an earlier bitmap was
  // recorded for it. The old bitmap is deleted after that, so the DC never holds a deleted bitmap.
  if (memDC != nullptr && m.pmPrevBitmap != 0) SelectObject(memDC, fresh);
  DeleteObject(old);
  m.pmBitmap = handleBits(fresh);
}

// Rows are rounded up to a whole even number of bytes. For example, depth 1 and width 10 gives
// (10+15)/16*2 = 2 bytes, and depth 32 and width 3 gives (96+15)/16*2 = 12 bytes.
int32_t toolboxRowBytes(int depth, int32_t width) { return ((depth * width + 15) / 16) * 2; }

// Packs an RGBQUAD into 0x00RRGGBB, with red in bits 16 to 23.
uint32_t rgbQuadColour(const RGBQUAD& q) {
  return (static_cast<uint32_t>(q.rgbRed) << 16) | (static_cast<uint32_t>(q.rgbGreen) << 8) | q.rgbBlue;
}

// Number of palette entries that follow a DIB header. Depths above 8 have none. Otherwise
// biClrUsed counts when it is non-zero and below the full count. For example, an 8-bit DIB with
// biClrUsed 16 gives 16, with biClrUsed 0 gives 256, and with biClrUsed 300 gives 256.
int dibColourCount(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return 0;
  int full = 1 << h.biBitCount;
  return h.biClrUsed != 0 && static_cast<int>(h.biClrUsed) < full ? static_cast<int>(h.biClrUsed) : full;
}

CTabHandle tableFromQuads(const RGBQUAD* quads, int count) {
  // The size is 8 bytes of table header plus 8 bytes per ColorSpec, and room for one entry is
  // allocated even when count is 0. ctSize stores the count minus one, as a colour table expects.
  // Each entry's value is its index.
  auto table = reinterpret_cast<CTabHandle>(qdNewHandle(8 + 8 * (count > 0 ? count : 1)));
  if (table == nullptr) return nullptr;
  (**table).ctSeed = GetCTSeed();
  (**table).ctSize = static_cast<short>(count > 0 ? count - 1 : 0);
  for (int i = 0; i < count; ++i)
    (**table).ctTable[i] = ColorSpec{static_cast<short>(i), rgbOf(rgbQuadColour(quads[i]))};
  return table;
}

void setPixelTypes(PixMap& m, int depth) {
  m.pixelSize = static_cast<short>(depth);
  m.pixelType = depth > 8 ? RGBDirect : 0;
  m.cmpCount = depth > 8 ? 3 : 1;
  // Depths above 8 are marked as direct RGB with three components. The component size is 5 bits
  // for 16, 8 bits for 24 or 32, and the depth itself for indexed depths: depth 4 gives one
  // component of 4 bits.
  m.cmpSize = static_cast<short>(depth == 16 ? 5 : depth > 8 ? 8 : depth);
}

// The pixel map's pixels (bitmap, DIB or application memory) as top-down
// xRGB rows over its bounds; nullptr when there are none.
uint32_t* sourcePixels(const PixMap& m, int32_t width, int32_t height) {
  // The sources are tried in a fixed order: the bitmap, then the DIB with its rows, then
  // application memory at baseAddr. A pixel map with a bitmap is never read from its DIB or its
  // memory.
  if (m.pmBitmap != 0) return readPixels(handleFrom<HBITMAP>(m.pmBitmap), width, height);
  if (m.pmDIB != nullptr && m.pmDIBBits != nullptr) {
    auto* info = reinterpret_cast<BITMAPINFO*>(*m.pmDIB);
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(anyDC());
    HBITMAP section = dc != nullptr ? CreateDIBSection(dc, info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    uint32_t* pixels = nullptr;
    if (section != nullptr && bits != nullptr) {
      // The DIB's rows are copied into a section made from its own header, so GetDIBits can
      // convert them to 32-bit xRGB. The copy is stride times the absolute height, and the
      // header's height may be negative for top-down rows.
      int32_t stride = sectionStride(info->bmiHeader.biBitCount, info->bmiHeader.biWidth);
      int32_t rows = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
      std::memcpy(bits, m.pmDIBBits, static_cast<size_t>(stride) * rows);
      pixels = readPixels(section, width, height);
    }
    if (section != nullptr) DeleteObject(section);
    if (dc != nullptr) DeleteDC(dc);
    return pixels;
  }
  // baseAddr values below kTagLimit are not read as memory. The copy has kShadowPixels cleared so
  // that its endpoint is resolved as plain memory, and anything other than a memory endpoint gives
  // nullptr.
  if (reinterpret_cast<uintptr_t>(m.baseAddr) < kTagLimit) return nullptr;
  PixMap plain = m;
  plain.pmLibReserved &= ~kShadowPixels;
  Endpoint e = resolveEndpoint(reinterpret_cast<const BitMap*>(&plain));
  if (e.kind != EndpointKind::Memory) return nullptr;
  auto* pixels = static_cast<uint32_t*>(std::calloc(static_cast<size_t>(width) * height, 4));
  if (pixels == nullptr) return nullptr;
  PixelView out;
  out.base = reinterpret_cast<uint8_t*>(pixels);
  out.rowBytes = width * 4;
  out.bounds = m.bounds;
  out.depth = 32;
  // calloc zeroes the buffer first, so pixels the transfer does not write read as 0. The transfer
  // converts the application's rows, whatever their depth, into the 32-bit view over the same
  // bounds.
  transferPixels(e.view, m.bounds, out, m.bounds, m.bounds, srcCopy, TransferColours{}, TransferMask{});
  return pixels;
}

// A pixel map that keeps its own copy of the bitmap's pixels in Toolbox
// layout follows the bitmap after a turn or a flip.
void refreshOwnedCopy(PixMap& m, const uint32_t* pixels, int32_t width, int32_t height) {
  // Only pixel maps that own their pixels and have a real baseAddr are refreshed, and only at
  // depths 1 and 32. Any other depth leaves the old copy in place.
  if ((m.pmLibReserved & kOwnedPixels) == 0 || reinterpret_cast<uintptr_t>(m.baseAddr) < kTagLimit) return;
  int depth = m.pixelSize;
  if (depth != 1 && depth != 32) return;
  int32_t rowBytes = toolboxRowBytes(depth, width);
  // A new cleared block replaces the old one, so the row size follows the new width. In a 1-bit
  // copy any pixel that is not pure white sets its bit (1 = black), and white leaves it clear.
  Ptr fresh = NewPtrClear(static_cast<Size>(rowBytes) * height);
  if (fresh == nullptr) return;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* out = reinterpret_cast<uint8_t*>(fresh) + static_cast<size_t>(y) * rowBytes;
    const uint32_t* in = pixels + static_cast<size_t>(y) * width;
    for (int32_t x = 0; x < width; ++x) {
      if (depth == 32)
        std::memcpy(out + 4 * x, &in[x], 4);
      else if ((in[x] & 0xFFFFFF) != 0xFFFFFF)
        out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  DisposePtr(m.baseAddr);
  m.baseAddr = fresh;
}

// A pointer counts as a live Memory Manager block only when it is at or above kTagLimit,
// GetPtrSize reports a positive size and MemError reports no error.
bool isLiveNewPtr(Ptr p) {
  if (reinterpret_cast<uintptr_t>(p) < kTagLimit) return false;
  Size size = GetPtrSize(p);
  return size > 0 && MemError() == noErr;
}

// Copies the state a port relies on from `from` into a DC made for it.
void copyDCState(HDC from, HDC to) {
  // With no source DC the new DC keeps its own defaults.
  if (from == nullptr) return;
  SetBkMode(to, GetBkMode(from));
  SetROP2(to, GetROP2(from));
  SetBkColor(to, GetBkColor(from));
  SetTextColor(to, GetTextColor(from));
  SetStretchBltMode(to, GetStretchBltMode(from));
  SetTextAlign(to, GetTextAlign(from));
}

// Pixels of the pixel map's DIB, when its handle holds the header, the
// colours and all the rows the header describes: where they start, with
// the header's image size, depth and row count; nullptr otherwise.
struct DIBPixels {
  const uint8_t* rows = nullptr;
  int32_t stride = 0, height = 0;
  bool bottomUp = false;
};

// The stride and height are set before the bounds check, but a DIB whose rows fall outside its
// handle returns an empty DIBPixels with all fields reset.
DIBPixels dibPixels(const PixMap& m, const BITMAPINFOHEADER& h) {
  DIBPixels out;
  if (m.pmDIB == nullptr || *m.pmDIB == nullptr || m.pmDIBBits == nullptr) return out;
  auto* start = reinterpret_cast<const uint8_t*>(*m.pmDIB);
  auto* bits = reinterpret_cast<const uint8_t*>(m.pmDIBBits);
  size_t size = static_cast<size_t>(GetHandleSize(m.pmDIB));
  out.stride = sectionStride(h.biBitCount, h.biWidth);
  out.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  out.bottomUp = h.biHeight > 0;
  // The rows must start inside the handle's block and have stride times height bytes before its
  // end. For example, with a 2000-byte handle and rows starting at offset 1064, 936 bytes remain:
  // stride 12 and height 78 fit, and height 79 does not.
  if (bits < start || bits > start + size ||
      static_cast<size_t>(start + size - bits) < static_cast<size_t>(out.stride) * out.height)
    return DIBPixels{};
  out.rows = bits;
  return out;
}

// A DC that draws into the pixel map's DIB. The platform's DIB driver is
// asked first; without one (the usual case) the DIB becomes a top-down
// section of the same size and colours, selected into a DC of its own: its
// pixels, already in Toolbox layout, become both the DIB's pixels and
// baseAddr, so drawing, CopyBits and TBX_GetDIBFromPixMap all see one copy.
HDC dibDC(PixMapHandle pm) {
  PixMap& m = **pm;
  // The owner DC is cleared first, so every failing return leaves the pixel map with no DC
  // recorded.
  m.pmOwnerDC = 0;
  if ((m.pmLibFlags & kLibHasDIB) == 0 || m.pmDIB == nullptr || *m.pmDIB == nullptr ||
      GetHandleSize(m.pmDIB) < static_cast<Size>(sizeof(BITMAPINFOHEADER)))
    return nullptr;
  // Nothing below allocates from the Memory Manager until the DIB is cut
  // down, so the header stays where it is.
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(*m.pmDIB);
  // A zero width or height in the header becomes 1 before either path reads it.
  if (header->biWidth == 0) header->biWidth = 1;
  if (header->biHeight == 0) header->biHeight = 1;
  HDC current = anyDC();
  const char* driver = sessionBlock().dibDriverName;
  // A driver named in the session block is tried first. When it gives a DC, the pixel map records
  // it as its owner and nothing else changes.
  HDC dc = driver != nullptr ? CreateDCA(driver, nullptr, nullptr, reinterpret_cast<const DEVMODEA*>(header)) : nullptr;
  if (dc != nullptr) {
    copyDCState(current, dc);
    (**pm).pmOwnerDC = handleBits(dc);
    return dc;
  }
  // The header is copied to a local value because the handle is resized later and its block may
  // move.
  const BITMAPINFOHEADER h = *header;
  // A 24-bit DIB becomes a 32-bit section. Only uncompressed DIBs of depth 1, 4, 8, 16 or 32
  // (after that change) within the size limits get a section, and the rest return nullptr.
  int depth = h.biBitCount == 24 ? 32 : h.biBitCount;
  int32_t width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB || width <= 0 || width > kMaxDimension ||
      height > kMaxDimension || (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 32) ||
      sectionStride(depth, width) > kMaxPixMapRowBytes)
    return nullptr;
  // The handle must hold the whole palette the header implies before it is copied.
  int colours = depth <= 8 ? dibColourCount(h) : 0;
  size_t headerBytes = h.biSize + static_cast<size_t>(colours) * sizeof(RGBQUAD);
  if (static_cast<size_t>(GetHandleSize(m.pmDIB)) < headerBytes) return nullptr;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info{};
  // The section's header is top-down with the same width, depth and colour count. The colours are
  // copied from just after the original header's biSize bytes.
  info.header = BITMAPINFOHEADER{40, width, -height, 1, static_cast<WORD>(depth), BI_RGB, 0, 2800, 2800,
                                 static_cast<DWORD>(colours), 0};
  std::memcpy(info.colours, reinterpret_cast<const uint8_t*>(header) + h.biSize,
              static_cast<size_t>(colours) * sizeof(RGBQUAD));
  dc = CreateCompatibleDC(current);
  void* bits = nullptr;
  HBITMAP section = dc != nullptr ? CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits,
                                                     nullptr, 0)
                                  : nullptr;
  // The section counts only when it has bits and can be selected into its DC. On failure both the
  // section and the DC are deleted, and the pixel map is left as it was apart from the cleared
  // owner DC.
  HGDIOBJ previous = section != nullptr && bits != nullptr ? SelectObject(dc, section) : nullptr;
  if (previous == nullptr) {
    if (section != nullptr) DeleteObject(section);
    if (dc != nullptr) DeleteDC(dc);
    return nullptr;
  }
  // The pixels so far: the DIB's rows when it holds them in this layout,
  // else the application's rows in Toolbox layout.
  int32_t stride = sectionStride(depth, width);
  auto* out = static_cast<uint8_t*>(bits);
  DIBPixels old = dibPixels(m, h);
  uintptr_t base = reinterpret_cast<uintptr_t>(m.baseAddr);
  // The DIB's rows are used only when their depth already matches, which excludes a 24-bit DIB.
  // They are copied row by row, and bottom-up rows are reversed so the section stays top-down.
  if (old.rows != nullptr && h.biBitCount == depth) {
    for (int32_t y = 0; y < height; ++y)
      std::memcpy(out + static_cast<size_t>(y) * stride,
                  old.rows + static_cast<size_t>(old.bottomUp ? height - 1 - y : y) * old.stride,
                  static_cast<size_t>(stride));
  } else if (base >= kTagLimit && m.pixelSize == depth && m.bounds.bottom - m.bounds.top >= height) {
    // Otherwise application rows at the same depth, with enough bounds height, are copied. Each
    // row copies the smaller of the two row sizes, and without either source the section keeps its
    // initial pixels.
    int32_t appRowBytes = m.rowBytes & 0x3FFF;
    for (int32_t y = 0; y < height; ++y)
      std::memcpy(out + static_cast<size_t>(y) * stride, m.baseAddr + static_cast<size_t>(y) * appRowBytes,
                  static_cast<size_t>(appRowBytes < stride ? appRowBytes : stride));
  }
  copyDCState(current, dc);
  // The DIB keeps its header and colours; its rows are the section's now.
  SetHandleSize(m.pmDIB, static_cast<Size>(sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD)));
  // The pixel map and the DIB are read again from their handles, because SetHandleSize may have
  // moved the DIB's block.
  PixMap& n = **pm;
  auto* kept = reinterpret_cast<BITMAPINFOHEADER*>(*n.pmDIB);
  *kept = info.header;
  kept->biSizeImage = static_cast<DWORD>(stride * height);
  std::memcpy(kept + 1, info.colours, static_cast<size_t>(colours) * sizeof(RGBQUAD));
  // Owned application pixels are disposed only when they are a live Memory Manager block, because
  // baseAddr is about to point into the section.
  if ((n.pmLibReserved & kOwnedPixels) != 0 && isLiveNewPtr(n.baseAddr)) DisposePtr(n.baseAddr);
  n.baseAddr = static_cast<Ptr>(bits);
  // The high bit marks the row bytes as those of a pixel map. The section's stride becomes the row
  // size.
  n.rowBytes = static_cast<short>(stride | 0x8000);
  // The bounds keep their top-left corner and take the section's height and width.
  n.bounds = Rect{n.bounds.top, n.bounds.left, static_cast<short>(n.bounds.top + height),
                  static_cast<short>(n.bounds.left + width)};
  setPixelTypes(n, depth);
  n.pmDIBBits = static_cast<Ptr>(bits);
  n.pmBitmap = handleBits(section);
  n.pmMemDC = n.pmOwnerDC = handleBits(dc);
  n.pmPrevBitmap = handleBits(previous);
  // The flags record that the pixel map now owns a selected section. kLibReversedIndices is
  // cleared because the indices are those of the DIB's palette.
  n.pmLibFlags = static_cast<uint16_t>((n.pmLibFlags | kLibNewPixMap | kLibOwnSection | kLibBitmapSelected) &
                                       ~kLibReversedIndices);
  return dc;
}

}  // namespace
}  // namespace tbx

using namespace tbx;

extern "C" {

// Bit 1 of `how` is tested first and selects the shared memory DC. Bit 2 selects the pixel map's
// own DC. With neither bit set, a new compatible DC is made and marked as not shared.
TBXAPI HDC TBX_OffScreenDC(PixMapHandle pm, short how) {
  QuickDrawState& qd = qdState();
  HDC dc = nullptr;
  bool shared = true;
  if ((how & 1) != 0) {
    dc = qd.sharedMemoryDC;
  } else if ((how & 2) != 0) {
    // A DC made here belongs to the pixel map, never to the port that opens on it.
    if (pm != nullptr && *pm != nullptr)
      dc = ((**pm).pmLibFlags & kLibOwnSection) != 0 ? handleFrom<HDC>((**pm).pmOwnerDC) : dibDC(pm);
  } else {
    dc = CreateCompatibleDC(anyDC());
    shared = false;
  }
  // The choice is recorded even when the DC is nullptr, so the next port opening sees that result.
  qd.pendingOffscreenDC = dc;
  qd.pendingOffscreenShared = shared;
  return dc;
}

TBXAPI Boolean TBX_OffScreenRotate(PixMapHandle pm, short angle) {
  // Only quarter turns of 90 or -90 are accepted, and only for a pixel map whose bitmap bitmapOf
  // accepts.
  if (pm == nullptr || *pm == nullptr || (angle != 90 && angle != -90)) return 0;
  BITMAP b{};
  if (!bitmapOf(handleFrom<HBITMAP>((**pm).pmBitmap), b)) return 0;
  int32_t w = b.bmWidth, h = b.bmHeight;
  uint32_t* src = readPixels(handleFrom<HBITMAP>((**pm).pmBitmap), w, h);
  auto* dst = src != nullptr ? static_cast<uint32_t*>(std::malloc(static_cast<size_t>(w) * h * 4)) : nullptr;
  if (dst == nullptr) {
    std::free(src);
    return 0;
  }
  // The result is h wide and w high.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // Rows are top-down. For 90, source (x, y) goes to (h-1-y, x), a clockwise turn: with w=3
      // and h=2, (0,0) lands at (1,0), the top-right of the 2-wide result. For -90, it goes to (y,
      // w-1-x), so (0,0) lands at (0,2), the bottom-left.
      int32_t nx = angle == 90 ? h - 1 - y : y, ny = angle == 90 ? x : w - 1 - x;
      dst[static_cast<size_t>(ny) * h + nx] = src[static_cast<size_t>(y) * w + x];
    }
  // The turned bitmap keeps the old bitmap's depth, with width and height swapped.
  HBITMAP fresh = writePixels(dst, h, w, b.bmBitsPixel * b.bmPlanes);
  std::free(src);
  if (fresh == nullptr) {
    std::free(dst);
    return 0;
  }
  PixMap& m = **pm;
  replaceBitmap(m, fresh);
  // A Rect is top, left, bottom, right, so the new bounds are w high and h wide, matching the
  // turned bitmap.
  m.bounds = Rect{0, 0, static_cast<short>(w), static_cast<short>(h)};
  // The row bytes are the pixel size times the new width h, rounded to an even byte count, with
  // the pixel-map bit set.
  m.rowBytes = static_cast<short>(0x8000 | ((((m.pixelSize * h + 15) >> 4) * 2) & 0x7FFF));
  // The owned Toolbox copy, if any, is rebuilt from the turned buffer, which is h wide and w high.
  refreshOwnedCopy(**pm, dst, h, w);
  std::free(dst);
  return 1;
}

TBXAPI Boolean TBX_OffScreenFlip(PixMapHandle pm, Boolean horizontal) {
  if (pm == nullptr || *pm == nullptr) return 0;
  BITMAP b{};
  if (!bitmapOf(handleFrom<HBITMAP>((**pm).pmBitmap), b)) return 0;
  int32_t w = b.bmWidth, h = b.bmHeight;
  uint32_t* pixels = readPixels(handleFrom<HBITMAP>((**pm).pmBitmap), w, h);
  if (pixels == nullptr) return 0;
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* row = pixels + static_cast<size_t>(y) * w;
    // A horizontal flip reverses each row in place. A vertical flip swaps row y with row h-1-y for
    // the top half, so the middle row of an odd height stays where it is.
    if (horizontal) {
      for (int32_t x = 0; x < w / 2; ++x) std::swap(row[x], row[w - 1 - x]);
    } else if (y < h / 2) {
      uint32_t* other = pixels + static_cast<size_t>(h - 1 - y) * w;
      for (int32_t x = 0; x < w; ++x) std::swap(row[x], other[x]);
    }
  }
  // On failure the pixel map and its bitmap are untouched.
  HBITMAP fresh = writePixels(pixels, w, h, b.bmBitsPixel * b.bmPlanes);
  if (fresh != nullptr) {
    replaceBitmap(**pm, fresh);
    refreshOwnedCopy(**pm, pixels, w, h);
  }
  std::free(pixels);
  return fresh != nullptr ? 1 : 0;
}

TBXAPI Handle TBX_PackPixMap(PixMapHandle pm) {
  if (pm == nullptr || *pm == nullptr) return nullptr;
  BITMAP b{};
  HBITMAP bitmap = handleFrom<HBITMAP>((**pm).pmBitmap);
  if (!bitmapOf(bitmap, b)) return nullptr;
  // n is the bitmap's byte count as GetBitmapBits will write it: planes times bytes per row times
  // height.
  int64_t n = static_cast<int64_t>(b.bmPlanes) * b.bmWidthBytes * b.bmHeight;
  CTabHandle table = (**pm).pmTable;
  int64_t t = table != nullptr && *table != nullptr ? GetHandleSize(reinterpret_cast<Handle>(table)) : 0;
  const int64_t p = sizeof(PixMap);
  // The sum is in 64 bits, and a total above 0x7FFFFFFF is refused because every offset and size
  // is stored in 32 bits.
  int64_t total = kPackedHeader + p + t + kPackedBitmap + n;
  if (n <= 0 || total > 0x7FFFFFFF) return nullptr;
  Handle h = NewHandleClear(static_cast<Size>(total));
  if (h == nullptr) return nullptr;
  auto* out = reinterpret_cast<uint8_t*>(*h);
  // The offsets follow the layout: record at 20, table at 20+P, BITMAP at 20+P+t, bits at 44+P+t,
  // then the bit count n.
  int32_t header[5] = {kPackedHeader, static_cast<int32_t>(kPackedHeader + p), static_cast<int32_t>(kPackedHeader + p + t),
                       static_cast<int32_t>(kPackedHeader + p + t + kPackedBitmap), static_cast<int32_t>(n)};
  std::memcpy(out, header, sizeof(header));
  PixMap copy = **pm;
  // The copy is cleared of every DC, bitmap, DIB and table field, so the packed record holds none
  // of these handles.
  copy.pmOwnerDC = copy.pmMemDC = copy.pmBitmap = copy.pmPrevBitmap = 0;
  copy.pmDIB = nullptr;
  copy.pmDIBBits = nullptr;
  copy.pmTable = nullptr;
  std::memcpy(out + header[0], &copy, sizeof(copy));
  if (t > 0) std::memcpy(out + header[1], *table, static_cast<size_t>(t));
  // The 16-bit planes and depth fields follow the four 32-bit fields at offset 16 of the BITMAP
  // block. The next four bytes stay zero from NewHandleClear.
  int32_t fields[4] = {b.bmType, b.bmWidth, b.bmHeight, b.bmWidthBytes};
  int16_t planes[2] = {static_cast<int16_t>(b.bmPlanes), static_cast<int16_t>(b.bmBitsPixel)};
  std::memcpy(out + header[2], fields, sizeof(fields));
  std::memcpy(out + header[2] + 16, planes, sizeof(planes));
  // Any short read disposes the whole handle, so a caller never gets partly written bits.
  if (GetBitmapBits(bitmap, static_cast<LONG>(n), out + header[3]) != n) {
    DisposeHandle(h);
    return nullptr;
  }
  return h;
}

TBXAPI PixMapHandle TBX_UnpackPixMap(Handle packed) {
  if (packed == nullptr || *packed == nullptr) return nullptr;
  Size size = GetHandleSize(packed);
  const int64_t p = sizeof(PixMap);
  // The handle must at least hold the header, one PixMap record and the BITMAP block.
  if (size < kPackedHeader + p + kPackedBitmap) return nullptr;
  int32_t header[5];
  std::memcpy(header, *packed, sizeof(header));
  // The table's size is the gap between its offset and the BITMAP's. The offsets must match the
  // layout exactly, and the bits must end inside the handle.
  int64_t t = static_cast<int64_t>(header[2]) - header[1];
  if (header[0] != kPackedHeader || header[1] != kPackedHeader + p || t < 0 || header[3] != header[2] + kPackedBitmap ||
      header[4] <= 0 || static_cast<int64_t>(header[3]) + header[4] > size)
    return nullptr;
  int32_t fields[4];
  int16_t planes[2];
  std::memcpy(fields, *packed + header[2], sizeof(fields));
  std::memcpy(planes, *packed + header[2] + 16, sizeof(planes));
  int32_t width = fields[1], height = fields[2], widthBytes = fields[3];
  // Only single-plane bitmaps of 1 or 32 bits are accepted. For example, width 10 at 1 bit needs
  // at least (10+7)/8 = 2 bytes per row, and bytes per row times height must equal the stored bit
  // count.
  if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension || planes[0] != 1 ||
      (planes[1] != 1 && planes[1] != 32) || widthBytes < (width * planes[1] + 7) / 8 ||
      static_cast<int64_t>(widthBytes) * height != header[4])
    return nullptr;
  // A table must have at least its 8-byte header and room for ctSize+1 eight-byte entries, so a
  // stored ctSize cannot reach past the table's bytes.
  if (t > 0 && (t < 8 || (t - 8) / 8 < static_cast<int64_t>(reinterpret_cast<const ColorTable*>(*packed + header[1])->ctSize) + 1))
    return nullptr;
  // The offsets are read again through *packed after each allocation below, in case the packed
  // handle's block moves.
  PixMapHandle pm = NewPixMap();
  if (pm == nullptr) return nullptr;
  CTabHandle table = nullptr;
  if (t > 0) {
    table = reinterpret_cast<CTabHandle>(NewHandle(static_cast<Size>(t)));
    if (table == nullptr) {
      DisposePixMap(pm);
      return nullptr;
    }
    std::memcpy(*table, *packed + header[1], static_cast<size_t>(t));
  }
  // Failures are undone in reverse order: bitmap, then table, then the new pixel map.
  HBITMAP bitmap = CreateBitmap(width, height, 1, static_cast<UINT>(planes[1]), nullptr);
  if (bitmap == nullptr || SetBitmapBits(bitmap, static_cast<DWORD>(header[4]), *packed + header[3]) == 0) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (table != nullptr) DisposeCTable(table);
    DisposePixMap(pm);
    return nullptr;
  }
  // The new pixel map's own table is saved before the packed record overwrites it, then disposed,
  // so the packed table alone stays.
  CTabHandle own = (**pm).pmTable;
  std::memcpy(*pm, *packed + header[0], sizeof(PixMap));
  if (own != nullptr) DisposeCTable(own);
  PixMap& m = **pm;
  m.pmTable = table;
  m.pmMemDC = m.pmPrevBitmap = 0;
  m.pmDIB = nullptr;
  m.pmDIBBits = nullptr;
  m.pmLibReserved = 0;  // its pixels stay in the bitmap
  m.pmLibFlags = static_cast<uint16_t>(m.pmLibFlags & ~(kLibHasDIB | kLibOwnSection | kLibFromDIB));
  // The unpacked pixel map takes the current port's DC as its owner and the new bitmap as its
  // pixels.
  m.pmOwnerDC = handleBits(qdState().currentDC);
  m.pmBitmap = handleBits(bitmap);
  return pm;
}

TBXAPI PixMapHandle TBX_NewDIBPixMap(BITMAPINFO* dib) {
  if (dib == nullptr) return nullptr;
  BITMAPINFOHEADER& h = dib->bmiHeader;
  // The header must be uncompressed, single-plane, at least a BITMAPINFOHEADER and at most 4096
  // bytes, with width and height within kMaxDimension. A negative height means top-down rows.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 4096 || h.biWidth <= 0 || h.biWidth > kMaxDimension ||
      h.biHeight == 0 || h.biHeight > kMaxDimension || h.biHeight < -kMaxDimension || h.biPlanes != 1 ||
      h.biCompression != BI_RGB)
    return nullptr;
  int bits = h.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
  // 24-bit DIBs become 32-bit Toolbox pixels. The Toolbox row size is checked against the pixel
  // map limit before anything is allocated.
  int depth = bits == 24 ? 32 : bits;
  int32_t width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  int32_t rowBytes = toolboxRowBytes(depth, width);
  if (rowBytes > kMaxPixMapRowBytes) return nullptr;
  int colours = dibColourCount(h);
  if (h.biClrUsed > static_cast<DWORD>(1 << (bits > 8 ? 0 : bits)) && bits <= 8) h.biClrUsed = static_cast<DWORD>(colours);
  int32_t stride = sectionStride(bits, width);
  size_t headerBytes = h.biSize + static_cast<size_t>(colours) * sizeof(RGBQUAD);
  size_t imageBytes = static_cast<size_t>(stride) * height;
  PixMapHandle pm = NewPixMap();
  // The caller's block must hold the header, the palette and every row, because the copy into the
  // new handle takes all of them.
  Handle copy = pm != nullptr ? NewHandle(static_cast<Size>(headerBytes + imageBytes)) : nullptr;
  Ptr pixels = copy != nullptr ? NewPtrClear(static_cast<Size>(rowBytes) * height) : nullptr;
  CTabHandle table = pixels != nullptr && depth <= 8
                         ? tableFromQuads(reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(dib) + h.biSize), colours)
                         : nullptr;
  // The checks run after all allocations, and anything already allocated is released if any
  // allocation failed.
  if (pixels == nullptr || (depth <= 8 && table == nullptr)) {
    if (pixels != nullptr) DisposePtr(pixels);
    if (copy != nullptr) DisposeHandle(copy);
    if (pm != nullptr) DisposePixMap(pm);
    return nullptr;
  }
  // The handle is locked because pmDIBBits points into its block.
  HLock(copy);
  std::memcpy(*copy, dib, headerBytes + imageBytes);
  reinterpret_cast<BITMAPINFOHEADER*>(*copy)->biSizeImage = static_cast<DWORD>(imageBytes);
  const uint8_t* image = reinterpret_cast<const uint8_t*>(*copy) + headerBytes;
  // Toolbox rows top-down; 24-bit pixels become host-order xRGB words.
  for (int32_t y = 0; y < height; ++y) {
    // A positive DIB height means bottom-up rows, so Toolbox row y reads DIB row height-1-y.
    int32_t dibRow = h.biHeight > 0 ? height - 1 - y : y;
    const uint8_t* in = image + static_cast<size_t>(dibRow) * stride;
    uint8_t* out = reinterpret_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * rowBytes;
    if (bits == 24) {
      for (int32_t x = 0; x < width; ++x) {
        // DIB bytes run blue, green, red. For example, bytes 0x10, 0x20, 0x30 become the xRGB word
        // 0x00302010.
        uint32_t v = in[3 * x] | (in[3 * x + 1] << 8) | (static_cast<uint32_t>(in[3 * x + 2]) << 16);
        std::memcpy(out + 4 * x, &v, 4);
      }
    } else {
      std::memcpy(out, in, static_cast<size_t>(rowBytes < stride ? rowBytes : stride));
    }
  }
  // The table NewPixMap made is replaced by the one built from the DIB's palette, or by nullptr
  // for direct depths.
  DisposeCTable((**pm).pmTable);
  PixMap& m = **pm;
  m.pmTable = table;
  m.baseAddr = pixels;
  m.rowBytes = static_cast<short>(rowBytes | 0x8000);
  m.bounds = Rect{0, 0, static_cast<short>(height), static_cast<short>(width)};
  setPixelTypes(m, depth);
  m.pmDIB = copy;
  m.pmDIBBits = *copy + headerBytes;
  m.pmDIBSeed = 0;
  // The pixel map keeps both forms: its own Toolbox copy at baseAddr and the DIB copy it came
  // from.
  m.pmLibFlags = kLibHasDIB | kLibFromDIB;
  m.pmLibReserved = kOwnedPixels;
  return pm;
}

TBXAPI PixMapHandle TBX_NewDDBPixMap(HBITMAP bitmap, HPALETTE) {
  BITMAP b{};
  if (!bitmapOf(bitmap, b)) return nullptr;
  int depth = b.bmBitsPixel * b.bmPlanes;
  // Only 1-bit and 32-bit bitmaps are turned into pixel maps.
  if (depth != 1 && depth != 32) return nullptr;
  int32_t rowBytes = toolboxRowBytes(depth, b.bmWidth);
  if (rowBytes > kMaxPixMapRowBytes) return nullptr;
  uint32_t* pixels = readPixels(bitmap, b.bmWidth, b.bmHeight);
  PixMapHandle pm = pixels != nullptr ? NewPixMap() : nullptr;
  Ptr base = pm != nullptr ? NewPtrClear(static_cast<Size>(rowBytes) * b.bmHeight) : nullptr;
  // A 1-bit pixel map gets the standard 1-bit colour table.
  CTabHandle table = base != nullptr && depth == 1 ? GetCTable(1) : nullptr;
  // A failure at any step frees the buffer and whatever was allocated before it.
  if (base == nullptr || (depth == 1 && table == nullptr)) {
    std::free(pixels);
    if (base != nullptr) DisposePtr(base);
    if (pm != nullptr) DisposePixMap(pm);
    return nullptr;
  }
  // The application's copy of the pixels, in Toolbox layout (1 = black).
  for (int32_t y = 0; y < b.bmHeight; ++y) {
    uint8_t* out = reinterpret_cast<uint8_t*>(base) + static_cast<size_t>(y) * rowBytes;
    const uint32_t* in = pixels + static_cast<size_t>(y) * b.bmWidth;
    for (int32_t x = 0; x < b.bmWidth; ++x) {
      if (depth == 32)
        std::memcpy(out + 4 * x, &in[x], 4);
      else if ((in[x] & 0xFFFFFF) != 0xFFFFFF)
        out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  std::free(pixels);
  DisposeCTable((**pm).pmTable);
  PixMap& m = **pm;
  m.pmTable = table;
  m.baseAddr = base;
  m.rowBytes = static_cast<short>(rowBytes | 0x8000);
  m.bounds = Rect{0, 0, static_cast<short>(b.bmHeight), static_cast<short>(b.bmWidth)};
  setPixelTypes(m, depth);
  // The 32-bit pixel map counts four components, not the three setPixelTypes gives.
  if (depth == 32) m.cmpCount = 4;
  m.pmBitmap = handleBits(bitmap);
  // The bitmap itself becomes the pixel map's bitmap, with only kLibReversedIndices set among the
  // flags.
  m.pmLibFlags = kLibReversedIndices;
  m.pmLibReserved = kOwnedPixels;
  return pm;
}

// The copy goes through a 32-bit xRGB buffer and keeps the source's depth and size.
TBXAPI HBITMAP TBX_CopyBM(HBITMAP bitmap) {
  BITMAP b{};
  if (!bitmapOf(bitmap, b)) return nullptr;
  uint32_t* pixels = readPixels(bitmap, b.bmWidth, b.bmHeight);
  if (pixels == nullptr) return nullptr;
  HBITMAP copy = writePixels(pixels, b.bmWidth, b.bmHeight, b.bmBitsPixel * b.bmPlanes);
  std::free(pixels);
  return copy;
}

TBXAPI BITMAPINFO* TBX_GetDIBFromPixMap(PixMapHandle pm, Ptr* bits) {
  // Only pixel maps whose pmVersion is 0xC000 are answered. The bits pointer is stored before the
  // DIB handle is checked, so it may be set even when the result is nullptr.
  if (pm == nullptr || *pm == nullptr || (**pm).pmVersion != static_cast<short>(0xC000)) return nullptr;
  if (bits != nullptr) *bits = (**pm).pmDIBBits;
  Handle dib = (**pm).pmDIB;
  // The result points into the DIB handle's block.
  return dib != nullptr ? reinterpret_cast<BITMAPINFO*>(*dib) : nullptr;
}

TBXAPI Boolean TBX_FoldPixMap(PixMapHandle pm, const Rect* rect, short) {
  // Only pixel maps, marked by the high bit of rowBytes, can be folded.
  if (pm == nullptr || *pm == nullptr || ((**pm).rowBytes & 0x8000) == 0) return 0;
  // A pixel map whose DIB rows already are its baseAddr, as after dibDC, needs no fold.
  if ((**pm).pmDIBBits == (**pm).baseAddr) return 1;
  const PixMap& m = **pm;
  if (reinterpret_cast<uintptr_t>(m.baseAddr) < kTagLimit) return 0;
  int depth = m.pixelSize;
  // A DIB has no 2-bit depth, so 2-bit pixels are widened to 8-bit indices.
  int dibDepth = depth == 2 ? 8 : depth;
  if (dibDepth != 1 && dibDepth != 4 && dibDepth != 8 && dibDepth != 16 && dibDepth != 32) return 0;
  int32_t width = m.bounds.right - m.bounds.left, height = m.bounds.bottom - m.bounds.top;
  if (width <= 0 || height <= 0) return 0;
  // Indexed depths get a full palette, for example 16 entries at 4 bits, and entries beyond the
  // pixel map's table stay zero.
  int colours = dibDepth <= 8 ? 1 << dibDepth : 0;
  int32_t stride = sectionStride(dibDepth, width);
  size_t headerBytes = sizeof(BITMAPINFOHEADER) + static_cast<size_t>(colours) * sizeof(RGBQUAD);
  Handle dib = NewHandleClear(static_cast<Size>(headerBytes + static_cast<size_t>(stride) * height));
  if (dib == nullptr) return 0;
  HLock(dib);
  // The pixel map is read again after NewHandleClear, which may move its block.
  const PixMap& n = **pm;
  auto* info = reinterpret_cast<BITMAPINFO*>(*dib);
  info->bmiHeader = BITMAPINFOHEADER{40, width, height, 1, static_cast<WORD>(dibDepth), BI_RGB,
                                     static_cast<DWORD>(stride * height), 2800, 2800, static_cast<DWORD>(colours), 0};
  int count = tableEntryCount(n.pmTable);
  for (int i = 0; i < colours && i < count; ++i) {
    uint32_t c = xrgbOf((**n.pmTable).ctTable[i].rgb);
    info->bmiColors[i] = RGBQUAD{static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0};
  }
  // Rows bottom-up, indices in table order (2-bit pixels widened to bytes).
  Rect rows = rect != nullptr ? *rect : n.bounds;
  int32_t appRowBytes = n.rowBytes & 0x3FFF;
  auto* image = reinterpret_cast<uint8_t*>(*dib) + headerBytes;
  for (int32_t y = 0; y < height; ++y) {
    // Rows outside `rect` are skipped and keep the zeros from NewHandleClear. A null rect folds
    // every row.
    int32_t v = n.bounds.top + y;
    if (v < rows.top || v >= rows.bottom) continue;
    const auto* in = reinterpret_cast<const uint8_t*>(n.baseAddr) + static_cast<size_t>(y) * appRowBytes;
    uint8_t* out = image + static_cast<size_t>(height - 1 - y) * stride;
    if (depth == 2) {
      // Each 2-bit index is shifted out from the most significant bits first. For example, the
      // byte 0xE4 (11 10 01 00) gives the indices 3, 2, 1, 0.
      for (int32_t x = 0; x < width; ++x) out[x] = static_cast<uint8_t>((in[x / 4] >> (6 - 2 * (x % 4))) & 3);
    } else {
      std::memcpy(out, in, static_cast<size_t>(appRowBytes < stride ? appRowBytes : stride));
    }
  }
  // Any previous DIB is replaced. The new DIB's seed is that of the pixel map's table, or 0
  // without one.
  if (n.pmDIB != nullptr) DisposeHandle(n.pmDIB);
  PixMap& w = **pm;
  w.pmDIB = dib;
  w.pmDIBBits = *dib + headerBytes;
  w.pmDIBSeed = w.pmTable != nullptr ? (**w.pmTable).ctSeed : 0;
  w.pmLibFlags |= kLibHasDIB;
  return 1;
}

TBXAPI Boolean TBX_UnfoldPixMap(PixMapHandle pm, BitMap* dstBits, const Rect* srcRect, const Rect* dstRect,
                                short options) {
  // The source must be a pixel map with a non-empty bounds rectangle.
  if (pm == nullptr || *pm == nullptr || dstBits == nullptr || ((**pm).rowBytes & 0x8000) == 0) return 0;
  const Rect bounds = (**pm).bounds;
  int32_t width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  if (width <= 0 || height <= 0) return 0;
  bool pixMapDst = (static_cast<uint16_t>(dstBits->rowBytes) & 0x8000) != 0;
  // A BitMap destination always gets depth 1. For a PixMap destination, options 0x0100, 0x0200 and
  // 0x0400 pick 1, 4 and 8 bits, in that order of priority, and otherwise the source's depth is
  // kept.
  int depth = (!pixMapDst || (options & 0x0100) != 0) ? 1
              : (options & 0x0200) != 0                ? 4
              : (options & 0x0400) != 0                ? 8
                                                       : (**pm).pixelSize;
  uint32_t* pixels = sourcePixels(**pm, width, height);
  if (pixels == nullptr) return 0;
  int32_t needed = toolboxRowBytes(depth, width);
  int32_t have = dstBits->rowBytes & 0x3FFF;
  Ptr base = dstBits->baseAddr;
  // The destination memory is reused only when it is a live Memory Manager block, large enough for
  // its rows times the height, with rows at least as long as needed.
  bool fits = reinterpret_cast<uintptr_t>(base) >= kTagLimit && have >= needed && isLiveNewPtr(base) &&
              GetPtrSize(base) >= static_cast<Size>(have) * height;
  if (!fits) {
    // With option 0x0008 no new block is allocated, and a destination that does not fit makes the
    // call fail.
    Ptr fresh = (options & 0x0008) != 0 ? nullptr : NewPtrClear(static_cast<Size>(needed) * height);
    if (fresh == nullptr) {
      std::free(pixels);
      return 0;
    }
    // Only a block of the Memory Manager is given back; memory the
    // application holds otherwise stays its own.
    if (isLiveNewPtr(base)) DisposePtr(base);
    dstBits->baseAddr = fresh;
    have = needed;
  }
  // The destination takes the source's bounds, and the pixel-map bit in rowBytes keeps the
  // destination's kind.
  dstBits->rowBytes = static_cast<short>(have | (pixMapDst ? 0x8000 : 0));
  dstBits->bounds = bounds;
  if (pixMapDst) {
    auto* d = reinterpret_cast<PixMap*>(dstBits);
    setPixelTypes(*d, depth);
    // An indexed destination whose table has fewer entries than its depth needs gets the standard
    // table for that depth.
    if (depth <= 8 && (d->pmTable == nullptr || *d->pmTable == nullptr || tableEntryCount(d->pmTable) < (1 << depth)))
      d->pmTable = GetCTable(static_cast<short>(depth));
  }
  PixMap plain{};
  std::memcpy(&plain, dstBits, pixMapDst ? sizeof(PixMap) : sizeof(BitMap));
  // A PixMap destination is resolved from a copy with kShadowPixels cleared. A BitMap destination
  // is resolved again from dstBits itself on the next line.
  plain.pmLibReserved &= ~kShadowPixels;
  Endpoint e = resolveEndpoint(reinterpret_cast<const BitMap*>(&plain));
  if (!pixMapDst) e = resolveEndpoint(dstBits);
  PixelView src;
  src.base = reinterpret_cast<uint8_t*>(pixels);
  src.rowBytes = width * 4;
  src.bounds = bounds;
  src.depth = 32;
  Rect from = srcRect != nullptr ? *srcRect : bounds, to = dstRect != nullptr ? *dstRect : bounds;
  // The unfold succeeds only when the destination is memory and the transfer from the 32-bit
  // buffer reports Done. The buffer is freed either way.
  bool ok = e.kind == EndpointKind::Memory &&
            transferPixels(src, from, e.view, to, bounds, srcCopy, TransferColours{}, TransferMask{}) ==
                TransferResult::Done;
  std::free(pixels);
  return ok ? 1 : 0;
}

}  // extern "C"
