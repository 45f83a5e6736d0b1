/*
 * Icons: PlotIcon ('ICON' data, 32 x 32 one-bit), PlotCIcon (colour icon
 * records) and PlotIconID (the 'ICN#'/'ics#' family with 'icl8'/'ics8'),
 * all drawn through CopyBits or CopyMask into the current port. Resource
 * data is checked against its size before any pixel is read. A handle that
 * stands for a built-in alert icon draws that icon through its mask.
 */
#include <cstring>

#include "Icons.h"
#include "MacErrors.h"
#include "MacMemory.h"
#include "Resources.h"
#include "color/builtin_icons.h"
#include "color/colour_state.h"
#include "color/cursors.h"
#include "quickdraw/port_extension.h"
#include "session/session.h"

namespace tbx {
namespace {

constexpr uint16_t kSwitchMaskedColourIcons = 0x0080;
constexpr OSErr kNoIconFamily = -1000;
constexpr OSErr kEmptyRect = -1;

bool anyTransparent(const uint8_t* mask, int32_t rowBytes, int32_t wholeBytes, int32_t rows) {
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < wholeBytes; ++x)
      if (mask[y * rowBytes + x] != 0xFF) return true;
  return false;
}

// The standard 256-colour table that eight-bit icons index, made once and
// kept until QuickDraw is released.
CTabHandle standardTable;

CTabHandle iconTable() {
  if (standardTable == nullptr || *standardTable == nullptr) standardTable = GetCTable(8);
  return standardTable;
}

const BitMap* currentBits() {
  GrafPtr port = currentPort();
  return port != nullptr ? &port->portBits : nullptr;
}

// The destination of a size x size icon in `r` for `align`: bit 0 places it
// vertically (centred, or at the bottom with bit 1; bit 1 alone keeps the
// top), bit 2 horizontally (centred, or at the right with bit 3). Without
// alignment, or when the icon does not fit, the icon fills `r`.
Rect alignedRect(const Rect& r, int align, int size) {
  int width = r.right - r.left, height = r.bottom - r.top;
  if ((align & 0x0F) == 0 || size > width || size > height) return r;
  int top = r.top, left = r.left;
  switch (align & 0x03) {
    case 1: top += (height - size) / 2; break;
    case 3: top += height - size; break;
    default: break;  // 0 and 2: at the top
  }
  switch (align & 0x0C) {
    case 4: left += (width - size) / 2; break;
    case 12: left += width - size; break;
    default: break;  // 0 and 8: at the left
  }
  return Rect{static_cast<short>(top), static_cast<short>(left), static_cast<short>(top + size),
              static_cast<short>(left + size)};
}

}  // namespace

void iconsRelease() {
  if (standardTable != nullptr) DisposeCTable(standardTable);
  standardTable = nullptr;
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI void PlotIcon(const Rect* theRect, Handle theIcon) {
  if (theRect == nullptr || theIcon == nullptr || *theIcon == nullptr || rectEmpty(*theRect)) return;
  const BitMap* dst = currentBits();
  if (dst == nullptr) return;
  if (int builtIn = builtInIconOf(theIcon); builtIn >= 0) {
    BitMap image{reinterpret_cast<Ptr>(const_cast<uint8_t*>(builtInIconImage(builtIn))), 4, Rect{0, 0, 32, 32}};
    BitMap mask{reinterpret_cast<Ptr>(const_cast<uint8_t*>(builtInIconMask(builtIn))), 4, Rect{0, 0, 32, 32}};
    CopyMask(&image, &mask, dst, &image.bounds, &mask.bounds, theRect);
    return;
  }
  if (GetHandleSize(theIcon) < 128) return;
  BitMap icon{*theIcon, 4, Rect{0, 0, 32, 32}};
  CopyBits(&icon, dst, &icon.bounds, theRect, srcCopy, nullptr);
}

TBXAPI void PlotCIcon(const Rect* theRect, CIconHandle theIcon) {
  if (theRect == nullptr || theIcon == nullptr || *theIcon == nullptr || rectEmpty(*theRect)) return;
  const BitMap* dst = currentBits();
  if (dst == nullptr) return;
  CIcon& c = **theIcon;
  Handle data = c.iconData;
  const Rect bounds = c.iconPMap.bounds;
  int32_t rows = bounds.bottom - bounds.top, width = bounds.right - bounds.left;
  int32_t rowBytes = c.iconPMap.rowBytes & 0x3FFF;
  if (data == nullptr || *data == nullptr || rows <= 0 || width <= 0 ||
      GetHandleSize(data) < static_cast<Size>(rows) * rowBytes)
    return;
  // A one-entry table gains black in a copy; the application's table is
  // never grown.
  CTabHandle table = c.iconPMap.pmTable;
  CTabHandle widened = nullptr;
  if (table != nullptr && *table != nullptr && (**table).ctSize == 0) {
    widened = reinterpret_cast<CTabHandle>(NewHandleClear(8 + 2 * 8));
    if (widened == nullptr) return;
    std::memcpy(*widened, *table, 16);
    (**widened).ctSize = 1;
    (**widened).ctTable[1] = ColorSpec{1, RGBColor{0, 0, 0}};
    table = widened;
  }
  PixMap pm = (**theIcon).iconPMap;
  pm.baseAddr = *data;
  pm.pmTable = table;
  BitMap mask = (**theIcon).iconMask;
  mask.baseAddr = reinterpret_cast<Ptr>((**theIcon).iconMaskData);
  int32_t maskRows = mask.bounds.bottom - mask.bounds.top, maskRowBytes = mask.rowBytes & 0x3FFF;
  int32_t maskWhole = (mask.bounds.right - mask.bounds.left) / 8;
  if (maskWhole > maskRowBytes) maskWhole = maskRowBytes;
  bool masked = sessionSwitch(kSwitchMaskedColourIcons) && maskRows > 0 &&
                anyTransparent(reinterpret_cast<const uint8_t*>(mask.baseAddr), maskRowBytes, maskWhole, maskRows);
  auto* src = reinterpret_cast<const BitMap*>(&pm);
  if (masked)
    CopyMask(src, &mask, dst, &bounds, &mask.bounds, theRect);
  else
    CopyBits(src, dst, &bounds, theRect, srcCopy, nullptr);
  if (widened != nullptr) DisposeHandle(reinterpret_cast<Handle>(widened));
}

TBXAPI OSErr PlotIconID(const Rect* theRect, IconAlignmentType align, IconTransformType, short theResID) {
  if (theRect == nullptr) return paramErr;
  int width = theRect->right - theRect->left, height = theRect->bottom - theRect->top;
  if (width <= 0 || height <= 0) return kEmptyRect;
  const BitMap* dst = currentBits();
  if (dst == nullptr) return kEmptyRect;
  int size = (width < 32 || height < 32) ? 16 : 32;
  ResType familyType = size == 16 ? 'ics#' : 'ICN#';
  ResType deepType = size == 16 ? 'ics8' : 'icl8';
  Handle family = GetResource(familyType, theResID);
  if (family != nullptr && *family == nullptr) LoadResourc(family);  // SetResLoad(false) left it empty
  int32_t planeBytes = size * size / 8;
  if (family == nullptr || *family == nullptr || GetHandleSize(family) < 2 * planeBytes) return kNoIconFamily;
  HLock(family);
  short rowBytes = static_cast<short>(size / 8);
  const Rect iconBounds{0, 0, static_cast<short>(size), static_cast<short>(size)};
  BitMap image{*family, rowBytes, iconBounds};
  BitMap mask{*family + planeBytes, rowBytes, iconBounds};
  bool opaque = !anyTransparent(reinterpret_cast<const uint8_t*>(mask.baseAddr), rowBytes, rowBytes, size);

  OSErr result = noErr;
  Handle deep = GetResource(deepType, theResID);
  if (deep != nullptr && *deep == nullptr) LoadResourc(deep);
  PixMap deepMap{};
  CTabHandle table = nullptr;
  const BitMap* source = &image;
  if (deep != nullptr && *deep != nullptr && GetHandleSize(deep) >= size * size) {
    table = iconTable();
    if (table == nullptr) {
      result = memFullErr;  // nothing drawn
    } else {
      HLock(deep);
      deepMap.baseAddr = *deep;
      deepMap.rowBytes = static_cast<short>(size | 0x8000);
      deepMap.bounds = iconBounds;
      deepMap.pmVersion = 0;
      deepMap.hRes = deepMap.vRes = 72 << 16;
      deepMap.pixelType = 0;
      deepMap.pixelSize = 8;
      deepMap.cmpCount = 1;
      deepMap.cmpSize = 8;
      deepMap.pmTable = table;
      source = reinterpret_cast<const BitMap*>(&deepMap);
    }
  }
  if (result == noErr) {
    Rect destination = alignedRect(*theRect, align, size);
    if (opaque)
      CopyBits(source, dst, &iconBounds, &destination, srcCopy, nullptr);
    else
      CopyMask(source, &mask, dst, &iconBounds, &iconBounds, &destination);
  }
  if (deep != nullptr) {
    HUnlock(deep);
    ReleaseResource(deep);
  }
  HUnlock(family);
  ReleaseResource(family);
  return result;
}

}  // extern "C"
