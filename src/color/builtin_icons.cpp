/*
 * The built-in alert icons. Their bitmaps are drawn by
 * tools/make_builtin_icons.py; a handle standing for one holds a tag word
 * rather than the bitmap, as the library's alert icons are its own and not
 * the application's data.
 */
#include "color/builtin_icons.h"

#include <cstring>

#include "MacMemory.h"

namespace tbx {
namespace {

constexpr int kBuiltInIcons = 3;
constexpr int kPlaneBytes = 128;
// 'TBI' and the icon number in the low byte.
constexpr UInt32 kBuiltInIconTag = 0x54424900;

const uint8_t kIcons[kBuiltInIcons][2 * kPlaneBytes] = {
#include "color/builtin_icons.inc"
};

}  // namespace

Handle newBuiltInIcon(short id) {
  if (id < 0 || id >= kBuiltInIcons) return nullptr;
  Handle h = NewHandle(4);
  if (h == nullptr) return nullptr;
  UInt32 tag = kBuiltInIconTag | static_cast<UInt32>(id);
  std::memcpy(*h, &tag, 4);
  return h;
}

int builtInIconOf(Handle icon) {
  if (icon == nullptr || *icon == nullptr || GetHandleSize(icon) != 4) return -1;
  UInt32 tag = 0;
  std::memcpy(&tag, *icon, 4);
  if ((tag & 0xFFFFFF00) != kBuiltInIconTag || (tag & 0xFF) >= kBuiltInIcons) return -1;
  return static_cast<int>(tag & 0xFF);
}

const uint8_t* builtInIconImage(int id) { return kIcons[id]; }
const uint8_t* builtInIconMask(int id) { return kIcons[id] + kPlaneBytes; }

}  // namespace tbx
