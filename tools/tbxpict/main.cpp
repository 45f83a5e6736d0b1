// tbxpict: shows, draws and makes pictures with the library's own reader,
// player and recorder.
//
//   tbxpict info FILE                   header and opcodes with their offsets
//   tbxpict png FILE OUT.png [--scale N] plays the picture into memory, saves it
//   tbxpict make IN.png OUT.pict         records the image with CopyBits into a
//                                        version 2 picture file
//
// FILE is a picture file (512-byte header) or a bare picture resource.
// Exits with 0 on success, 1 on a failure it reports (a damaged picture
// with the offset of the fault), 2 on a usage error; errors go to standard
// error.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MacMemory.h"
#include "Quickdraw.h"
#include "TBXLib.h"
#include "gdi/surface_access.h"
#include "pictures/picture_format.h"
#include "pictures/picture_internal.h"
#include "pictures/pixel_patterns.h"
#include "quickdraw/port_extension.h"
#include "windows.h"

using namespace tbx;

namespace {

// Returns 2, the usage-error exit status, so main can return its result directly.
int usage() {
  std::fprintf(stderr,
               "usage: tbxpict info FILE\n       tbxpict png FILE OUT.png [--scale N]\n"
               "       tbxpict make IN.png OUT.pict\n");
  return 2;
}

// Appends the whole file to `bytes` in 64 KiB reads and returns false when the file cannot be
// opened or a read error occurs; on a read error `bytes` may already hold part of the file.
bool readFile(const char* path, std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
}

// Where the picture starts: 0 for a bare resource, 512 after a file
// header. A picture is recognised by its version bytes after the frame.
bool findPicture(const std::vector<uint8_t>& bytes, size_t& start) {
  // The 512-byte file-header position is tried before offset 0, so a match after a file header
  // wins. Each candidate needs 12 bytes: the size word and frame, then the two version bytes. 0x11
  // 0x01 marks version 1, and 0x00 0x11 begins the version 2 opcode.
  for (size_t candidate : {kPictFileHeaderSize, size_t{0}}) {
    if (bytes.size() < candidate + 12) continue;
    const uint8_t* p = bytes.data() + candidate + kPictureHeaderSize;
    if ((p[0] == 0x11 && p[1] == 0x01) || (p[0] == 0x00 && p[1] == 0x11)) {
      start = candidate;
      return true;
    }
  }
  return false;
}

// Reads a Rect and prints it as left, top, right, bottom; prints nothing and returns false when
// the source runs short.
bool printRect(const char* label, ByteSource& in) {
  Rect r;
  if (!in.rect(r)) return false;
  std::printf("%s(%d, %d, %d, %d)", label, r.left, r.top, r.right, r.bottom);
  return true;
}

// Walks the opcodes; false with `fault` set at the first damaged one.
bool disassemble(const uint8_t* data, size_t size, size_t base, const char*& fault, size_t& faultAt) {
  // `base` is added to every reported offset, so offsets are counted from the start of the file
  // rather than the picture.
  MemorySource in(data, size);
  Rect frame;
  uint16_t rawSize;
  in.u16(rawSize);
  in.rect(frame);
  std::printf("size %u (16-bit), %zu bytes\nframe (%d, %d, %d, %d)\n", rawSize, size, frame.left, frame.top,
              frame.right, frame.bottom);
  uint8_t start[2];
  int version = 2;
  if (!in.read(start, 2)) {
    fault = "no version";
    faultAt = base + in.offset();
    return false;
  }
  // Version 1 pictures use one-byte opcodes. Otherwise 28 header bytes follow the version bytes; a
  // header version of -2 carries 16.16 fixed resolutions, so 0x00480000 prints as 72 dpi.
  if (start[0] == 0x11 && start[1] == 0x01) {
    version = 1;
    std::printf("version 1\n");
  } else {
    uint8_t header[28];
    if (!in.read(header, sizeof header)) {
      fault = "header ends early";
      faultAt = base + in.offset();
      return false;
    }
    int16_t v = static_cast<int16_t>(readU16(header + 4));
    std::printf("version 2, header version %d", v);
    if (v == -2)
      std::printf(", resolution %.4g x %.4g dpi", readU32(header + 8) / 65536.0, readU32(header + 12) / 65536.0);
    std::printf("\n");
  }
  for (;;) {
    size_t at = in.offset();
    uint16_t op;
    // Running out of bytes breaks the loop, which ends in the "no end opcode" fault below.
    if (version == 1) {
      uint8_t b;
      if (!in.u8(b)) break;
      op = b;
    } else {
      // Version 2 opcodes start on even offsets. A pad byte is skipped and `at` is moved past it,
      // so the printed offset is that of the opcode word itself.
      if ((at & 1) != 0) {
        in.skip(1);
        at++;
      }
      if (!in.u16(op)) break;
    }
    const char* name = opcodeName(op);
    std::printf("%8zu  0x%04X %-20s", base + at, op, name != nullptr ? name : "");
    // The first end opcode 0xFF ends the walk with success; any bytes after it are not examined.
    if (op == 0xFF) {
      std::printf("\n");
      return true;
    }
    OpcodeLayout layout = opcodeLayout(op);
    bool ok = true;
    // Fixed-size data is skipped by the table's size. Word, Long and LongComment data carry their
    // own byte count, which is read and then skipped. A bad count is caught by `ok` after the line
    // is printed.
    switch (layout.data) {
      case OpcodeData::Fixed:
      case OpcodeData::ByOpcode:
        ok = in.skip(layout.size);
        break;
      case OpcodeData::Word:
      case OpcodeData::FontName: {
        uint16_t n = 0;
        ok = in.u16(n) && in.skip(n);
        std::printf(" %u bytes", n);
        break;
      }
      case OpcodeData::Long: {
        uint32_t n = 0;
        ok = in.u32(n) && in.skip(n);
        std::printf(" %u bytes", n);
        break;
      }
      case OpcodeData::Region:
      // The size word counts itself and the 8-byte bounds rect, hence at least 10 and a skip of n
      // - 10. Polygon points take 4 bytes each: three points give n = 10 + 12 = 22.
      case OpcodeData::Polygon: {
        uint16_t n = 0;
        ok = in.u16(n) && n >= 10 && (layout.data == OpcodeData::Region || (n - 10) % 4 == 0);
        if (ok) ok = printRect(" bounds ", in) && in.skip(n - 10u);
        std::printf(" size %u", n);
        break;
      }
      case OpcodeData::Text: {
        uint8_t count = 0;
        // The opcode's fixed bytes come before the one-byte count. The buffer is one byte longer
        // and zero-filled, so the text prints as a terminated string.
        ok = in.skip(layout.size) && in.u8(count);
        std::vector<char> text(count + 1u, 0);
        ok = ok && in.read(text.data(), count);
        if (ok) std::printf(" \"%s\"", text.data());
        break;
      }
      case OpcodeData::PixelPattern: {
        PixelPatternRecord pattern;
        // Pattern and image readers report their own error. The fault offset is where their
        // reading stopped, not the opcode's start.
        ImageError e = readPixelPattern(in, pattern);
        if (e != ImageError::None) {
          std::printf("\n");
          fault = imageErrorText(e);
          faultAt = base + in.offset();
          return false;
        }
        if (pattern.type == 2)
          std::printf(" RGB %04X %04X %04X", pattern.rgb.red, pattern.rgb.green, pattern.rgb.blue);
        else if (pattern.type == 1)
          std::printf(" %dx%d, %d bits", pattern.bounds.right - pattern.bounds.left,
                      pattern.bounds.bottom - pattern.bounds.top, pattern.pixelSize);
        break;
      }
      case OpcodeData::BitImage: {
        BitImage image;
        ImageError e = readBitImage(in, op, false, image);
        if (e != ImageError::None) {
          std::printf("\n");
          fault = imageErrorText(e);
          faultAt = base + in.offset();
          return false;
        }
        std::printf(" %dx%d, %d bits, mode %d", image.width, image.height, image.pixelSize, image.mode);
        break;
      }
      case OpcodeData::LongComment: {
        uint16_t kind = 0, n = 0;
        ok = in.u16(kind) && in.u16(n) && in.skip(n);
        std::printf(" kind %u, %u bytes", kind, n);
        break;
      }
    }
    std::printf("\n");
    // A short or out-of-range data block is reported at the offset of the opcode that owns it.
    if (!ok) {
      fault = "opcode data ends early or is out of range";
      faultAt = base + at;
      return false;
    }
  }
  fault = "no end opcode";
  faultAt = base + in.offset();
  return false;
}

// The picture as a handle: its header in host order, its opcodes as stored.
Handle pictureHandle(const std::vector<uint8_t>& bytes, size_t start) {
  // Copies everything from `start` to the end of the file into the handle. The 10-byte size and
  // frame are then rewritten into the Rect's top, left, bottom, right fields from the stored
  // bytes. findPicture's 12-byte check guarantees these bytes exist.
  size_t size = bytes.size() - start;
  Handle h = NewHandle(static_cast<Size>(size));
  if (h == nullptr) return nullptr;
  std::memcpy(*h, bytes.data() + start, size);
  const uint8_t* p = bytes.data() + start;
  PicPtr pic = reinterpret_cast<PicPtr>(*h);
  pic->picSize = static_cast<short>(readU16(p));
  pic->picFrame = Rect{static_cast<short>(readU16(p + 2)), static_cast<short>(readU16(p + 4)),
                       static_cast<short>(readU16(p + 6)), static_cast<short>(readU16(p + 8))};
  return h;
}

// A port over a memory surface of `width` x `height`, white.
class MemoryPort {
 public:
  // A negative height makes the 32-bit DIB top-down, so row 0 is the top line. Pixels per metre
  // are 2800 both ways. If the bitmap or the port cannot be made, `open_` stays false and the
  // destructor undoes only what was created. The portRect and clip are set to the whole surface.
  MemoryPort(long width, long height) {
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{40, static_cast<LONG>(width), static_cast<LONG>(-height), 1, 32, BI_RGB, 0,
                                      2800, 2800, 0, 0};
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap_ == nullptr) return;
    bits_ = static_cast<const uint8_t*>(bits);
    width_ = width;
    height_ = height;
    previous_ = SelectObject(dc_, bitmap_);
    PatBlt(dc_, 0, 0, static_cast<int>(width), static_cast<int>(height), WHITENESS);
    if (OpenPortForHDC(&port_, dc_) != 1) return;
    open_ = true;
    Rect bounds{0, 0, static_cast<short>(height), static_cast<short>(width)};
    port_.portRect = bounds;
    ClipRect(&bounds);
  }
  // The previous object is selected back before the bitmap is deleted, because GDI does not delete
  // a bitmap still selected into a DC.
  ~MemoryPort() {
    if (open_) CloseCPort(&port_);
    if (bitmap_ != nullptr) {
      SelectObject(dc_, previous_);
      DeleteObject(bitmap_);
    }
    DeleteDC(dc_);
  }
  MemoryPort(const MemoryPort&) = delete;
  MemoryPort& operator=(const MemoryPort&) = delete;
  bool open() const { return open_; }
  HDC dc() const { return dc_; }
  GrafPtr port() { return reinterpret_cast<GrafPtr>(&port_); }

  // Saves the surface as an 8-bit RGB PNG. The fastest compression is
  // used: the images are small and the tool is run in batches.
  bool savePng(const char* path) const {
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by longjmp to this setjmp, which then returns nonzero and leaves `ok`
    // false.
    bool ok = info != nullptr && setjmp(png_jmpbuf(png)) == 0;
    if (ok) {
      png_init_io(png, f);
      png_set_compression_level(png, 1);
      png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8,
                   PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      png_write_info(png, info);
      // Surface pixels are bytes blue, green, red, unused.
      png_set_bgr(png);
      png_set_filler(png, 0, PNG_FILLER_AFTER);
      // A 32-bit DIB row is exactly width * 4 bytes with no padding, so row y starts at y * width
      // * 4. On any failure the partly written file is removed.
      for (long y = 0; y < height_; ++y)
        png_write_row(png, const_cast<png_bytep>(bits_ + static_cast<size_t>(y) * static_cast<size_t>(width_) * 4));
      png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0) ok = false;
    if (!ok) std::remove(path);
    return ok;
  }

 private:
  const uint8_t* bits_ = nullptr;
  long width_ = 0, height_ = 0;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  CGrafPort port_{};
  bool open_ = false;
};

// InitGraf must run before the picture is opened or drawn.
int drawToPng(const std::vector<uint8_t>& bytes, size_t start, const char* out, int scale) {
  GrafPtr thePort = nullptr;
  InitGraf(&thePort);
  Handle h = pictureHandle(bytes, start);
  if (h == nullptr) {
    std::fprintf(stderr, "tbxpict: out of memory\n");
    return 1;
  }
  Rect frame = reinterpret_cast<PicPtr>(*h)->picFrame;
  // The frame size is multiplied by the scale: a (0, 0, 480, 640) frame at scale 2 gives a 1280 x
  // 960 surface. Empty, inverted or over-16384 results are refused before any surface is made.
  long width = static_cast<long>(frame.right - frame.left) * scale;
  long height = static_cast<long>(frame.bottom - frame.top) * scale;
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    std::fprintf(stderr, "tbxpict: picture frame (%d, %d, %d, %d) cannot be drawn\n", frame.left, frame.top,
                 frame.right, frame.bottom);
    DisposeHandle(h);
    return 1;
  }
  int rc = 0;
  {
    MemoryPort target(width, height);
    if (!target.open()) {
      std::fprintf(stderr, "tbxpict: cannot open a port\n");
      rc = 1;
    } else {
      Rect bounds{0, 0, static_cast<short>(height), static_cast<short>(width)};
      // The bounds rect covers the whole scaled surface, so the picture is drawn stretched to fill
      // it.
      DrawPicture(reinterpret_cast<PicHandle>(h), &bounds);
      if (const PlaybackFault* fault = lastPlaybackFault()) {
        // Playback offsets count from the picture, so `start` is added to report a file offset.
        std::fprintf(stderr, "tbxpict: damaged picture at offset %zu: %s\n", fault->offset + start, fault->what);
        rc = 1;
      } else if (!target.savePng(out)) {
        std::fprintf(stderr, "tbxpict: cannot write %s\n", out);
        rc = 1;
      }
    }
  }
  DisposeHandle(h);
  return rc;
}

// Records a PNG as a version 2 picture and writes it after a zeroed 512-byte file header.
int makePicture(const char* in, const char* out) {
  std::vector<COLORREF> pixels;
  int32_t width = 0, height = 0;
  if (!win::gdi::loadPng(in, pixels, width, height)) {
    std::fprintf(stderr, "tbxpict: %s: not a PNG image it can read\n", in);
    return 1;
  }
  // The frame's coordinates are 16-bit.
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) {
    std::fprintf(stderr, "tbxpict: %s: %d x %d pixels is too large for a picture\n", in, width, height);
    return 1;
  }
  GrafPtr thePort = nullptr;
  InitGraf(&thePort);
  std::vector<uint32_t> image(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) {
    COLORREF c = pixels[i];
    // Each COLORREF is repacked as 0x00RRGGBB for the direct pixel map.
    image[i] = (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
  }
  // The port's clip is recorded with the image: it must cover it.
  MemoryPort target(width, height);
  if (!target.open()) {
    std::fprintf(stderr, "tbxpict: cannot open a port\n");
    return 1;
  }
  Rect frame{0, 0, static_cast<short>(height), static_cast<short>(width)};
  // 0x00480000 is 72.0 in 16.16 fixed, used for both resolutions; -2 selects the extended version
  // 2 header.
  OpenCPicParams params{frame, 0x00480000, 0x00480000, -2, 0, 0};
  PicHandle pic = OpenCPicture(&params);
  if (pic == nullptr) {
    std::fprintf(stderr, "tbxpict: out of memory\n");
    return 1;
  }
  // A pixel map's row bytes hold 4,095 32-bit pixels: a wider image is
  // recorded as bands of columns, one transfer each.
  constexpr int32_t kBand = 0x3FFF / 4;
  std::vector<uint32_t> band(static_cast<size_t>(width < kBand ? width : kBand) * static_cast<size_t>(height));
  for (int32_t left = 0; left < width; left += kBand) {
    int32_t columns = width - left < kBand ? width - left : kBand;
    // Rows are packed with a stride of `columns`, so the last, narrower band fills only the front
    // of the buffer.
    for (int32_t y = 0; y < height; ++y)
      std::memcpy(band.data() + static_cast<size_t>(y) * columns, image.data() + static_cast<size_t>(y) * width + left,
                  static_cast<size_t>(columns) * 4);
    PixMap pm = directPixMap(band.data(), columns, height);
    // The bounds start at `left`, so the same rect as source and destination puts the band at its
    // own columns in the picture.
    pm.bounds = Rect{0, static_cast<short>(left), static_cast<short>(height), static_cast<short>(left + columns)};
    CopyBits(reinterpret_cast<const BitMap*>(&pm), &target.port()->portBits, &pm.bounds, &pm.bounds, srcCopy,
             nullptr);
  }
  ClosePicture();
  Size handleSize = GetHandleSize(reinterpret_cast<Handle>(pic));
  // Recording counts as successful only when QuickDraw reports no error and the handle holds at
  // least a picture header.
  int rc = QDError() == noErr && handleSize >= static_cast<Size>(kPictureHeaderSize) ? 0 : 1;
  size_t size = rc == 0 ? static_cast<size_t>(handleSize) : kPictureHeaderSize;
  std::vector<uint8_t> file(kPictFileHeaderSize + size, 0);
  if (rc == 0) std::memcpy(file.data() + kPictFileHeaderSize, *pic, size);
  // The header goes back to file order.
  uint8_t* header = file.data() + kPictFileHeaderSize;
  // writeU16 puts the size and frame back in file order, in the order top, left, bottom, right.
  writeU16(header, static_cast<uint16_t>((**pic).picSize));
  writeU16(header + 2, static_cast<uint16_t>((**pic).picFrame.top));
  writeU16(header + 4, static_cast<uint16_t>((**pic).picFrame.left));
  writeU16(header + 6, static_cast<uint16_t>((**pic).picFrame.bottom));
  writeU16(header + 8, static_cast<uint16_t>((**pic).picFrame.right));
  // The header has already been copied out, so the handle can be released before the error check.
  KillPicture(pic);
  if (rc != 0) {
    std::fprintf(stderr, "tbxpict: out of memory while recording\n");
    return 1;
  }
  FILE* f = std::fopen(out, "wb");
  // Any failed open, short write or failed close removes the output, so no partial picture is
  // left.
  bool ok = f != nullptr && std::fwrite(file.data(), 1, file.size(), f) == file.size();
  if (f != nullptr && std::fclose(f) != 0) ok = false;
  if (!ok) {
    std::fprintf(stderr, "tbxpict: cannot write %s\n", out);
    std::remove(out);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  // The tool draws only into memory: a small screen spares it making and
  // clearing a full-size one.
  setenv("TBX_SCREEN", "64x64", 0);
  std::string command = argv[1];
  // "make" is handled before the input is read, because its input is a PNG rather than a picture.
  if (command == "make") return argc == 4 ? makePicture(argv[2], argv[3]) : usage();
  std::vector<uint8_t> bytes;
  if (!readFile(argv[2], bytes)) {
    std::fprintf(stderr, "tbxpict: cannot read %s\n", argv[2]);
    return 1;
  }
  size_t start = 0;
  if (!findPicture(bytes, start)) {
    std::fprintf(stderr, "tbxpict: %s: not a picture (no version at offset 10 or 522)\n", argv[2]);
    return 1;
  }
  if (command == "info") {
    if (argc != 3) return usage();
    const char* fault = nullptr;
    size_t at = 0;
    if (!disassemble(bytes.data() + start, bytes.size() - start, start, fault, at)) {
      std::fprintf(stderr, "tbxpict: %s: damaged picture at offset %zu: %s\n", argv[2], at, fault);
      return 1;
    }
    return 0;
  }
  if (command == "png") {
    if (argc != 4 && argc != 6) return usage();
    int scale = 1;
    if (argc == 6) {
      if (std::strcmp(argv[4], "--scale") != 0) return usage();
      // atoi gives 0 for text that is not a number, which the 1 to 16 range check sends to usage.
      scale = std::atoi(argv[5]);
      if (scale < 1 || scale > 16) return usage();
    }
    return drawToPng(bytes, start, argv[3], scale);
  }
  return usage();
}
