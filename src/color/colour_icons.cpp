/*
 * Colour icon and colour cursor records made from 'cicn' and 'crsr'
 * resources (drawing them belongs to the icon calls). Every offset and
 * length in the resource is checked against its size before use.
 *
 * 'cicn' (host order once loaded):
 *   offset  size  field
 *   0       50    pixel map (pmTable unused)
 *   50      14    mask BitMap (rowBytes, bounds)
 *   64      14    one-bit BitMap (rowBytes, bounds)
 *   78      4     iconData (unused)
 *   82            mask rows, then one-bit rows, then the colour table
 *                 (8 + 8 x (ctSize + 1) bytes), then the pixel rows
 *
 * 'crsr' (left big-endian when loaded, all but the hot spot):
 *   0 crsrType (2), 2 pixel map offset (4), 6 pixel data offset (4),
 *   10 crsrXData (4), 14 crsrXValid (2), 16 crsrXHandle (4),
 *   20 crsr1Data (32), 52 crsrMask (32), 84 crsrHotSpot (4),
 *   88 crsrXTable (4), 92 crsrID (4); the pixel map's pmTable field holds
 *   the colour table's offset.
 */
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "MacErrors.h"
#include "Resources.h"
#include "color/colour_state.h"
#include "quickdraw/memory_glue.h"
#include "quickdraw/port_extension.h"

namespace tbx {
namespace {

constexpr size_t kCIconHeader = 82;
constexpr size_t kCCrsrHeader = 96;
constexpr size_t kPixMapBytes = 50;

template <class T>
T readAt(const uint8_t* bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof(T));
  return value;
}

Rect readRect(const uint8_t* b, size_t offset) {
  return Rect{readAt<short>(b, offset), readAt<short>(b, offset + 2), readAt<short>(b, offset + 4),
              readAt<short>(b, offset + 6)};
}

template <class T>
T readBigAt(const uint8_t* bytes, size_t offset) {
  uint64_t value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) value = (value << 8) | bytes[offset + i];
  return static_cast<T>(value);
}

Rect readBigRect(const uint8_t* b, size_t offset) {
  return Rect{readBigAt<short>(b, offset), readBigAt<short>(b, offset + 2), readBigAt<short>(b, offset + 4),
              readBigAt<short>(b, offset + 6)};
}

// Bytes of `rows` rows of rowBytes; 0 for empty or inverted bounds.
uint64_t rowsBytes(short rowBytes, const Rect& bounds) {
  int32_t height = bounds.bottom - bounds.top;
  return height > 0 ? static_cast<uint64_t>(rowBytes & 0x3FFF) * height : 0;
}

template <bool Big>
void readPixMapAs(const uint8_t* b, PixMap& pm) {
  auto word = [&](size_t o) { return Big ? readBigAt<short>(b, o) : readAt<short>(b, o); };
  auto longWord = [&](size_t o) { return Big ? readBigAt<SInt32>(b, o) : readAt<SInt32>(b, o); };
  pm.rowBytes = word(4);
  pm.bounds = Rect{word(6), word(8), word(10), word(12)};
  pm.pmVersion = word(14);
  pm.packType = word(16);
  pm.packSize = longWord(18);
  pm.hRes = longWord(22);
  pm.vRes = longWord(26);
  pm.pixelType = word(30);
  pm.pixelSize = word(32);
  pm.cmpCount = word(34);
  pm.cmpSize = word(36);
  pm.planeBytes = longWord(38);
  pm.pmReserved = longWord(46);
}

// A table at `offset`: its byte length, 0 when it does not fit.
uint64_t tableBytes(const uint8_t* b, uint64_t size, uint64_t offset) {
  if (offset + 8 > size) return 0;
  int entries = readAt<short>(b, offset + 6) + 1;
  if (entries < 1 || entries > kMaxTableEntries) return 0;
  uint64_t bytes = 8 + 8ull * entries;
  return offset + bytes <= size ? bytes : 0;
}

uint64_t bigTableBytes(const uint8_t* b, uint64_t size, uint64_t offset) {
  if (offset + 8 > size) return 0;
  int entries = readBigAt<short>(b, offset + 6) + 1;
  if (entries < 1 || entries > kMaxTableEntries) return 0;
  uint64_t bytes = 8 + 8ull * entries;
  return offset + bytes <= size ? bytes : 0;
}

// A big-endian colour table into host order: it is all 16- and 32-bit fields.
bool setTableFromBig(Handle h, const uint8_t* bytes, uint64_t size) {
  if (h == nullptr || !qdSetHandleSize(h, static_cast<Size>(size))) return false;
  auto* out = reinterpret_cast<uint8_t*>(*h);
  SInt32 seed = readBigAt<SInt32>(bytes, 0);
  std::memcpy(out, &seed, 4);
  for (uint64_t at = 4; at + 2 <= size; at += 2) {
    short v = readBigAt<short>(bytes, at);
    std::memcpy(out + at, &v, 2);
  }
  return true;
}

bool setBytes(Handle h, const uint8_t* bytes, uint64_t size) {
  if (h == nullptr || !qdSetHandleSize(h, static_cast<Size>(size))) return false;
  if (size > 0) std::memcpy(*h, bytes, size);
  return true;
}

}  // namespace
}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI CIconHandle GetCIcon(short iconID) {
  Handle res = GetResource('cicn', iconID);
  if (res == nullptr || *res == nullptr) return nullptr;
  uint64_t size = static_cast<uint64_t>(qdHandleSize(res));
  CIconHandle icon = nullptr;
  do {
    if (size < kCIconHeader) break;
    const auto* b = reinterpret_cast<const uint8_t*>(*res);
    short maskRow = readAt<short>(b, 54), bitRow = readAt<short>(b, 68), pixRow = readAt<short>(b, 4);
    Rect maskBounds = readRect(b, 56), bitBounds = readRect(b, 70), pixBounds = readRect(b, 6);
    uint64_t maskBytes = rowsBytes(maskRow, maskBounds), bitBytes = rowsBytes(bitRow, bitBounds);
    uint64_t tableAt = kCIconHeader + maskBytes + bitBytes;
    uint64_t tBytes = tableBytes(b, size, tableAt);
    if (tBytes == 0) break;
    uint64_t imageAt = tableAt + tBytes, imageBytes = rowsBytes(pixRow, pixBounds);
    if (imageAt + imageBytes > size) break;
    size_t recordBytes = offsetof(CIcon, iconMaskData) + maskBytes + bitBytes;
    icon = reinterpret_cast<CIconHandle>(qdNewHandle(static_cast<Size>(recordBytes)));
    Handle image = qdNewHandle(0);
    CTabHandle table = reinterpret_cast<CTabHandle>(qdNewHandle(0));
    b = reinterpret_cast<const uint8_t*>(*res);
    if (icon == nullptr || image == nullptr || table == nullptr || !setBytes(image, b + imageAt, imageBytes) ||
        !setBytes(reinterpret_cast<Handle>(table), b + tableAt, tBytes)) {
      if (icon != nullptr) qdDisposeHandle(reinterpret_cast<Handle>(icon));
      if (image != nullptr) qdDisposeHandle(image);
      if (table != nullptr) qdDisposeHandle(reinterpret_cast<Handle>(table));
      icon = nullptr;
      break;
    }
    b = reinterpret_cast<const uint8_t*>(*res);
    CIcon& c = **icon;
    readPixMapAs<false>(b, c.iconPMap);
    c.iconPMap.pmTable = table;
    c.iconData = image;
    auto* maskData = reinterpret_cast<uint8_t*>(c.iconMaskData);
    std::memcpy(maskData, b + kCIconHeader, maskBytes);
    std::memcpy(maskData + maskBytes, b + kCIconHeader + maskBytes, bitBytes);
    c.iconMask = BitMap{reinterpret_cast<Ptr>(maskData), maskRow, maskBounds};
    c.iconBMap = BitMap{reinterpret_cast<Ptr>(maskData + maskBytes), bitRow, bitBounds};
  } while (false);
  ReleaseResource(res);
  return icon;
}

TBXAPI void DisposeCIcon(CIconHandle theIcon) {
  if (theIcon == nullptr || *theIcon == nullptr) return;
  if ((**theIcon).iconData != nullptr) qdDisposeHandle((**theIcon).iconData);
  if ((**theIcon).iconPMap.pmTable != nullptr) DisposeCTable((**theIcon).iconPMap.pmTable);
  qdDisposeHandle(reinterpret_cast<Handle>(theIcon));
}

TBXAPI CCrsrHandle GetCCursor(short crsrID) {
  Handle res = GetResource('crsr', crsrID);
  if (res == nullptr || *res == nullptr) return nullptr;
  uint64_t size = static_cast<uint64_t>(qdHandleSize(res));
  CCrsrHandle cursor = nullptr;
  do {
    if (size < kCCrsrHeader) break;
    const auto* b = reinterpret_cast<const uint8_t*>(*res);
    uint64_t mapAt = readBigAt<uint32_t>(b, 2), dataAt = readBigAt<uint32_t>(b, 6);
    if (mapAt < kCCrsrHeader || mapAt + kPixMapBytes > size) break;
    short pixRow = readBigAt<short>(b, mapAt + 4);
    uint64_t dataBytes = rowsBytes(pixRow, readBigRect(b, mapAt + 6));
    if (dataAt < kCCrsrHeader || dataAt + dataBytes > size) break;
    uint64_t tableAt = readBigAt<uint32_t>(b, mapAt + 42);
    uint64_t tBytes = tableAt != 0 ? bigTableBytes(b, size, tableAt) : 0;
    if (tableAt != 0 && tBytes == 0) break;
    cursor = reinterpret_cast<CCrsrHandle>(qdNewHandle(sizeof(CCrsr)));
    PixMapHandle map = NewPixMap();
    Handle data = qdNewHandle(0), xData = qdNewHandle(0);
    b = reinterpret_cast<const uint8_t*>(*res);
    bool ok = cursor != nullptr && map != nullptr && data != nullptr && xData != nullptr &&
              setBytes(data, b + dataAt, dataBytes);
    b = reinterpret_cast<const uint8_t*>(*res);
    if (ok && tBytes != 0) ok = setTableFromBig(reinterpret_cast<Handle>((**map).pmTable), b + tableAt, tBytes);
    if (!ok) {
      if (cursor != nullptr) qdDisposeHandle(reinterpret_cast<Handle>(cursor));
      DisposePixMap(map);
      if (data != nullptr) qdDisposeHandle(data);
      if (xData != nullptr) qdDisposeHandle(xData);
      cursor = nullptr;
      break;
    }
    b = reinterpret_cast<const uint8_t*>(*res);
    readPixMapAs<true>(b + mapAt, **map);
    (**map).baseAddr = nullptr;
    CCrsr& c = **cursor;
    c.crsrType = readBigAt<short>(b, 0);
    c.crsrMap = map;
    c.crsrData = data;
    c.crsrXData = xData;
    c.crsrXValid = 0;
    c.crsrXHandle = nullptr;
    std::memcpy(c.crsr1Data, b + 20, 32);
    std::memcpy(c.crsrMask, b + 52, 32);
    c.crsrHotSpot = Point{readAt<short>(b, 84), readAt<short>(b, 86)};
    c.crsrXTable = readBigAt<SInt32>(b, 88);
    c.crsrID = readBigAt<SInt32>(b, 92);
  } while (false);
  ReleaseResource(res);
  return cursor;
}

TBXAPI void DisposeCCursor(CCrsrHandle cCrsr) {
  if (cCrsr == nullptr || *cCrsr == nullptr) return;
  CCrsr& c = **cCrsr;
  DisposePixMap(c.crsrMap);
  for (Handle h : {c.crsrData, c.crsrXData, c.crsrXHandle})
    if (h != nullptr) qdDisposeHandle(h);
  qdDisposeHandle(reinterpret_cast<Handle>(cCrsr));
}

}  // extern "C"
