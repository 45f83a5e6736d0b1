/*
 * The picture format shared by the recorder, the player and the picture
 * tool: the header layout, opcode data lengths and the bit-image decoder.
 * Everything here reads big-endian bytes through a cursor that knows where
 * its data ends.
 */
#ifndef TBX_PICTURES_PICTURE_FORMAT_H
#define TBX_PICTURES_PICTURE_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Quickdraw.h"

namespace tbx {

// A picture in memory (after the 10-byte handle header, or a file after
// its 512-byte header):
//
//   OFFSET SIZE MEANING
//   0      2    picture size (16-bit, the total modulo 65536)
//   2      8    picture frame (top, left, bottom, right)
//   10     2    version 1: 0x11 0x01, then 8-bit opcodes, no padding
//   10     2    version 2: 0x0011, 0x02FF, 0x0C00, then 24 header bytes:
//   16     2      version (-1 or -2 for the extended form)
//   18     2      reserved
//   20     16     -1: the frame as Fixed left, top, right, bottom
//   20     8      -2: horizontal and vertical resolution (Fixed)
//   28     8      -2: source rectangle
//   36     4      reserved
//   40     ...  16-bit opcodes, data padded to even length, end 0x00FF
//
// A 32-bit size may overwrite offsets 16-19 (the version word) in pictures
// of 32 KB and more written by older recorders; the player treats such a
// header as version 2 at 72 dots per inch.
constexpr size_t kPictureHeaderSize = 10;
constexpr size_t kPictFileHeaderSize = 512;
constexpr uint16_t kEndOpcode = 0x00FF;

inline uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t readU32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
inline void writeU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline void writeU32(uint8_t* p, uint32_t v) {
  writeU16(p, static_cast<uint16_t>(v >> 16));
  writeU16(p + 2, static_cast<uint16_t>(v));
}

// Bytes from somewhere: the player reads through the port's get-picture
// procedure, the tool from a file in memory. `read` copies exactly `n` bytes
// or returns false (the data ended).
class ByteSource {
 public:
  virtual bool read(void* out, size_t n) = 0;
  virtual size_t offset() const = 0;
  bool skip(size_t n);
  bool u8(uint8_t& v) { return read(&v, 1); }
  bool u16(uint16_t& v);
  bool s16(int16_t& v);
  bool u32(uint32_t& v);
  bool rect(Rect& r);
  bool point(Point& p);

 protected:
  ~ByteSource() = default;
};

// Reads one packed row of a bit image or pixel pattern: its length (a word
// when `rowBytes` exceeds 250, else a byte), then that many bytes.
bool readPackedRow(ByteSource& in, size_t rowBytes, std::vector<uint8_t>& packed);

// A source over a block of memory.
class MemorySource final : public ByteSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool read(void* out, size_t n) override;
  size_t offset() const override { return pos_; }
  size_t left() const { return size_ - pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// How an opcode's data is laid out, for skipping and for the disassembler.
enum class OpcodeData : uint8_t {
  Fixed,        // a fixed number of bytes (`size`)
  Word,         // a 16-bit length, then that many bytes
  Long,         // a 32-bit length, then that many bytes
  Region,       // a 16-bit size counting itself, at least 10
  Polygon,      // a 16-bit size counting itself, 10 + 4n
  Text,         // `size` bytes, then a count byte and the characters
  FontName,     // a 16-bit length, then that many bytes
  PixelPattern, // a pixel pattern record
  BitImage,     // one of 0x90-0x9B's images
  LongComment,  // kind, 16-bit size, data
  ByOpcode,     // opcode >> 7 bytes (0x0100-0x7FFF)
};
struct OpcodeLayout {
  OpcodeData data;
  uint32_t size;
};
// The layout of `opcode` in a version 2 (or, for opcodes up to 0xFF,
// version 1) picture.
OpcodeLayout opcodeLayout(uint16_t opcode);
// The published name of an opcode, or nullptr.
const char* opcodeName(uint16_t opcode);

// ---- Bit images (pixel_images.cpp) -------------------------------------------------

// A decoded bit image: its pixels as 32-bit values (bytes blue, green, red,
// 0 in memory), row by row over `bounds`, and the rectangles and mode of the
// transfer.
struct BitImage {
  Rect bounds{};
  Rect srcRect{};
  Rect dstRect{};
  int16_t mode = 0;
  int pixelSize = 1;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  // The mask region of 0x91, 0x99 and 0x9B, as read (host order), if any.
  std::vector<uint8_t> maskRegion;
};

enum class ImageError : uint8_t {
  None,
  Truncated,     // the data ended inside the image
  BadHeader,     // a row length, depth, size or colour table out of range
  BadRow,        // a packed row longer than its row bytes, or damaged
  BadPixel,      // a pixel value at or above the colour table's size
  TooLarge,      // bounds times row bytes past what the library will hold
  NoMemory,
};
const char* imageErrorText(ImageError e);

// Reads the image data of `opcode` (0x90, 0x91, 0x98, 0x99, 0x9A, 0x9B),
// after the opcode. `v2Padding` consumes the pad byte of odd-length data.
// With `decode` false, the pixels are checked but not stored.
ImageError readBitImage(ByteSource& in, uint16_t opcode, bool decode, BitImage& out);

// Unpacks one row packed with PackBits into exactly `out.size()` bytes;
// false when the packed data is damaged or would write past the row.
bool unpackBitsRow(const uint8_t* packed, size_t packedSize, uint8_t* out, size_t outSize);
// The same in 16-bit units (pack type 3).
bool unpackWordsRow(const uint8_t* packed, size_t packedSize, uint8_t* out, size_t outSize);
// A 32-bit pixel map over `pixels` (0x00RRGGBB, rows of `width`), bounds
// at the origin; `width` at most 0x3FFF / 4.
PixMap directPixMap(uint32_t* pixels, int width, int height);
// Packs one row with PackBits; returns the packed bytes.
void packBitsRow(const uint8_t* row, size_t size, std::vector<uint8_t>& out);

// ---- Comment data ------------------------------------------------------------------

// Swaps the fields of a long comment whose layout is known between
// big-endian and host order, within its `size` bytes only.
void swapCommentData(int16_t kind, uint8_t* data, size_t size);

}  // namespace tbx

#endif
