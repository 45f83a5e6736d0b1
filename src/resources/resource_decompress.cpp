/*
 * The decompressors of System 7 compressed resources. Each decoder reads
 * the stream through a cursor that knows where the stored data ends and
 * writes through an output that knows where the result ends: damaged data
 * stops the decoder, never a read or write outside either buffer.
 *
 * Decompressors 0 and 1 emit literals copied from the stream (which they
 * may remember and emit again by index), words from a fixed table, and a
 * few run and delta encodings; 0 counts in words, 1 in bytes. Decompressor
 * 2 emits words from a table of up to 256 (fixed or stored after the
 * header), optionally interleaved with literal words under tag bytes.
 */
#include "resources/resource_decompress.h"

#include "resources/pod_array.h"

namespace tbx {
namespace {

// ---- Tables -----------------------------------------------------------------

// Decompressor 0: the word of code 0x4B + i.
constexpr uint16_t kTableA[179] = {
    0x0000, 0x4EBA, 0x0008, 0x4E75, 0x000C, 0x4EAD, 0x2053, 0x2F0B, 0x6100, 0x0010,
    0x7000, 0x2F00, 0x486E, 0x2050, 0x206E, 0x2F2E, 0xFFFC, 0x48E7, 0x3F3C, 0x0004,
    0xFFF8, 0x2F0C, 0x2006, 0x4EED, 0x4E56, 0x2068, 0x4E5E, 0x0001, 0x588F, 0x4FEF,
    0x0002, 0x0018, 0x6000, 0xFFFF, 0x508F, 0x4E90, 0x0006, 0x266E, 0x0014, 0xFFF4,
    0x4CEE, 0x000A, 0x000E, 0x41EE, 0x4CDF, 0x48C0, 0xFFF0, 0x2D40, 0x0012, 0x302E,
    0x7001, 0x2F28, 0x2054, 0x6700, 0x0020, 0x001C, 0x205F, 0x1800, 0x266F, 0x4878,
    0x0016, 0x41FA, 0x303C, 0x2840, 0x7200, 0x286E, 0x200C, 0x6600, 0x206B, 0x2F07,
    0x558F, 0x0028, 0xFFFE, 0xFFEC, 0x22D8, 0x200B, 0x000F, 0x598F, 0x2F3C, 0xFF00,
    0x0118, 0x81E1, 0x4A00, 0x4EB0, 0xFFE8, 0x48C7, 0x0003, 0x0022, 0x0007, 0x001A,
    0x6706, 0x6708, 0x4EF9, 0x0024, 0x2078, 0x0800, 0x6604, 0x002A, 0x4ED0, 0x3028,
    0x265F, 0x6704, 0x0030, 0x43EE, 0x3F00, 0x201F, 0x001E, 0xFFF6, 0x202E, 0x42A7,
    0x2007, 0xFFFA, 0x6002, 0x3D40, 0x0C40, 0x6606, 0x0026, 0x2D48, 0x2F01, 0x70FF,
    0x6004, 0x1880, 0x4A40, 0x0040, 0x002C, 0x2F08, 0x0011, 0xFFE4, 0x2140, 0x2640,
    0xFFF2, 0x426E, 0x4EB9, 0x3D7C, 0x0038, 0x000D, 0x6006, 0x422E, 0x203C, 0x670C,
    0x2D68, 0x6608, 0x4A2E, 0x4AAE, 0x002E, 0x4840, 0x225F, 0x2200, 0x670A, 0x3007,
    0x4267, 0x0032, 0x2028, 0x0009, 0x487A, 0x0200, 0x2F2B, 0x0005, 0x226E, 0x6602,
    0xE580, 0x670E, 0x660A, 0x0050, 0x3E00, 0x660C, 0x2E00, 0xFFEE, 0x206D, 0x2040,
    0xFFE0, 0x5340, 0x6008, 0x0480, 0x0068, 0x0B7C, 0x4400, 0x41E8, 0x4841,
};
// Decompressor 1: the word of code 0xD5 + i.
constexpr uint16_t kTableB[41] = {
    0x0000, 0x0001, 0x0002, 0x0003, 0x2E01, 0x3E01, 0x0101, 0x1E01, 0xFFFF, 0x0E01,
    0x3100, 0x1112, 0x0107, 0x3332, 0x1239, 0xED10, 0x0127, 0x2322, 0x0137, 0x0706,
    0x0117, 0x0123, 0x00FF, 0x002F, 0x070E, 0xFD3C, 0x0135, 0x0115, 0x0102, 0x0007,
    0x003E, 0x05D5, 0x0201, 0x0607, 0x0708, 0x3001, 0x0133, 0x0010, 0x1716, 0x373E,
    0x3637,
};
// Decompressor 2: the default table, by index.
constexpr uint16_t kTableC[256] = {
    0x0000, 0x0008, 0x4EBA, 0x206E, 0x4E75, 0x000C, 0x0004, 0x7000, 0x0010, 0x0002,
    0x486E, 0xFFFC, 0x6000, 0x0001, 0x48E7, 0x2F2E, 0x4E56, 0x0006, 0x4E5E, 0x2F00,
    0x6100, 0xFFF8, 0x2F0B, 0xFFFF, 0x0014, 0x000A, 0x0018, 0x205F, 0x000E, 0x2050,
    0x3F3C, 0xFFF4, 0x4CEE, 0x302E, 0x6700, 0x4CDF, 0x266E, 0x0012, 0x001C, 0x4267,
    0xFFF0, 0x303C, 0x2F0C, 0x0003, 0x4ED0, 0x0020, 0x7001, 0x0016, 0x2D40, 0x48C0,
    0x2078, 0x7200, 0x588F, 0x6600, 0x4FEF, 0x42A7, 0x6706, 0xFFFA, 0x558F, 0x286E,
    0x3F00, 0xFFFE, 0x2F3C, 0x6704, 0x598F, 0x206B, 0x0024, 0x201F, 0x41FA, 0x81E1,
    0x6604, 0x6708, 0x001A, 0x4EB9, 0x508F, 0x202E, 0x0007, 0x4EB0, 0xFFF2, 0x3D40,
    0x001E, 0x2068, 0x6606, 0xFFF6, 0x4EF9, 0x0800, 0x0C40, 0x3D7C, 0xFFEC, 0x0005,
    0x203C, 0xFFE8, 0xDEFC, 0x4A2E, 0x0030, 0x0028, 0x2F08, 0x200B, 0x6002, 0x426E,
    0x2D48, 0x2053, 0x2040, 0x1800, 0x6004, 0x41EE, 0x2F28, 0x2F01, 0x670A, 0x4840,
    0x2007, 0x6608, 0x0118, 0x2F07, 0x3028, 0x3F2E, 0x302B, 0x226E, 0x2F2B, 0x002C,
    0x670C, 0x225F, 0x6006, 0x00FF, 0x3007, 0xFFEE, 0x5340, 0x0040, 0xFFE4, 0x4A40,
    0x660A, 0x000F, 0x4EAD, 0x70FF, 0x22D8, 0x486B, 0x0022, 0x204B, 0x670E, 0x4AAE,
    0x4E90, 0xFFE0, 0xFFC0, 0x002A, 0x2740, 0x6702, 0x51C8, 0x02B6, 0x487A, 0x2278,
    0xB06E, 0xFFE6, 0x0009, 0x322E, 0x3E00, 0x4841, 0xFFEA, 0x43EE, 0x4E71, 0x7400,
    0x2F2C, 0x206C, 0x003C, 0x0026, 0x0050, 0x1880, 0x301F, 0x2200, 0x660C, 0xFFDA,
    0x0038, 0x6602, 0x302C, 0x200C, 0x2D6E, 0x4240, 0xFFE2, 0xA9F0, 0xFF00, 0x377C,
    0xE580, 0xFFDC, 0x4868, 0x594F, 0x0034, 0x3E1F, 0x6008, 0x2F06, 0xFFDE, 0x600A,
    0x7002, 0x0032, 0xFFCC, 0x0080, 0x2251, 0x101F, 0x317C, 0xA029, 0xFFD8, 0x5240,
    0x0100, 0x6710, 0xA023, 0xFFCE, 0xFFD4, 0x2006, 0x4878, 0x002E, 0x504F, 0x43FA,
    0x6712, 0x7600, 0x41E8, 0x4A6E, 0x20D9, 0x005A, 0x7FFF, 0x51CA, 0x005C, 0x2E00,
    0x0240, 0x48C7, 0x6714, 0x0C80, 0x2E9F, 0xFFD6, 0x8000, 0x1000, 0x4842, 0x4A6B,
    0xFFD2, 0x0048, 0x4A47, 0x4ED1, 0x206F, 0x0041, 0x600C, 0x2A78, 0x422E, 0x3200,
    0x6574, 0x6716, 0x0044, 0x486D, 0x2008, 0x486C, 0x0B7C, 0x2640, 0x0400, 0x0068,
    0x206D, 0x000D, 0x2A40, 0x000B, 0x003E, 0x0220,
};

// Every compressed resource starts with these four bytes; readCompressedHeader rejects anything
// else.
constexpr unsigned char kSignature[4] = {0xA8, 0x9F, 0x65, 0x72};

// ---- Cursor and output ----------------------------------------------------------

class Stream {
 public:
  // Reads big-endian values from data between at and the exclusive end. Each read checks has()
  // first and returns false without moving when the bytes are not there, so damaged data ends
  // decoding instead of reading past end.
  Stream(const unsigned char* data, uint32_t end, uint32_t at) : data_(data), end_(end), at_(at) {}

  bool atEnd() const { return at_ >= end_; }
  uint32_t position() const { return at_; }
  // Checking at_ <= end_ before subtracting keeps the test from wrapping, and subtracting rather
  // than adding keeps a huge count from overflowing at_ + count.
  bool has(uint32_t count) const { return at_ <= end_ && end_ - at_ >= count; }

  bool byte(uint32_t* value) {
    if (!has(1)) return false;
    *value = data_[at_++];
    return true;
  }
  bool word(uint32_t* value) {
    if (!has(2)) return false;
    *value = uint32_t{data_[at_]} << 8 | data_[at_ + 1];
    at_ += 2;
    return true;
  }
  // The bytes of the next `count`, consumed.
  const unsigned char* take(uint32_t count) {
    if (!has(count)) return nullptr;
    const unsigned char* p = data_ + at_;
    at_ += count;
    return p;
  }

  // The variable-length number of decompressors 0 and 1.
  bool number(int32_t* value) {
    // The number has three forms. A byte below 0x80 is the value itself. A lead byte of 0xFF is
    // followed by a 32-bit big-endian value read as signed. Any other lead byte b takes one more
    // byte c and gives b*256 + c - 0xC000, so 80 05 gives -16379 and FE FF gives 16127, a range of
    // -16384 to 16127.
    uint32_t b;
    if (!byte(&b)) return false;
    if (b < 0x80) {
      *value = static_cast<int32_t>(b);
      return true;
    }
    if (b == 0xFF) {
      const unsigned char* p = take(4);
      if (p == nullptr) return false;
      *value = static_cast<int32_t>(uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]);
      return true;
    }
    uint32_t c;
    if (!byte(&c)) return false;
    *value = static_cast<int32_t>(b * 256 + c) - 0xC000;
    return true;
  }

 private:
  const unsigned char* data_;
  uint32_t end_;
  uint32_t at_;
};

// The result buffer. `limit` may exceed the buffer by the one pad byte of
// decompressor 0's odd lengths; bytes past the buffer are counted, not kept.
class Output {
 public:
  // Writes land only below length, while the cursor may run on to limit. Every write checks fits()
  // first, so a stream claiming more output than expected is refused before anything of it is
  // written.
  Output(unsigned char* data, uint32_t length, uint32_t limit) : data_(data), length_(length), limit_(limit) {}

  // Counts every byte produced, including a pad byte that was never stored.
  uint32_t produced() const { return at_; }

  bool fits(uint32_t count) const { return at_ <= limit_ && limit_ - at_ >= count; }
  bool bytes(const unsigned char* p, uint32_t count) {
    if (!fits(count)) return false;
    for (uint32_t i = 0; i < count; ++i) put(p[i]);
    return true;
  }
  bool byte(uint32_t value) {
    if (!fits(1)) return false;
    put(static_cast<unsigned char>(value));
    return true;
  }
  bool word(uint32_t value) {
    if (!fits(2)) return false;
    put(static_cast<unsigned char>(value >> 8));
    put(static_cast<unsigned char>(value));
    return true;
  }
  bool longWord(uint32_t value) { return word(value >> 16) && word(value & 0xFFFF); }
  // Emits again `count` bytes produced earlier at `from`.
  bool again(uint32_t from, uint32_t count) {
    // The source must lie wholly within bytes already produced (from + count <= at_), so a copy
    // never overlaps its own output. A source byte at or past length was never stored and reads as
    // 0.
    if (!fits(count) || from > at_ || at_ - from < count) return false;
    for (uint32_t i = 0; i < count; ++i) put(from + i < length_ ? data_[from + i] : 0);
    return true;
  }

 private:
  void put(unsigned char value) {
    if (at_ < length_) data_[at_] = value;
    ++at_;
  }

  unsigned char* data_;
  uint32_t length_;
  uint32_t limit_;
  uint32_t at_ = 0;
};

// Literals copied verbatim into the output, numbered in order, kept as
// (offset, length) in the output.
class Remembered {
 public:
  // Packs the output offset into the high 32 bits and the length into the low 32. A failed push is
  // reported by literal as out of memory.
  bool add(uint32_t offset, uint32_t length) { return items_.push(uint64_t{offset} << 32 | length); }
  // The index is zero-based, in the order the literals were remembered; an index not yet reached
  // fails.
  bool emit(uint32_t index, Output& out) const {
    if (index >= items_.size()) return false;
    uint64_t item = items_[index];
    return out.again(static_cast<uint32_t>(item >> 32), static_cast<uint32_t>(item));
  }

 private:
  PodArray<uint64_t> items_;
};

struct Failure {
  const char** problem;
  // Stores the message through problem and returns false, so each decoder can record why it
  // stopped and fail in one return; problem must not be null.
  bool operator()(const char* what) const {
    *problem = what;
    return false;
  }
};

// Copies `count` literal bytes from the stream, remembering them if asked.
bool literal(Stream& in, Output& out, Remembered& remembered, uint32_t count, bool remember, Failure fail) {
  // The offset is taken before copying, so the remembered entry names where these bytes landed in
  // the result.
  uint32_t at = out.produced();
  const unsigned char* p = in.take(count);
  if (p == nullptr) return fail("literal runs past the data");
  if (!out.bytes(p, count)) return fail("data longer than its header says");
  if (remember && !remembered.add(at, count)) return fail("out of memory");
  return true;
}

// Sub-codes 0x02 (both decompressors) and 0x03 (decompressor 0): a byte or
// a word, R + 1 times.
bool run(Stream& in, Output& out, uint32_t width, Failure fail) {
  int32_t value;
  int32_t repeat;
  if (!in.number(&value) || !in.number(&repeat)) return fail("run runs past the data");
  int32_t largest = width == 1 ? 0xFF : 0xFFFF;
  if (value < 0 || value > largest || repeat < 0) return fail("run out of range");
  // The value is written repeat + 1 times: value 0x41 with repeat 2 gives three 0x41 bytes. The
  // 64-bit counter keeps i <= repeat from overflowing when repeat is INT32_MAX.
  for (int64_t i = 0; i <= repeat; ++i) {
    bool fits = width == 1 ? out.byte(static_cast<uint32_t>(value)) : out.word(static_cast<uint32_t>(value));
    if (!fits) return fail("data longer than its header says");
  }
  return true;
}

// Sub-codes 0x04 and 0x06 of decompressor 0: a start value, then R deltas
// added in turn; words with signed byte deltas, or long words with number
// deltas.
bool deltas(Stream& in, Output& out, uint32_t width, Failure fail) {
  // Emits repeat + 1 values: the start, then one per delta, each wrapping within 16 or 32 bits. In
  // words, start 10 with repeat 2 and delta bytes FF, 03 gives 10, 9, 12, because delta bytes are
  // signed and FF is -1.
  int32_t value;
  if (!in.number(&value)) return fail("deltas run past the data");
  // A word start must fit a signed 16-bit value; the long form accepts any number.
  if (width == 2 && (value < -32768 || value > 32767)) return fail("delta start out of range");
  uint32_t mask = width == 2 ? 0xFFFF : 0xFFFFFFFF;
  uint32_t current = static_cast<uint32_t>(value) & mask;
  auto emit = [&] { return width == 2 ? out.word(current) : out.longWord(current); };
  if (!emit()) return fail("data longer than its header says");
  int32_t repeat;
  if (!in.number(&repeat)) return fail("deltas run past the data");
  if (repeat < 0) return fail("delta count out of range");
  for (int32_t i = 0; i < repeat; ++i) {
    int32_t delta;
    uint32_t small;
    if (width == 2 ? !in.byte(&small) : !in.number(&delta)) return fail("deltas run past the data");
    if (width == 2) delta = static_cast<int8_t>(small);
    current = (current + static_cast<uint32_t>(delta)) & mask;
    if (!emit()) return fail("data longer than its header says");
  }
  return true;
}

// The end code must be the last byte of the stored data.
bool finished(const Stream& in, Failure fail) {
  // A stray byte after the end code fails the whole resource rather than being ignored.
  return in.atEnd() ? true : fail("bytes after the end code");
}

// ---- Decompressor 0 -------------------------------------------------------------

bool extended0(Stream& in, Output& out, Failure fail) {
  uint32_t sub;
  if (!in.byte(&sub)) return fail("extended code runs past the data");
  switch (sub) {
    // Emits one 3F3C, segment, A9F0 triple, then count entries of four words each: an address
    // followed by the same triple.
    case 0x00: {  // jump-table entries
      int32_t segment;
      int32_t count;
      int32_t address;
      if (!in.number(&segment) || !in.number(&count) || !in.number(&address))
        return fail("jump table runs past the data");
      // count must be at least 1, because the first entry is always written from address.
      if (segment < 0 || segment > 0xFFFF || count < 1 || address < 0 || address > 0xFFFF)
        return fail("jump table out of range");
      auto entry = [&](uint32_t at) {
        return out.word(at) && out.word(0x3F3C) && out.word(static_cast<uint32_t>(segment)) && out.word(0xA9F0);
      };
      if (!out.word(0x3F3C) || !out.word(static_cast<uint32_t>(segment)) || !out.word(0xA9F0) ||
          !entry(static_cast<uint32_t>(address)))
        return fail("data longer than its header says");
      auto at = static_cast<uint32_t>(address);
      for (int32_t i = 1; i < count; ++i) {
        int32_t delta;
        if (!in.number(&delta)) return fail("jump table runs past the data");
        // Each later address is the previous one plus the delta less 6, kept within 16 bits:
        // address 0x10 then delta 0x0E gives 0x18.
        at = (at + static_cast<uint32_t>(delta) - 6) & 0xFFFF;
        if (!entry(at)) return fail("data longer than its header says");
      }
      return true;
    }
    case 0x02:
      return run(in, out, 1, fail);
    case 0x03:
      return run(in, out, 2, fail);
    case 0x04:
      return deltas(in, out, 2, fail);
    case 0x06:
      return deltas(in, out, 4, fail);
    default:
      return fail("unknown extended code");
  }
}

// Reads one code byte at a time until 0xFF, which must be the last byte of the stored data;
// running out of data first fails with no end code.
bool decompress0(Stream& in, Output& out, Failure fail) {
  Remembered remembered;
  for (;;) {
    uint32_t code;
    if (!in.byte(&code)) return fail("no end code");
    if (code < 0x20) {
      // Codes 0x00-0x1F copy a literal whose byte count is twice the low nibble, or, when the
      // nibble is 0, twice the next byte. Codes from 0x10 up also remember it. So 0x13 copies 6
      // bytes and remembers them, while 0x00 0x05 copies 10 bytes.
      uint32_t count = code & 0x0F;
      if (count == 0 && !in.byte(&count)) return fail("literal runs past the data");
      if (!literal(in, out, remembered, 2 * count, code >= 0x10, fail)) return false;
    } else if (code < 0x4B) {
      uint32_t index;
      // Codes 0x23-0x4A name remembered literals 0-39 directly. 0x20 and 0x21 add a byte to 0x28
      // or 0x128, and 0x22 adds a word to 0x28, so 0x21 0x05 names literal 301.
      if (code == 0x20 || code == 0x21) {
        uint32_t low;
        if (!in.byte(&low)) return fail("literal index runs past the data");
        index = 0x28 + (code - 0x20) * 256 + low;
      } else if (code == 0x22) {
        uint32_t w;
        if (!in.word(&w)) return fail("literal index runs past the data");
        index = 0x28 + w;
      } else {
        index = code - 0x23;
      }
      if (!remembered.emit(index, out)) return fail("remembered literal index out of range");
    } else if (code < 0xFE) {
      // Codes 0x4B-0xFD index kTableA's 179 words, 0xFD being its last.
      if (!out.word(kTableA[code - 0x4B])) return fail("data longer than its header says");
    } else if (code == 0xFE) {
      if (!extended0(in, out, fail)) return false;
    } else {
      return finished(in, fail);
    }
  }
}

// ---- Decompressor 1 -------------------------------------------------------------

bool decompress1(Stream& in, Output& out, Failure fail) {
  Remembered remembered;
  for (;;) {
    uint32_t code;
    if (!in.byte(&code)) return fail("no end code");
    if (code < 0x20) {
      // Codes 0x00-0x1F copy a literal of the low nibble plus one bytes (1 to 16), remembered from
      // 0x10 up; 0x1A copies 11 bytes and remembers them.
      if (!literal(in, out, remembered, (code & 0x0F) + 1, code >= 0x10, fail)) return false;
    } else if (code < 0xD0 || code == 0xD2) {
      // Codes 0x20-0xCF name remembered literals 0-0xAF directly, and 0xD2 plus a byte continues
      // from 0xB0.
      uint32_t index = code - 0x20;
      if (code == 0xD2) {
        uint32_t low;
        if (!in.byte(&low)) return fail("literal index runs past the data");
        index = 0xB0 + low;
      }
      if (!remembered.emit(index, out)) return fail("remembered literal index out of range");
    } else if (code == 0xD0 || code == 0xD1) {
      // 0xD0 and 0xD1 take their length, 0 to 255, from the next byte; only 0xD1 remembers the
      // literal.
      uint32_t count;
      if (!in.byte(&count)) return fail("literal runs past the data");
      if (!literal(in, out, remembered, count, code == 0xD1, fail)) return false;
    } else if (code == 0xD3 || code == 0xD4) {
      return fail("unknown code");
    } else if (code < 0xFE) {
      // Codes 0xD5-0xFD index kTableB's 41 words.
      if (!out.word(kTableB[code - 0xD5])) return fail("data longer than its header says");
    } else if (code == 0xFE) {
      uint32_t sub;
      if (!in.byte(&sub)) return fail("extended code runs past the data");
      // Of the extended codes only the byte run is accepted here.
      if (sub != 0x02) return fail("unknown extended code");
      if (!run(in, out, 1, fail)) return false;
    } else {
      return finished(in, fail);
    }
  }
}

// ---- Decompressor 2 -------------------------------------------------------------

bool decompress2(const unsigned char* stored, uint32_t length, uint32_t decompressedLength, Output& out,
                 Failure fail) {
  // Byte 16 is the custom table's last index and byte 17 holds the flags. Bit 0 says a table of
  // tableSize + 1 words follows the header; bit 1 says tag bytes interleave literals.
  // decompressResource reads the header first, so length is at least the header size here.
  uint8_t tableSize = stored[16];
  uint8_t flags = stored[17];
  const unsigned char* custom = nullptr;
  uint32_t entries = 256;
  uint32_t start = kCompressedHeaderSize;
  if (flags & 0x01) {
    entries = uint32_t{tableSize} + 1;
    // The custom table must fit inside the stored data: a table size of 5 needs 12 bytes after the
    // header.
    if (length - start < 2 * entries) return fail("custom table runs past the data");
    custom = stored + start;
    start += 2 * entries;
  }
  uint32_t end = length;
  // With an odd result the last stored byte is kept out of the stream and written alone once the
  // words are done, so a 9-byte result is four words plus that byte.
  bool odd = (decompressedLength & 1) != 0;
  if (odd) {
    if (end <= start) return fail("no final byte for an odd length");
    --end;
  }
  auto tableWord = [&](uint32_t index) {
    return custom != nullptr ? uint32_t{custom[2 * index]} << 8 | custom[2 * index + 1] : uint32_t{kTableC[index]};
  };
  Stream in(stored, end, start);
  auto indexed = [&]() {
    uint32_t index;
    if (!in.byte(&index)) return fail("index runs past the data");
    // Only a custom table can have fewer than 256 entries, so with the default table every index
    // byte is in range.
    if (index >= entries) return fail("table index out of range");
    return out.word(tableWord(index)) ? true : fail("data longer than its header says");
  };
  if (!(flags & 0x02)) {
    while (!in.atEnd())
      if (!indexed()) return false;
  } else {
    // Each tag byte governs up to eight items, high bit first: a 1 bit reads an index byte, and a
    // 0 bit copies two literal bytes. The stream may end partway through a tag. A tag 0xC0
    // followed by 05, 07, AB, CD and nothing else writes table words 5 and 7, then the word ABCD.
    while (!in.atEnd()) {
      uint32_t tag;
      (void)in.byte(&tag);
      for (int bit = 7; bit >= 0 && !in.atEnd(); --bit) {
        if (tag & (1u << bit)) {
          if (!indexed()) return false;
        } else {
          const unsigned char* pair = in.take(2);
          if (pair == nullptr) return fail("literal runs past the data");
          if (!out.bytes(pair, 2)) return fail("data longer than its header says");
        }
      }
    }
  }
  if (odd && !out.byte(stored[length - 1])) return fail("data longer than its header says");
  return true;
}

uint32_t get32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
uint32_t get16(const unsigned char* p) { return uint32_t{p[0]} << 8 | p[1]; }

}  // namespace

// Checks the fixed header before any decoding: at least kCompressedHeaderSize bytes, the
// signature, a header-length field of that size or 0, and bit 0 of byte 7 set. Byte 6 is the
// version and bytes 8-11 are the decompressed length. On failure problem names the first failed
// check, and header may be partly filled.
bool readCompressedHeader(const unsigned char* stored, uint32_t length, CompressedHeader* header,
                          const char** problem) {
  Failure fail{problem};
  if (length < kCompressedHeaderSize) return fail("shorter than its header");
  for (int i = 0; i < 4; ++i)
    if (stored[i] != kSignature[i]) return fail("no compression signature");
  uint32_t headerLength = get16(stored + 4);
  if (headerLength != kCompressedHeaderSize && headerLength != 0) return fail("unknown header length");
  if (!(stored[7] & 0x01)) return fail("header does not say compressed");
  header->version = stored[6];
  header->decompressedLength = get32(stored + 8);
  // Version 8 keeps its decompressor at bytes 14-15, needs bytes 16-17 zero and allows
  // decompressors 0 and 1. Version 9 keeps it at bytes 12-13 and allows only 2, and its flag byte
  // 17 may use only the two bits that decompress2 reads.
  if (header->version == 8) {
    header->decompressorId = static_cast<int16_t>(get16(stored + 14));
    if (get16(stored + 16) != 0) return fail("reserved header field not zero");
    if (header->decompressorId != 0 && header->decompressorId != 1) return fail("unknown decompressor");
  } else if (header->version == 9) {
    header->decompressorId = static_cast<int16_t>(get16(stored + 12));
    if (header->decompressorId != 2) return fail("unknown decompressor");
    if (stored[17] & 0xFC) return fail("unknown header flags");
  } else {
    return fail("unknown header version");
  }
  return true;
}

// Decodes stored into out, which must be exactly the header's decompressed length, and returns
// false with problem set on any damage. When decoding fails partway, some bytes of out may already
// be written.
bool decompressResource(const unsigned char* stored, uint32_t length, unsigned char* out, uint32_t outLength,
                        const char** problem) {
  Failure fail{problem};
  CompressedHeader header;
  if (!readCompressedHeader(stored, length, &header, problem)) return false;
  if (header.decompressedLength != outLength) return fail("output size differs from the header");
  // Decompressor 0 works in words: an odd length was padded by one byte.
  bool padded = header.decompressorId == 0 && (outLength & 1) != 0;
  // The limit lets decompressor 0 produce one byte more than outLength; that byte is counted but
  // never written, so outLength 7 allows 8 bytes produced and drops the eighth.
  Output output(out, outLength, padded ? outLength + 1 : outLength);
  Stream in(stored, length, kCompressedHeaderSize);
  bool decoded = false;
  switch (header.decompressorId) {
    case 0:
      decoded = decompress0(in, output, fail);
      break;
    case 1:
      decoded = decompress1(in, output, fail);
      break;
    // readCompressedHeader admits only ids 0, 1 and 2, so this is decompressor 2, which finds its
    // own start after any custom table.
    default:
      decoded = decompress2(stored, length, outLength, output, fail);
      break;
  }
  if (!decoded) return false;
  // Producing fewer bytes than the header promises fails; a padded result may end at outLength or
  // one byte past it.
  if (output.produced() != outLength && !(padded && output.produced() == outLength + 1))
    return fail("data shorter than its header says");
  return true;
}

}  // namespace tbx
