/*
 * The bit-image opcodes (0x90, 0x91, 0x98, 0x99, 0x9A, 0x9B): their bit map
 * or pixel map header, colour table, mask region and rows, unpacked and
 * turned into 32-bit pixels (0x00RRGGBB) for one transfer. Also PackBits in
 * both directions for the recorder and the tool.
 *
 * Every length is checked against the data present and against the row
 * it fills: a damaged image stops at its fault with nothing written outside
 * the row buffer.
 */
#include <cstring>
#include <new>

#include "pictures/picture_format.h"

namespace tbx {
namespace {

// The most pixels one image may hold (1 GB of 32-bit pixels would be more
// than any picture of the format's 16-bit bounds can carry usefully).
constexpr uint64_t kMaxImagePixels = uint64_t{1} << 26;

// These are the header fields that decide how rows decode. The defaults (1 bit, one component)
// stand for a plain bit map, which has no pixel map fields.
struct PixMapHeader {
  bool isPixMap = false;
  uint16_t rowBytes = 0;
  uint16_t packType = 0;
  uint16_t pixelType = 0;
  uint16_t pixelSize = 1;
  uint16_t cmpCount = 1;
};

// Reads the 36 bytes of pixel map fields that follow the row bytes and bounds, keeping only the
// pack type, pixel type, depth and component count; the && chain stops at the first field the data
// lacks.
bool readPixMapFields(ByteSource& in, PixMapHeader& h) {
  uint16_t version, cmpSize;
  uint32_t packSize, hRes, vRes, planeBytes, table, reserved;
  return in.u16(version) && in.u16(h.packType) && in.u32(packSize) && in.u32(hRes) && in.u32(vRes) &&
         in.u16(h.pixelType) && in.u16(h.pixelSize) && in.u16(h.cmpCount) && in.u16(cmpSize) &&
         in.u32(planeBytes) && in.u32(table) && in.u32(reserved);
}

// A colour table of up to 256 entries; `count` is the table's size.
struct Palette {
  // Entries are held as 0x00RRGGBB; count bounds the pixel values a row may use.
  uint32_t colour[256];
  uint32_t count;
};

ImageError readColourTable(ByteSource& in, Palette& palette) {
  uint32_t seed;
  uint16_t flags, size;
  if (!in.u32(seed) || !in.u16(flags) || !in.u16(size)) return ImageError::Truncated;
  // The size field is signed and one less than the entry count: 0xFFFF gives an empty table, and
  // 255 gives 256 entries. Values below -1 wrap count to a huge number and are refused, as are
  // counts above 256.
  uint32_t count = static_cast<uint32_t>(static_cast<int16_t>(size)) + 1;
  if (static_cast<int16_t>(size) < -1 || count > 256) return ImageError::BadHeader;
  // The table is zeroed first, so any entry the data never sets reads as black.
  std::memset(palette.colour, 0, sizeof palette.colour);
  palette.count = count;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t entry[8];
    if (!in.read(entry, 8)) return ImageError::Truncated;
    // A device table (flags' top bit) is indexed by position, others by
    // each entry's value.
    uint32_t index = (flags & 0x8000) != 0 ? i : readU16(entry);
    if (index >= count) return ImageError::BadHeader;
    // Each 16-bit component keeps only its high byte. An index seen twice keeps its last colour.
    palette.colour[index] = (static_cast<uint32_t>(entry[2]) << 16) | (static_cast<uint32_t>(entry[4]) << 8) | entry[6];
  }
  return ImageError::None;
}

// Widens a 5-bit component to 8 bits so that 0 stays 0 and 31 becomes 255 ((31 * 33) >> 2); 16
// gives 132.
uint32_t expand5(uint32_t c) { return (c * 33) >> 2; }

}  // namespace

const char* imageErrorText(ImageError e) {
  switch (e) {
    case ImageError::None: return "no fault";
    case ImageError::Truncated: return "image data ends early";
    case ImageError::BadHeader: return "image header out of range";
    case ImageError::BadRow: return "packed row damaged or longer than its row bytes";
    case ImageError::BadPixel: return "pixel value past the colour table";
    case ImageError::TooLarge: return "image too large";
    case ImageError::NoMemory: return "out of memory";
  }
  // Reached only for a value outside the enumeration.
  return "unknown fault";
}

namespace {

// PackBits in units of `unit` bytes: a flag byte n >= 0 followed by n + 1
// units, or n < 0 followed by one unit repeated 1 - n times (-128: none).
bool unpackRow(const uint8_t* packed, size_t packedSize, uint8_t* out, size_t outSize, size_t unit) {
  size_t in = 0, at = 0;
  while (in < packedSize) {
    int8_t flag = static_cast<int8_t>(packed[in++]);
    // A flag of -128 is skipped without output.
    if (flag == -128) continue;
    bool literal = flag >= 0;
    size_t units = literal ? static_cast<size_t>(flag) + 1 : static_cast<size_t>(1 - flag);
    size_t n = units * unit;
    // A literal needs all its units in the input, a repeat only one, and both must fit in what is
    // left of the row. For example, flag 0xFE (-2) at unit 1 writes 3 copies of the next byte.
    if ((literal ? n : unit) > packedSize - in || n > outSize - at) return false;
    if (literal) {
      std::memcpy(out + at, packed + in, n);
      in += n;
    } else {
      for (size_t k = 0; k < units; ++k) std::memcpy(out + at + k * unit, packed + in, unit);
      in += unit;
    }
    at += n;
  }
  // When the packed data is shorter than the row, the tail is zeroed rather than left stale.
  if (at < outSize) std::memset(out + at, 0, outSize - at);
  return true;
}

}  // namespace

bool unpackBitsRow(const uint8_t* packed, size_t packedSize, uint8_t* out, size_t outSize) {
  return unpackRow(packed, packedSize, out, outSize, 1);
}

bool unpackWordsRow(const uint8_t* packed, size_t packedSize, uint8_t* out, size_t outSize) {
  return unpackRow(packed, packedSize, out, outSize, 2);
}

// Runs of three or more equal bytes, and a pair that ends the row, become a repeat with flag 1 -
// run, so four zeros give 0xFD 0x00. Everything else goes out as literal stretches with flag n -
// 1. Runs and stretches both stop at 128.
void packBitsRow(const uint8_t* row, size_t size, std::vector<uint8_t>& out) {
  size_t i = 0;
  while (i < size) {
    size_t run = 1;
    while (i + run < size && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 3 || (run == 2 && i + run == size)) {
      out.push_back(static_cast<uint8_t>(1 - static_cast<int>(run)));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    // A literal stretch up to the next run of three.
    size_t start = i, n = 0;
    while (i < size && n < 128) {
      // A stretch stops before a run of three so the next pass can encode that run as a repeat; a
      // mere pair stays in the literal.
      if (i + 2 < size && row[i] == row[i + 1] && row[i] == row[i + 2]) break;
      ++i;
      ++n;
    }
    out.push_back(static_cast<uint8_t>(n - 1));
    out.insert(out.end(), row + start, row + start + n);
  }
}

PixMap directPixMap(uint32_t* pixels, int width, int height) {
  PixMap pm{};
  pm.baseAddr = reinterpret_cast<Ptr>(pixels);
  // The top bit marks a pixel map, and width * 4 must fit in the remaining 14 bits, hence the
  // limit on width.
  pm.rowBytes = static_cast<short>(0x8000 | (width * 4));
  pm.bounds = Rect{0, 0, static_cast<short>(height), static_cast<short>(width)};
  pm.pixelType = RGBDirect;
  pm.pixelSize = 32;
  pm.cmpCount = 3;
  pm.cmpSize = 8;
  // 72 dots per inch as Fixed.
  pm.hRes = pm.vRes = 0x00480000;
  return pm;
}

ImageError readBitImage(ByteSource& in, uint16_t opcode, bool decode, BitImage& out) {
  bool direct = opcode == 0x9A || opcode == 0x9B;
  bool withMask = (opcode & 1) != 0;
  bool packedOpcode = opcode >= 0x98;
  // The direct opcodes begin with a base address word that is read and dropped.
  if (direct) {
    uint32_t baseAddr;
    if (!in.u32(baseAddr)) return ImageError::Truncated;
  }
  PixMapHeader h;
  uint16_t raw;
  if (!in.u16(raw) || !in.rect(out.bounds)) return ImageError::Truncated;
  // The row-bytes word's top bit marks a pixel map, and the direct opcodes are pixel maps
  // regardless. A pixel map keeps 14 bits of row bytes, a bit map 15.
  h.isPixMap = (raw & 0x8000) != 0 || direct;
  h.rowBytes = static_cast<uint16_t>(raw & (h.isPixMap ? 0x3FFF : 0x7FFF));
  Palette palette;
  // A bit map, which has no colour table, draws 0 as white and 1 as black.
  palette.count = 2;
  palette.colour[0] = 0xFFFFFF;
  palette.colour[1] = 0x000000;
  if (h.isPixMap) {
    if (!readPixMapFields(in, h)) return ImageError::Truncated;
    if (direct) {
      if (h.pixelSize != 16 && h.pixelSize != 32) return ImageError::BadHeader;
    } else {
      if (h.pixelSize != 1 && h.pixelSize != 2 && h.pixelSize != 4 && h.pixelSize != 8) return ImageError::BadHeader;
      ImageError e = readColourTable(in, palette);
      if (e != ImageError::None) return e;
    }
  }
  if (!in.rect(out.srcRect) || !in.rect(out.dstRect) || !in.s16(out.mode)) return ImageError::Truncated;
  out.maskRegion.clear();
  if (withMask) {
    uint16_t size;
    if (!in.u16(size)) return ImageError::Truncated;
    // The size counts its own word, so 10 is the smallest region. The size is written back at the
    // front so that maskRegion holds the whole region.
    if (size < 10) return ImageError::BadHeader;
    out.maskRegion.resize(size);
    writeU16(out.maskRegion.data(), size);
    if (!in.read(out.maskRegion.data() + 2, size - 2u)) return ImageError::Truncated;
  }
  int width = out.bounds.right - out.bounds.left, height = out.bounds.bottom - out.bounds.top;
  if (width < 0 || height < 0) return ImageError::BadHeader;
  out.width = width;
  out.height = height;
  out.pixelSize = h.pixelSize;
  // The row bytes must hold a full row of pixels: 100 pixels at 4 bits need (400 + 7) / 8 = 50
  // bytes.
  uint64_t minRow = (static_cast<uint64_t>(width) * h.pixelSize + 7) / 8;
  if (h.rowBytes < minRow) return ImageError::BadHeader;
  // The row-bytes limit applies even with decode false; the pixel-count limit applies only when
  // pixels will be stored.
  if (static_cast<uint64_t>(h.rowBytes) * static_cast<uint64_t>(height) > UINT32_MAX) return ImageError::TooLarge;
  if (decode && static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxImagePixels)
    return ImageError::TooLarge;

  // How the rows are stored.
  enum class Rows { Plain, Packed, Words, Planes, ThreeBytes } rows = Rows::Plain;
  // Rows shorter than 8 bytes are never packed, even under the packed opcodes.
  if (packedOpcode && h.rowBytes >= 8) {
    rows = Rows::Packed;
    if (direct) {
      // A direct map with pack type 0 takes the default for its depth: 3 (words) for 16 bits, 4
      // (component planes) for 32. Type 1 is unpacked, and type 2 stores 32-bit pixels as three
      // unpacked bytes. Any other pairing of type and depth is refused.
      uint16_t type = h.packType != 0 ? h.packType : (h.pixelSize == 16 ? 3 : 4);
      if (type == 1) rows = Rows::Plain;
      else if (type == 2 && h.pixelSize == 32) rows = Rows::ThreeBytes;
      else if (type == 3 && h.pixelSize == 16) rows = Rows::Words;
      else if (type == 4 && h.pixelSize == 32) rows = Rows::Planes;
      else return ImageError::BadHeader;
    } else if (h.packType == 1) {
      rows = Rows::Plain;
    }
  }
  // Four components mean an alpha plane ahead of red, green and blue.
  int planes = h.cmpCount == 4 ? 4 : 3;
  size_t rowSize = h.rowBytes;
  // These layouts size the row buffer from the width, not from rowBytes: width 10 with 4 planes
  // unpacks into 40 bytes.
  if (rows == Rows::ThreeBytes) rowSize = static_cast<size_t>(width) * 3;
  if (rows == Rows::Planes) rowSize = static_cast<size_t>(width) * planes;

  std::vector<uint8_t> row, packed;
  if (decode) {
    out.pixels.clear();
    // With decode false, the caller's pixel vector is left as it was.
    out.pixels.resize(static_cast<size_t>(width) * height);
  }
  row.resize(rowSize);
  for (int y = 0; y < height; ++y) {
    if (rows == Rows::Plain || rows == Rows::ThreeBytes) {
      if (!in.read(row.data(), rowSize)) return ImageError::Truncated;
    } else {
      if (!readPackedRow(in, h.rowBytes, packed)) return ImageError::Truncated;
      bool ok = rows == Rows::Words ? unpackWordsRow(packed.data(), packed.size(), row.data(), rowSize)
                                    : unpackBitsRow(packed.data(), packed.size(), row.data(), rowSize);
      if (!ok) return ImageError::BadRow;
    }
    // Indexed pixels are still range-checked when dst is null, while direct rows are only read and
    // unpacked.
    uint32_t* dst = decode ? out.pixels.data() + static_cast<size_t>(y) * width : nullptr;
    const uint8_t* src = row.data();
    if (h.pixelSize <= 8) {
      int perByte = 8 / h.pixelSize;
      uint32_t mask = (1u << h.pixelSize) - 1;
      for (int x = 0; x < width; ++x) {
        // Pixels are taken from the high bits down: at 4 bits, x = 3 lies in byte 1 at shift 0,
        // the low nibble.
        int shift = (perByte - 1 - x % perByte) * h.pixelSize;
        uint32_t value = (src[x / perByte] >> shift) & mask;
        if (value >= palette.count) return ImageError::BadPixel;
        if (dst != nullptr) dst[x] = palette.colour[value];
      }
    } else if (dst == nullptr) {
      continue;
    } else if (h.pixelSize == 16) {
      for (int x = 0; x < width; ++x) {
        uint32_t p = readU16(src + 2 * x);
        // 16-bit pixels hold three 5-bit components, with red in bits 10-14 and bit 15 unused.
        dst[x] = (expand5((p >> 10) & 31) << 16) | (expand5((p >> 5) & 31) << 8) | expand5(p & 31);
      }
    } else if (rows == Rows::Planes) {
      // With an alpha plane, the red plane starts one width into the row.
      const uint8_t* r = src + (planes == 4 ? width : 0);
      const uint8_t* g = r + width;
      const uint8_t* b = g + width;
      for (int x = 0; x < width; ++x)
        dst[x] = (static_cast<uint32_t>(r[x]) << 16) | (static_cast<uint32_t>(g[x]) << 8) | b[x];
    } else if (rows == Rows::ThreeBytes) {
      for (int x = 0; x < width; ++x)
        dst[x] = (static_cast<uint32_t>(src[3 * x]) << 16) | (static_cast<uint32_t>(src[3 * x + 1]) << 8) |
                 src[3 * x + 2];
    } else {
      // Plain 32-bit pixels are 4 bytes each, and the first byte of each is ignored.
      for (int x = 0; x < width; ++x)
        dst[x] = (static_cast<uint32_t>(src[4 * x + 1]) << 16) | (static_cast<uint32_t>(src[4 * x + 2]) << 8) |
                 src[4 * x + 3];
    }
  }
  return ImageError::None;
}

}  // namespace tbx
