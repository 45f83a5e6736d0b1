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
#include "color/resource_fields.h"
#include "quickdraw/memory_glue.h"
#include "quickdraw/port_extension.h"

namespace tbx {
namespace {

constexpr size_t kCIconHeader = 82;
constexpr size_t kCCrsrHeader = 96;
constexpr auto kBig = ByteOrder::Big;

// Bytes of the rows of a map with `rowBytes` and `bounds`; 0 for empty or
// inverted bounds.
uint64_t rowsBytes(short rowBytes, const Rect& bounds) {
  int32_t height = bounds.bottom - bounds.top;
  return height > 0 ? static_cast<uint64_t>(rowBytes & 0x3FFF) * height : 0;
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
    short maskRow = fieldAt<short>(b, 54), bitRow = fieldAt<short>(b, 68), pixRow = fieldAt<short>(b, 4);
    Rect maskBounds = rectAt(b, 56), bitBounds = rectAt(b, 70), pixBounds = rectAt(b, 6);
    uint64_t maskBytes = rowsBytes(maskRow, maskBounds), bitBytes = rowsBytes(bitRow, bitBounds);
    uint64_t tableAt = kCIconHeader + maskBytes + bitBytes;
    uint64_t tBytes = colourTableBytesAt(b, size, tableAt);
    if (tBytes == 0) break;
    uint64_t imageAt = tableAt + tBytes, imageBytes = rowsBytes(pixRow, pixBounds);
    if (imageAt + imageBytes > size) break;
    size_t recordBytes = offsetof(CIcon, iconMaskData) + maskBytes + bitBytes;
    icon = reinterpret_cast<CIconHandle>(qdNewHandle(static_cast<Size>(recordBytes)));
    Handle image = qdNewHandle(0);
    CTabHandle table = reinterpret_cast<CTabHandle>(qdNewHandle(0));
    b = reinterpret_cast<const uint8_t*>(*res);
    if (icon == nullptr || image == nullptr || table == nullptr || !setHandleBytes(image, b + imageAt, imageBytes) ||
        !setHandleBytes(reinterpret_cast<Handle>(table), b + tableAt, tBytes)) {
      if (icon != nullptr) qdDisposeHandle(reinterpret_cast<Handle>(icon));
      if (image != nullptr) qdDisposeHandle(image);
      if (table != nullptr) qdDisposeHandle(reinterpret_cast<Handle>(table));
      icon = nullptr;
      break;
    }
    b = reinterpret_cast<const uint8_t*>(*res);
    CIcon& c = **icon;
    pixMapFieldsAt(b, c.iconPMap);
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
    uint64_t mapAt = fieldAt<uint32_t, kBig>(b, 2), dataAt = fieldAt<uint32_t, kBig>(b, 6);
    if (mapAt < kCCrsrHeader || mapAt + kPublishedPixMapBytes > size) break;
    short pixRow = fieldAt<short, kBig>(b, mapAt + 4);
    uint64_t dataBytes = rowsBytes(pixRow, rectAt<kBig>(b, mapAt + 6));
    if (dataAt < kCCrsrHeader || dataAt + dataBytes > size) break;
    uint64_t tableAt = fieldAt<uint32_t, kBig>(b, mapAt + 42);
    uint64_t tBytes = tableAt != 0 ? colourTableBytesAt<kBig>(b, size, tableAt) : 0;
    if (tableAt != 0 && tBytes == 0) break;
    cursor = reinterpret_cast<CCrsrHandle>(qdNewHandle(sizeof(CCrsr)));
    PixMapHandle map = NewPixMap();
    Handle data = qdNewHandle(0), xData = qdNewHandle(0);
    b = reinterpret_cast<const uint8_t*>(*res);
    bool ok = cursor != nullptr && map != nullptr && data != nullptr && xData != nullptr &&
              setHandleBytes(data, b + dataAt, dataBytes);
    b = reinterpret_cast<const uint8_t*>(*res);
    if (ok && tBytes != 0) ok = setTableFromBigEndian(reinterpret_cast<Handle>((**map).pmTable), b + tableAt, tBytes);
    if (!ok) {
      if (cursor != nullptr) qdDisposeHandle(reinterpret_cast<Handle>(cursor));
      DisposePixMap(map);
      if (data != nullptr) qdDisposeHandle(data);
      if (xData != nullptr) qdDisposeHandle(xData);
      cursor = nullptr;
      break;
    }
    b = reinterpret_cast<const uint8_t*>(*res);
    pixMapFieldsAt<kBig>(b + mapAt, **map);
    (**map).baseAddr = nullptr;
    CCrsr& c = **cursor;
    c.crsrType = fieldAt<short, kBig>(b, 0);
    c.crsrMap = map;
    c.crsrData = data;
    c.crsrXData = xData;
    c.crsrXValid = 0;
    c.crsrXHandle = nullptr;
    std::memcpy(c.crsr1Data, b + 20, 32);
    std::memcpy(c.crsrMask, b + 52, 32);
    c.crsrHotSpot = Point{fieldAt<short>(b, 84), fieldAt<short>(b, 86)};
    c.crsrXTable = fieldAt<SInt32, kBig>(b, 88);
    c.crsrID = fieldAt<SInt32, kBig>(b, 92);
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
