/*
 * The clipboard's bitmap picture (TBX_OpenScrapPict): a picture handle
 * whose data is a device-independent bitmap, filled by CopyBits while it is
 * the port's picture and drawn unscaled by DrawPicture. Its layout:
 *
 *   OFFSET SIZE MEANING
 *   0      2    total size (16-bit, host order)
 *   2      8    frame (0, 0, height, width)
 *   10     40   bitmap information header (host order)
 *   50     1024 colour table (8-bit bitmaps only)
 *   ...         rows bottom-up, each padded to 4 bytes
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "MacMemory.h"
#include "memory/master_pointers.h"
#include "pictures/picture_format.h"
#include "pictures/picture_internal.h"
#include "pictures/recorder.h"
#include "quickdraw/port_extension.h"
#include "windows.h"

namespace tbx {
namespace {

// Builds and draws a picture whose data is a 24-bit device-independent bitmap. TBX_OpenScrapPict
// allocates the zeroed bitmap, sets its handle's C bit, which isScrapPicture tests, and links a
// recorder marked scrap. While that recorder's picture is the port's, copyIntoScrapPicture writes
// direct pixels into the bitmap at the destination's offset from the rectangle given to
// TBX_OpenScrapPict. Ordinary opcodes are kept out by activeRecorder and StdPutPic.
// drawScrapPicture reads 8- or 24-bit data back into a 32-bit direct pixmap and copies it to the
// port.
constexpr size_t kInfoOffset = kPictureHeaderSize;
constexpr size_t kInfoSize = 40;

// Widens a 5-bit component to 8 bits: 31 becomes 255 and 16 becomes 132.
uint32_t expand5(uint32_t c) { return (c * 33) >> 2; }

bool readInfo(Handle h, BITMAPINFOHEADER& info) {
  if (GetHandleSize(h) < static_cast<Size>(kInfoOffset + kInfoSize)) return false;
  std::memcpy(&info, *h + kInfoOffset, kInfoSize);
  // A header whose size field is not 40 is not treated as a bitmap.
  return info.biSize == kInfoSize;
}

}  // namespace

bool isScrapPicture(Handle h) {
  MasterPointerRecord* r = liveRecord(h);
  return r != nullptr && (r->state & kCBit) != 0;
}

bool copyIntoScrapPicture(const BitMap* srcBits, const Rect& srcRectIn, const Rect& dstRectIn) {
  GrafPtr port = currentPort();
  if (port == nullptr || port->picSave == nullptr) return false;
  Recorder* rec = nullptr;
  for (Recorder* r = recorderChain(); r != nullptr; r = r->outer)
    if (r->port == port && r->picture == port->picSave && r->scrap) rec = r;
  // A false result means no scrap picture is being filled. Every later return is true, whether or
  // not pixels were copied. The loop keeps the last match in the chain.
  if (rec == nullptr) return false;
  // Only direct pixels of 16 or 32 bits are copied; the transfer is taken
  // whatever it holds.
  if ((srcBits->rowBytes & 0x8000) == 0) return true;
  const PixMap* pm = reinterpret_cast<const PixMap*>(srcBits);
  if (pm->pixelType != RGBDirect || (pm->pixelSize != 16 && pm->pixelSize != 32) || pm->baseAddr == nullptr)
    return true;
  Handle pic = rec->picture;
  BITMAPINFOHEADER info;
  // Only 24-bit scrap bitmaps, as made by TBX_OpenScrapPict, are written to.
  if (!readInfo(pic, info) || info.biBitCount != 24) return true;
  int width = info.biWidth, height = info.biHeight;
  size_t rowLength = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};

  // Both rectangles relative to their own origin, clipped to the picture
  // and to the source bounds by the same amounts.
  Rect dst = dstRectIn, src = srcRectIn;
  // With the scrap rectangle's top-left at (top 100, left 50), a destination of top 90, left 60,
  // bottom 120, right 80 becomes top -10, left 10, bottom 20, right 30. cutTop is then 10. For a
  // 50-row bitmap and ample source bounds, 20 rows are copied, starting at bitmap row 0.
  OffsetRec(&dst, static_cast<short>(-rec->scrapRect.left), static_cast<short>(-rec->scrapRect.top));
  int cutTop = std::max({0, -dst.top, pm->bounds.top - src.top});
  int cutLeft = std::max({0, -dst.left, pm->bounds.left - src.left});
  int rows = std::min({dst.bottom - dst.top, height - dst.top, pm->bounds.bottom - src.top}) - cutTop;
  int cols = std::min({dst.right - dst.left, width - dst.left, pm->bounds.right - src.left}) - cutLeft;
  rows = std::min(rows, src.bottom - src.top - cutTop);
  cols = std::min(cols, src.right - src.left - cutLeft);
  if (rows <= 0 || cols <= 0) return true;
  size_t srcRowBytes = static_cast<size_t>(pm->rowBytes & 0x3FFF);
  uint8_t* image = reinterpret_cast<uint8_t*>(*pic) + kInfoOffset + kInfoSize;
  for (int y = 0; y < rows; ++y) {
    int dy = dst.top + cutTop + y, sy = src.top + cutTop + y - pm->bounds.top;
    // Rows are stored bottom-up, so picture row dy lands at stored row height-dy-1.
    uint8_t* out = image + static_cast<size_t>(height - dy - 1) * rowLength + static_cast<size_t>(dst.left + cutLeft) * 3;
    const uint8_t* in = reinterpret_cast<const uint8_t*>(pm->baseAddr) + static_cast<size_t>(sy) * srcRowBytes;
    int sx = src.left + cutLeft - pm->bounds.left;
    for (int x = 0; x < cols; ++x) {
      if (pm->pixelSize == 16) {
        uint16_t p;
        std::memcpy(&p, in + 2 * static_cast<size_t>(sx + x), 2);
        // The 16-bit pixel's low five bits become the first byte of each stored triple, the next
        // five the second, and bits 10 to 14 the third.
        out[3 * x] = static_cast<uint8_t>(expand5(p & 31));
        out[3 * x + 1] = static_cast<uint8_t>(expand5((p >> 5) & 31));
        out[3 * x + 2] = static_cast<uint8_t>(expand5((p >> 10) & 31));
      } else {
        // A 32-bit pixel contributes its first three bytes in memory order.
        std::memcpy(out + 3 * x, in + 4 * static_cast<size_t>(sx + x), 3);
      }
    }
  }
  return true;
}

void drawScrapPicture(Handle h, const Rect& dstRect) {
  GrafPtr port = currentPort();
  if (port == nullptr || !isColourPort(port)) return;
  BITMAPINFOHEADER info;
  if (!readInfo(h, info) || info.biCompression != BI_RGB || (info.biBitCount != 8 && info.biBitCount != 24)) return;
  // A negative height is a top-down bitmap.
  bool topDown = info.biHeight < 0;
  int64_t width = info.biWidth, height = topDown ? -static_cast<int64_t>(info.biHeight) : info.biHeight;
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return;
  // Stored rows are padded to 4 bytes. 10 pixels at 24 bits take 30 bytes, padded to 32.
  size_t rowLength = (static_cast<size_t>(width) * info.biBitCount / 8 + 3) & ~size_t{3};
  // An 8-bit bitmap with biClrUsed 0 has a full table of 256 four-byte entries.
  size_t colours = info.biBitCount == 8 ? (info.biClrUsed != 0 ? info.biClrUsed : 256) : 0;
  if (colours > 256) return;
  size_t imageAt = kInfoOffset + kInfoSize + colours * 4;
  size_t size = static_cast<size_t>(GetHandleSize(h));
  // Both the table and every row must lie inside the handle before any byte is read.
  if (imageAt > size || rowLength * static_cast<size_t>(height) > size - imageAt) return;
  std::vector<uint32_t> pixels;
  pixels.resize(static_cast<size_t>(width * height));
  const uint8_t* table = reinterpret_cast<const uint8_t*>(*h) + kInfoOffset + kInfoSize;
  const uint8_t* image = reinterpret_cast<const uint8_t*>(*h) + imageAt;
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* row = image + static_cast<size_t>(topDown ? y : height - 1 - y) * rowLength;
    uint32_t* out = pixels.data() + y * width;
    for (int64_t x = 0; x < width; ++x) {
      const uint8_t* bgr = row + 3 * x;
      if (info.biBitCount == 8) {
        // Returns before drawing anything at all, even for rows already converted.
        if (row[x] >= colours) return;  // an index past the table: not drawn
        bgr = table + 4 * row[x];
      }
      // Stored bytes are blue, green, red, and they are built into a 0x00RRGGBB word.
      out[x] = (static_cast<uint32_t>(bgr[2]) << 16) | (static_cast<uint32_t>(bgr[1]) << 8) | bgr[0];
    }
  }
  // A direct pixmap's row bytes must fit 14 bits, so bitmaps wider than 4095 pixels are not drawn.
  if (width * 4 > 0x3FFF) return;
  PixMap pm = directPixMap(pixels.data(), static_cast<int>(width), static_cast<int>(height));
  // Only the destination's top-left is used: the bitmap is drawn at its own size.
  Rect to{dstRect.top, dstRect.left, static_cast<short>(dstRect.top + height), static_cast<short>(dstRect.left + width)};
  CopyBits(reinterpret_cast<const BitMap*>(&pm), &port->portBits, &pm.bounds, &to, srcCopy, nullptr);
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI PicHandle TBX_OpenScrapPict(const Rect* r) {
  GrafPtr port = currentPort();
  if (port == nullptr || r == nullptr || rectEmpty(*r)) return nullptr;
  int width = r->right - r->left, height = r->bottom - r->top;
  // A 24-bit row of width pixels is padded to a multiple of 4 bytes, as drawScrapPicture and
  // copyIntoScrapPicture expect.
  size_t rowLength = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  size_t total = kInfoOffset + kInfoSize + rowLength * static_cast<size_t>(height);
  Handle h = NewHandleClear(static_cast<Size>(total));
  if (h == nullptr) return nullptr;
  Recorder* rec = newRecorder(port, h);
  if (rec == nullptr) {
    DisposeHandle(h);
    return nullptr;
  }
  rec->scrap = true;
  rec->scrapRect = *r;
  PicPtr pic = reinterpret_cast<PicPtr>(*h);
  // picSize is a short, so it holds the total only while the total fits 16 bits.
  pic->picSize = static_cast<short>(total);
  pic->picFrame = Rect{0, 0, static_cast<short>(height), static_cast<short>(width)};
  // A positive height makes the rows bottom-up, matching the row arithmetic in
  // copyIntoScrapPicture.
  BITMAPINFOHEADER info{40, width, height, 1, 24, BI_RGB, static_cast<DWORD>(rowLength * static_cast<size_t>(height)),
                        2800, 2800, 0, 0};
  std::memcpy(*h + kInfoOffset, &info, kInfoSize);
  // The C bit is what isScrapPicture checks, and it sends DrawPicture to drawScrapPicture.
  HSetCBit(h);
  return reinterpret_cast<PicHandle>(h);
}

}  // extern "C"
