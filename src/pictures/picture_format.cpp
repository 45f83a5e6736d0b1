/*
 * The picture format's byte cursor, the table of opcode data layouts (for
 * skipping what the player does not act on, and for the disassembler), and
 * the byte order of long comments.
 */
#include "pictures/picture_format.h"

#include <cstring>

namespace tbx {

// Consumes n bytes through read, at most 256 at a time, because read is the only primitive every
// source has; on a short source it returns false after part of the bytes are already taken.
bool ByteSource::skip(size_t n) {
  uint8_t scratch[256];
  while (n > 0) {
    size_t step = n < sizeof scratch ? n : sizeof scratch;
    if (!read(scratch, step)) return false;
    n -= step;
  }
  return true;
}

// Each reader assembles big-endian bytes into host order, and returns false with its output
// untouched when the source ends first.
bool ByteSource::u16(uint16_t& v) {
  uint8_t b[2];
  if (!read(b, 2)) return false;
  v = readU16(b);
  return true;
}

// Reinterprets the 16 bits as two's complement, so 0xFFFF gives -1.
bool ByteSource::s16(int16_t& v) {
  uint16_t u;
  if (!u16(u)) return false;
  v = static_cast<int16_t>(u);
  return true;
}

bool ByteSource::u32(uint32_t& v) {
  uint8_t b[4];
  if (!read(b, 4)) return false;
  v = readU32(b);
  return true;
}

// The fields come in the picture's order top, left, bottom, right, and each 16-bit word is taken
// as signed.
bool ByteSource::rect(Rect& r) {
  uint8_t b[8];
  if (!read(b, 8)) return false;
  r.top = static_cast<short>(readU16(b));
  r.left = static_cast<short>(readU16(b + 2));
  r.bottom = static_cast<short>(readU16(b + 4));
  r.right = static_cast<short>(readU16(b + 6));
  return true;
}

// The vertical coordinate comes before the horizontal one in the data.
bool ByteSource::point(Point& p) {
  uint8_t b[4];
  if (!read(b, 4)) return false;
  p.v = static_cast<short>(readU16(b));
  p.h = static_cast<short>(readU16(b + 2));
  return true;
}

// The count's width follows the row bytes: a row of 300 bytes has a 2-byte count, one of 250 or
// fewer a single byte. The packed length is not checked against rowBytes here; unpacking does
// that.
bool readPackedRow(ByteSource& in, size_t rowBytes, std::vector<uint8_t>& packed) {
  uint16_t count;
  if (rowBytes > 250) {
    if (!in.u16(count)) return false;
  } else {
    uint8_t c;
    if (!in.u8(c)) return false;
    count = c;
  }
  packed.resize(count);
  return in.read(packed.data(), count);
}

bool MemorySource::read(void* out, size_t n) {
  // The test is written as n > size_ - pos_ so that pos_ + n cannot overflow. A short read moves
  // the cursor to the end, so every later read fails too and offset reports the end.
  if (n > size_ - pos_) {
    pos_ = size_;
    return false;
  }
  if (n > 0) std::memcpy(out, data_ + pos_, n);
  pos_ += n;
  return true;
}

OpcodeLayout opcodeLayout(uint16_t op) {
  using D = OpcodeData;
  // From 0x0100 to 0x7FFF the data length is the opcode shifted right by 7 (0x0C00, the header
  // opcode, gives 24 bytes). Opcodes 0x8000-0x80FF carry no data, and the rest carry a 32-bit
  // length.
  if (op >= 0x0100) {
    if (op <= 0x7FFF) return {D::ByOpcode, static_cast<uint32_t>(op >> 7)};
    if (op <= 0x80FF) return {D::Fixed, 0};
    return {D::Long, 0};
  }
  switch (op) {
    case 0x00: return {D::Fixed, 0};
    case 0x01: return {D::Region, 0};
    case 0x02: case 0x09: case 0x0A: case 0x10: return {D::Fixed, 8};
    case 0x03: case 0x05: case 0x08: case 0x0D: case 0x15: case 0x16: return {D::Fixed, 2};
    case 0x04: return {D::Fixed, 1};
    case 0x06: case 0x07: case 0x0B: case 0x0C: case 0x0E: case 0x0F: return {D::Fixed, 4};
    case 0x11: return {D::Fixed, 2};
    case 0x12: case 0x13: case 0x14: return {D::PixelPattern, 0};
    case 0x1A: case 0x1B: case 0x1D: case 0x1F: return {D::Fixed, 6};
    case 0x20: return {D::Fixed, 8};
    case 0x21: return {D::Fixed, 4};
    case 0x22: return {D::Fixed, 6};
    case 0x23: return {D::Fixed, 2};
    case 0x28: return {D::Text, 4};
    case 0x29: case 0x2A: return {D::Text, 1};
    case 0x2B: return {D::Text, 2};
    case 0x2C: return {D::FontName, 0};
    case 0x2D: return {D::Fixed, 10};
    case 0x90: case 0x91: case 0x98: case 0x99: case 0x9A: case 0x9B: return {D::BitImage, 0};
    case 0xA0: return {D::Fixed, 2};
    case 0xA1: return {D::LongComment, 0};
    default: break;
  }
  // Shape opcodes come in rows of 16. The first eight of each row carry a rectangle (8 bytes), and
  // those of the arc row a rectangle plus two angles (12). The "Same" arcs carry only the angles
  // (4), while the "Same" forms of the other shapes fall through to the final no-data case.
  if (op >= 0x30 && op <= 0x37) return {D::Fixed, 8};
  if (op >= 0x40 && op <= 0x47) return {D::Fixed, 8};
  if (op >= 0x50 && op <= 0x57) return {D::Fixed, 8};
  if (op >= 0x60 && op <= 0x67) return {D::Fixed, 12};
  if (op >= 0x68 && op <= 0x6F) return {D::Fixed, 4};
  if (op >= 0x70 && op <= 0x74) return {D::Polygon, 0};
  if (op >= 0x80 && op <= 0x87) return {D::Region, 0};
  // Reserved opcodes in these ranges are skipped by their 16-bit length.
  if ((op >= 0x24 && op <= 0x27) || op == 0x2E || op == 0x2F || (op >= 0x75 && op <= 0x77) ||
      (op >= 0x92 && op <= 0x97) || (op >= 0x9C && op <= 0x9F) ||
      (op >= 0xA2 && op <= 0xAF))
    return {D::Word, 0};
  if (op >= 0xD0 && op <= 0xFE) return {D::Long, 0};
  return {D::Fixed, 0};  // 0x17-0x19, 0x1C, 0x1E, 0x3D-0x3F, 0x78-0x7F, 0x88-0x8F, 0xB0-0xCF, 0xFF
}

const char* opcodeName(uint16_t op) {
  static const char* const kNames[] = {
      "NOP", "Clip", "BkPat", "TxFont", "TxFace", "TxMode", "SpExtra", "PnSize", "PnMode", "PnPat",
      "FillPat", "OvSize", "Origin", "TxSize", "FgColor", "BkColor", "TxRatio", "Version",
      "BkPixPat", "PnPixPat", "FillPixPat", "PnLocHFrac", "ChExtra", nullptr, nullptr, nullptr,
      "RGBFgCol", "RGBBkCol", "HiliteMode", "HiliteColor", "DefHilite", "OpColor", "Line",
      "LineFrom", "ShortLine", "ShortLineFrom", nullptr, nullptr, nullptr, nullptr, "LongText",
      "DHText", "DVText", "DHDVText", "FontName", "LineJustify", nullptr, nullptr};
  static const char* const kShapes[] = {"Rect", "RRect", "Oval", "Arc", "Poly", "Rgn"};
  static const char* const kVerbs[] = {"frame", "paint", "erase", "invert", "fill"};
  // kNames covers opcodes 0x00-0x2F by index; its nullptr slots are opcodes without a name.
  if (op < sizeof kNames / sizeof kNames[0]) return kNames[op];
  // Shape opcodes are named from their bits. (op - 0x30) >> 4 picks the shape, bit 3 the "Same"
  // form and bits 0-2 the verb, so 0x39 gives "paintSameRect" and 0x84 "fillRgn". Verbs 5-7 get no
  // name.
  if (op >= 0x30 && op <= 0x8F && (op & 7) <= 4) {
    // There is one static buffer per shape, form and verb, filled on first request; the returned
    // pointer stays valid for the program's life.
    static char names[6][2][5][24];
    int shape = (op - 0x30) >> 4, same = (op >> 3) & 1, verb = op & 7;
    char* n = names[shape][same][verb];
    if (n[0] == 0) {
      const char* s = kShapes[shape];
      // Built once per name; the buffer holds the longest ("invertSameRRect").
      size_t i = 0;
      for (const char* p = kVerbs[verb]; *p != 0; ++p) n[i++] = *p;
      if (same != 0)
        for (const char* p = "Same"; *p != 0; ++p) n[i++] = *p;
      for (const char* p = s; *p != 0; ++p) n[i++] = *p;
      n[i] = 0;
    }
    return n;
  }
  switch (op) {
    case 0x90: return "BitsRect";
    case 0x91: return "BitsRgn";
    case 0x98: return "PackBitsRect";
    case 0x99: return "PackBitsRgn";
    case 0x9A: return "DirectBitsRect";
    case 0x9B: return "DirectBitsRgn";
    case 0xA0: return "ShortComment";
    case 0xA1: return "LongComment";
    case 0xFF: return "OpEndPic";
    case 0x0C00: return "HeaderOp";
    case 0x8200: return "CompressedQuickTime";
    case 0x8201: return "UncompressedQuickTime";
    default: return nullptr;
  }
}

namespace {
// Both swaps do nothing when the field would reach past size. Each is its own inverse, so one call
// converts in either direction.
void swap16At(uint8_t* data, size_t size, size_t at) {
  if (at + 2 > size) return;
  uint8_t t = data[at];
  data[at] = data[at + 1];
  data[at + 1] = t;
}
void swap32At(uint8_t* data, size_t size, size_t at) {
  if (at + 4 > size) return;
  uint8_t a = data[at], b = data[at + 1];
  data[at] = data[at + 3];
  data[at + 1] = data[at + 2];
  data[at + 2] = b;
  data[at + 3] = a;
}
}  // namespace

void swapCommentData(int16_t kind, uint8_t* data, size_t size) {
  if (data == nullptr) return;
  // Every position is checked against the data's own length: a short
  // comment of a known kind keeps the bytes it does not have.
  switch (kind) {
    // Kind 150 swaps a word at offset 2, then a long at 6 and a word at 10 only when the data
    // reaches them; an 8-byte comment swaps just the word.
    case 150:
      swap16At(data, size, 2);
      if (size > 6) swap32At(data, size, 6);
      if (size > 10) swap16At(data, size, 10);
      break;
    // These kinds are swapped only at exactly 8 bytes, as two longs; any other length is left
    // unchanged.
    case 154:
    case 202:
      if (size == 8) {
        swap32At(data, size, 0);
        swap32At(data, size, 4);
      }
      break;
    case 182:
      if (size == 4) {
        swap16At(data, size, 0);
        swap16At(data, size, 2);
      }
      break;
    // Kind 200 swaps two words when it has at least 4 bytes, and a long at offset 4 when it has at
    // least 8.
    case 200:
      if (size >= 4) {
        swap16At(data, size, 0);
        swap16At(data, size, 2);
      }
      if (size >= 8) swap32At(data, size, 4);
      break;
    default: break;
  }
}

}  // namespace tbx
