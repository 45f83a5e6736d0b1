// tbxpict: shows, draws and makes pictures with the library's own reader,
// player and recorder.
//
//   tbxpict info FILE                   header and opcodes with their offsets
//   tbxpict png FILE OUT.png [--scale N] plays the picture into memory, saves it
//
// FILE is a picture file (512-byte header) or a bare picture resource.
// Exits with 0 on success, 1 on a failure it reports (a damaged picture
// with the offset of the fault), 2 on a usage error; errors go to standard
// error.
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
#include "quickdraw/port_extension.h"
#include "windows.h"

using namespace tbx;

namespace {

int usage() {
  std::fprintf(stderr, "usage: tbxpict info FILE\n       tbxpict png FILE OUT.png [--scale N]\n");
  return 2;
}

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

bool printRect(const char* label, ByteSource& in) {
  Rect r;
  if (!in.rect(r)) return false;
  std::printf("%s(%d, %d, %d, %d)", label, r.left, r.top, r.right, r.bottom);
  return true;
}

// Walks the opcodes; false with `fault` set at the first damaged one.
bool disassemble(const uint8_t* data, size_t size, size_t base, const char*& fault, size_t& faultAt) {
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
    if (version == 1) {
      uint8_t b;
      if (!in.u8(b)) break;
      op = b;
    } else {
      if ((at & 1) != 0) {
        in.skip(1);
        at++;
      }
      if (!in.u16(op)) break;
    }
    const char* name = opcodeName(op);
    std::printf("%8zu  0x%04X %-20s", base + at, op, name != nullptr ? name : "");
    if (op == 0xFF) {
      std::printf("\n");
      return true;
    }
    OpcodeLayout layout = opcodeLayout(op);
    bool ok = true;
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
      case OpcodeData::Polygon: {
        uint16_t n = 0;
        ok = in.u16(n) && n >= 10 && (layout.data == OpcodeData::Region || (n - 10) % 4 == 0);
        if (ok) ok = printRect(" bounds ", in) && in.skip(n - 10u);
        std::printf(" size %u", n);
        break;
      }
      case OpcodeData::Text: {
        uint8_t count = 0;
        ok = in.skip(layout.size) && in.u8(count);
        std::vector<char> text(count + 1u, 0);
        ok = ok && in.read(text.data(), count);
        if (ok) std::printf(" \"%s\"", text.data());
        break;
      }
      case OpcodeData::PixelPattern: {
        uint16_t type = 0;
        ok = in.u16(type) && in.skip(8) && (type == 0 || type == 2 || type == 1);
        if (ok && type == 2) ok = in.skip(6);
        if (ok && type == 1) {
          fault = "full pixel patterns are not listed";
          faultAt = base + at;
          return false;
        }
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

int drawToPng(const std::vector<uint8_t>& bytes, size_t start, const char* out, int scale) {
  GrafPtr thePort = nullptr;
  InitGraf(&thePort);
  Handle h = pictureHandle(bytes, start);
  if (h == nullptr) {
    std::fprintf(stderr, "tbxpict: out of memory\n");
    return 1;
  }
  Rect frame = reinterpret_cast<PicPtr>(*h)->picFrame;
  long width = static_cast<long>(frame.right - frame.left) * scale;
  long height = static_cast<long>(frame.bottom - frame.top) * scale;
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    std::fprintf(stderr, "tbxpict: picture frame (%d, %d, %d, %d) cannot be drawn\n", frame.left, frame.top,
                 frame.right, frame.bottom);
    DisposeHandle(h);
    return 1;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{40, static_cast<LONG>(width), static_cast<LONG>(-height), 1, 32, BI_RGB, 0,
                                    2800, 2800, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, static_cast<int>(width), static_cast<int>(height), WHITENESS);
  CGrafPort port{};
  int rc = 0;
  if (OpenPortForHDC(&port, dc) != 1) {
    std::fprintf(stderr, "tbxpict: cannot open a port\n");
    rc = 1;
  } else {
    Rect bounds{0, 0, static_cast<short>(height), static_cast<short>(width)};
    port.portRect = bounds;
    ClipRect(&bounds);
    DrawPicture(reinterpret_cast<PicHandle>(h), &bounds);
    if (const PlaybackFault* fault = lastPlaybackFault()) {
      std::fprintf(stderr, "tbxpict: damaged picture at offset %zu: %s\n", fault->offset + start, fault->what);
      rc = 1;
    } else if (!win::gdi::saveSurfacePng(dc, out)) {
      std::fprintf(stderr, "tbxpict: cannot write %s\n", out);
      rc = 1;
    }
    CloseCPort(&port);
  }
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
  DisposeHandle(h);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  std::string command = argv[1];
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
      scale = std::atoi(argv[5]);
      if (scale < 1 || scale > 16) return usage();
    }
    return drawToPng(bytes, start, argv[3], scale);
  }
  return usage();
}
