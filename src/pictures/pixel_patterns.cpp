/*
 * Pixel patterns in pictures: the opcode data of BkPixPat, PnPixPat and
 * FillPixPat read (every length checked against the data and against the
 * pattern's rows), written from a port's pattern, and made into pixel
 * pattern handles for playback.
 */
#include "pictures/pixel_patterns.h"

#include <cstring>

#include "MacMemory.h"

namespace tbx {
namespace {

// Patterns are small tiles; a larger one is refused rather than allocated.
constexpr size_t kMaxPatternBytes = size_t{1} << 20;
// 72 dots per inch as Fixed, written for both resolutions.
constexpr uint32_t k72Dpi = 0x00480000;

bool validDepth(int depth) { return depth == 1 || depth == 2 || depth == 4 || depth == 8; }

bool sameRGB(const RGBColor& a, const RGBColor& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

bool sameRect(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// The bytes one row needs at the given depth, rounded up: 9 pixels at 2 bits need 3.
size_t minimumRowBytes(const Rect& bounds, int depth) {
  return (static_cast<size_t>(bounds.right - bounds.left) * static_cast<size_t>(depth) + 7) / 8;
}

}  // namespace

// Only the fields a type uses are compared. Every type needs an equal type and 1-bit pattern; type
// 2 adds the colour, and type 1 the map fields, table and rows. Table entries are compared field
// by field.
bool PixelPatternRecord::operator==(const PixelPatternRecord& o) const {
  if (type != o.type || std::memcmp(pat1.pat, o.pat1.pat, 8) != 0) return false;
  if (type == 2) return sameRGB(rgb, o.rgb);
  if (type != 1) return true;
  if (rowBytes != o.rowBytes || !sameRect(bounds, o.bounds) || pixelSize != o.pixelSize ||
      tableFlags != o.tableFlags || table.size() != o.table.size() || rows != o.rows)
    return false;
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].value != o.table[i].value || !sameRGB(table[i].rgb, o.table[i].rgb)) return false;
  return true;
}

// Every record starts with its type and an 8-byte 1-bit pattern. Type 0 ends there, type 2 adds
// three 16-bit components, and type 1 adds a pixel map, colour table and rows; any other type is
// refused.
ImageError readPixelPattern(ByteSource& in, PixelPatternRecord& out) {
  uint16_t type;
  if (!in.u16(type) || !in.read(out.pat1.pat, 8)) return ImageError::Truncated;
  out.type = static_cast<int16_t>(type);
  if (type == 0) return ImageError::None;
  if (type == 2)
    return in.u16(out.rgb.red) && in.u16(out.rgb.green) && in.u16(out.rgb.blue) ? ImageError::None
                                                                                : ImageError::Truncated;
  if (type != 1) return ImageError::BadHeader;

  uint16_t raw, version, packType, pixelType, pixelSize, cmpCount, cmpSize;
  uint32_t packSize, hRes, vRes, planeBytes, tableField, reserved;
  if (!in.u16(raw) || !in.rect(out.bounds) || !in.u16(version) || !in.u16(packType) || !in.u32(packSize) ||
      !in.u32(hRes) || !in.u32(vRes) || !in.u16(pixelType) || !in.u16(pixelSize) || !in.u16(cmpCount) ||
      !in.u16(cmpSize) || !in.u32(planeBytes) || !in.u32(tableField) || !in.u32(reserved))
    return ImageError::Truncated;
  // The top bits of the row-bytes word are flags, not part of the length.
  out.rowBytes = static_cast<uint16_t>(raw & 0x3FFF);
  out.pixelType = static_cast<int16_t>(pixelType);
  out.pixelSize = static_cast<int16_t>(pixelSize);
  out.cmpCount = static_cast<int16_t>(cmpCount);
  out.cmpSize = static_cast<int16_t>(cmpSize);
  if (!validDepth(pixelSize)) return ImageError::BadHeader;

  uint32_t seed;
  uint16_t size;
  // The table seed is dropped, while the flags are kept in the record.
  if (!in.u32(seed) || !in.u16(out.tableFlags) || !in.u16(size)) return ImageError::Truncated;
  // The size is signed and one less than the count: 0xFFFF gives an empty table, and sizes below
  // -1 or above 255 are refused.
  int count = static_cast<int16_t>(size) + 1;
  if (count < 0 || count > 256) return ImageError::BadHeader;
  out.table.resize(static_cast<size_t>(count));
  for (ColorSpec& c : out.table) {
    uint16_t value;
    if (!in.u16(value) || !in.u16(c.rgb.red) || !in.u16(c.rgb.green) || !in.u16(c.rgb.blue))
      return ImageError::Truncated;
    c.value = static_cast<short>(value);
  }

  int height = out.bounds.bottom - out.bounds.top, width = out.bounds.right - out.bounds.left;
  if (height < 0 || width < 0 || out.rowBytes < minimumRowBytes(out.bounds, pixelSize)) return ImageError::BadHeader;
  // The row data is capped at 1 MB before anything is allocated.
  size_t total = static_cast<size_t>(out.rowBytes) * static_cast<size_t>(height);
  if (total > kMaxPatternBytes) return ImageError::TooLarge;
  out.rows.resize(total);
  // Rows under 8 bytes are stored unpacked, as one block of rowBytes * height bytes; 8 rows of 2
  // bytes take 16.
  if (out.rowBytes < 8) return in.read(out.rows.data(), total) ? ImageError::None : ImageError::Truncated;
  std::vector<uint8_t> packed;
  for (int y = 0; y < height; ++y) {
    if (!readPackedRow(in, out.rowBytes, packed)) return ImageError::Truncated;
    // Each row unpacks straight into its own slot of out.rows, so a damaged row leaves the earlier
    // rows filled.
    if (!unpackBitsRow(packed.data(), packed.size(), out.rows.data() + static_cast<size_t>(y) * out.rowBytes,
                       out.rowBytes))
      return ImageError::BadRow;
  }
  return ImageError::None;
}

// Builds a record from a pattern handle. An absent handle yields a record carrying only the
// fallback 1-bit pattern.
PixelPatternRecord pixelPatternOf(PixPatHandle pp, const uint8_t fallback[8]) {
  PixelPatternRecord rec;
  std::memcpy(rec.pat1.pat, fallback, 8);
  if (pp == nullptr || *pp == nullptr) return rec;
  const PixPat& p = **pp;
  rec.pat1 = p.pat1Data;
  if (p.patType == 2) {
    rec.type = 2;
    rec.rgb = p.patRGB;
    return rec;
  }
  // A pixel pattern needs its map, data and table handles all present; otherwise the record keeps
  // only the pattern's 1-bit data.
  if (p.patType != 1 || p.patMap == nullptr || *p.patMap == nullptr || p.patData == nullptr || *p.patData == nullptr)
    return rec;
  const PixMap& map = **p.patMap;
  int height = map.bounds.bottom - map.bounds.top;
  uint16_t rowBytes = static_cast<uint16_t>(map.rowBytes & 0x3FFF);
  // Each check guards a copy below. Depth and bounds fix the row size, the data handle must hold
  // rowBytes * height bytes, and the table handle must hold 8 header bytes plus 8 per entry, so
  // neither copy reads past its handle.
  if (!validDepth(map.pixelSize) || height <= 0 || map.bounds.right <= map.bounds.left ||
      rowBytes < minimumRowBytes(map.bounds, map.pixelSize) || map.pmTable == nullptr || *map.pmTable == nullptr)
    return rec;
  size_t total = static_cast<size_t>(rowBytes) * static_cast<size_t>(height);
  const ColorTable& table = **map.pmTable;
  int count = table.ctSize + 1;
  Size tableBytes = GetHandleSize(reinterpret_cast<Handle>(map.pmTable));
  if (total > kMaxPatternBytes || GetHandleSize(p.patData) < static_cast<Size>(total) || count < 1 || count > 256 ||
      tableBytes < static_cast<Size>(8 + 8 * count))
    return rec;
  rec.type = 1;
  rec.rowBytes = rowBytes;
  rec.bounds = map.bounds;
  rec.pixelType = map.pixelType;
  rec.pixelSize = map.pixelSize;
  rec.cmpCount = map.cmpCount;
  rec.cmpSize = map.cmpSize;
  rec.tableFlags = static_cast<uint16_t>(table.ctFlags);
  rec.table.assign(table.ctTable, table.ctTable + count);
  const uint8_t* data = reinterpret_cast<const uint8_t*>(*p.patData);
  rec.rows.assign(data, data + total);
  return rec;
}

// Appends the record in the big-endian layout readPixelPattern reads. Fields the record does not
// keep are written as zero, and both resolutions as 72 dpi.
void writePixelPattern(const PixelPatternRecord& rec, std::vector<uint8_t>& out) {
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
  };
  auto u32 = [&](uint32_t v) {
    u16(static_cast<uint16_t>(v >> 16));
    u16(static_cast<uint16_t>(v));
  };
  u16(static_cast<uint16_t>(rec.type));
  out.insert(out.end(), rec.pat1.pat, rec.pat1.pat + 8);
  if (rec.type == 2) {
    u16(rec.rgb.red);
    u16(rec.rgb.green);
    u16(rec.rgb.blue);
    return;
  }
  if (rec.type != 1) return;
  // The top bit marks the map as a pixel map.
  u16(static_cast<uint16_t>(rec.rowBytes | 0x8000));
  for (short v : {rec.bounds.top, rec.bounds.left, rec.bounds.bottom, rec.bounds.right}) u16(static_cast<uint16_t>(v));
  u16(0);  // version
  u16(0);  // pack type
  u32(0);  // pack size
  u32(k72Dpi);
  u32(k72Dpi);
  u16(static_cast<uint16_t>(rec.pixelType));
  u16(static_cast<uint16_t>(rec.pixelSize));
  u16(static_cast<uint16_t>(rec.cmpCount));
  u16(static_cast<uint16_t>(rec.cmpSize));
  u32(0);  // plane bytes
  u32(0);  // table
  u32(0);  // reserved
  u32(0);  // table seed
  u16(rec.tableFlags);
  // The table size is written as one less than the count, as the reader expects.
  u16(static_cast<uint16_t>(rec.table.size() - 1));
  for (const ColorSpec& c : rec.table) {
    u16(static_cast<uint16_t>(c.value));
    u16(c.rgb.red);
    u16(c.rgb.green);
    u16(c.rgb.blue);
  }
  int height = rec.bounds.bottom - rec.bounds.top;
  // This mirrors the reader: under 8 row bytes the rows go out unpacked. Otherwise each row is
  // packed, with its length written as a word when rowBytes is past 250, else as a byte.
  if (rec.rowBytes < 8) {
    out.insert(out.end(), rec.rows.begin(), rec.rows.end());
    return;
  }
  std::vector<uint8_t> packed;
  for (int y = 0; y < height; ++y) {
    packed.clear();
    packBitsRow(rec.rows.data() + static_cast<size_t>(y) * rec.rowBytes, rec.rowBytes, packed);
    if (rec.rowBytes > 250)
      u16(static_cast<uint16_t>(packed.size()));
    else
      out.push_back(static_cast<uint8_t>(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
  }
}

PixPatHandle newPixPatOf(const PixelPatternRecord& rec) {
  PixPatHandle pp = NewPixPat();
  if (pp == nullptr) return nullptr;
  // MakeRGBPat sets up the colour, then the record's 1-bit pattern replaces pat1Data.
  if (rec.type == 2) {
    MakeRGBPat(pp, &rec.rgb);
    (**pp).pat1Data = rec.pat1;
    return pp;
  }
  (**pp).patType = 0;
  (**pp).pat1Data = rec.pat1;
  // Any type other than 1 stays a type 0 pattern that draws the 1-bit data.
  if (rec.type != 1) return pp;
  PixMapHandle map = (**pp).patMap;
  Handle table = reinterpret_cast<Handle>((**map).pmTable);
  Handle data = (**pp).patData;
  Size tableBytes = static_cast<Size>(8 + 8 * rec.table.size());
  if (table == nullptr || data == nullptr) return pp;
  // Both handles are resized before either is dereferenced, since resizing may move a handle's
  // block. A failure returns a type 0 pattern, because patType becomes 1 only at the end.
  SetHandleSize(table, tableBytes);
  if (MemError() != noErr) return pp;
  SetHandleSize(data, static_cast<Size>(rec.rows.size()));
  if (MemError() != noErr) return pp;
  ColorTable& t = **reinterpret_cast<CTabHandle>(table);
  t.ctSeed = 0;
  t.ctFlags = static_cast<short>(rec.tableFlags);
  t.ctSize = static_cast<short>(rec.table.size() - 1);
  // The entries are copied as stored, 8 bytes each, matching the size the table handle was given
  // above.
  std::memcpy(t.ctTable, rec.table.data(), rec.table.size() * sizeof(ColorSpec));
  if (!rec.rows.empty()) std::memcpy(*data, rec.rows.data(), rec.rows.size());
  PixMap& m = **map;
  // The pattern's pixels live in patData, so the map gets no base address.
  m.baseAddr = nullptr;
  m.rowBytes = static_cast<short>(rec.rowBytes | 0x8000);
  m.bounds = rec.bounds;
  m.pmVersion = 0;
  m.packType = 0;
  m.packSize = 0;
  m.hRes = m.vRes = static_cast<Fixed>(k72Dpi);
  m.pixelType = rec.pixelType;
  m.pixelSize = rec.pixelSize;
  m.cmpCount = rec.cmpCount;
  m.cmpSize = rec.cmpSize;
  m.planeBytes = 0;
  (**pp).patType = 1;
  (**pp).patXValid = -1;
  return pp;
}

}  // namespace tbx
