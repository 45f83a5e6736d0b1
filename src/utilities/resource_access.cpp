/*
 * The simple resource accessors: strings and string lists, icons, patterns
 * and pattern lists, pictures and cursors, and string handles. They rely on
 * the Resource Manager for lookup and the Memory Manager for handles; list
 * resources are read only within their handle's size.
 */
#include <cstring>

#include "MacMemory.h"
#include "Resources.h"
#include "ToolUtils.h"
#include "color/cursors.h"
#include "session/session.h"

namespace {

constexpr ResType kStringType = 0x53545220;      // 'STR '
constexpr ResType kStringListType = 0x53545223;  // 'STR#'
constexpr ResType kIconType = 0x49434F4E;        // 'ICON'
constexpr ResType kPatternType = 0x50415420;     // 'PAT '
constexpr ResType kPatternListType = 0x50415423; // 'PAT#'
constexpr ResType kPictureType = 0x50494354;     // 'PICT'
constexpr ResType kCursorType = 0x43555253;      // 'CURS'

constexpr short kLastBuiltInCursor = 4;

// A list resource's data, loaded, with whether this call loaded it: a
// resource the application already had in memory must stay there, and one
// it did not is emptied again afterwards, never released: the application
// may hold the handle (a list that was purged, say).
struct ListResource {
  Handle handle = nullptr;
  bool loadedHere = false;
};

ListResource fetchList(ResType type, short id) {
  bool loadSwitch = tbx::loadGlobal<uint8_t>(tbx::kSlotResLoad) != 0;
  SetResLoad(false);
  Handle h = GetResource(type, id);
  SetResLoad(loadSwitch);
  ListResource list;
  if (h == nullptr) return list;
  list.handle = h;
  if (*h == nullptr) {
    LoadResourc(h);
    list.loadedHere = true;
  }
  return list;
}

void releaseList(const ListResource& list) {
  if (list.handle != nullptr && list.loadedHere) EmptyHandle(list.handle);
}

// The 16-bit count that starts a list resource, or -1 when the data is
// shorter than that.
int listCount(Handle h, Size size) {
  if (*h == nullptr || size < 2) return -1;
  int16_t count;
  std::memcpy(&count, *h, sizeof count);
  return count;
}

}  // namespace

StringHandle GetString(short stringID) {
  return reinterpret_cast<StringHandle>(GetResource(kStringType, stringID));
}

void GetIndString(Str255 theString, short strListID, short index) {
  if (theString == nullptr) return;
  theString[0] = 0;
  ListResource list = fetchList(kStringListType, strListID);
  if (list.handle == nullptr) return;
  Size size = GetHandleSize(list.handle);
  int count = listCount(list.handle, size);
  if (index >= 1 && index <= count) {
    auto* bytes = reinterpret_cast<const unsigned char*>(*list.handle);
    Size at = 2;
    for (int i = 1; i < index && at < size; ++i) at += 1 + bytes[at];
    // The string and its length byte must lie inside the resource.
    if (at < size && at + 1 + bytes[at] <= size) std::memcpy(theString, bytes + at, 1 + bytes[at]);
  }
  releaseList(list);
}

StringHandle NewString(ConstStr255Param theString) {
  unsigned length = theString != nullptr ? theString[0] : 0;
  Handle h = NewHandle(static_cast<Size>(length + 1));
  if (h == nullptr) return nullptr;
  (*h)[0] = static_cast<char>(length);
  if (length > 0) std::memcpy(*h + 1, theString + 1, length);
  return reinterpret_cast<StringHandle>(h);
}

void SetString(StringHandle theString, ConstStr255Param strNew) {
  if (theString == nullptr) return;
  unsigned length = strNew != nullptr ? strNew[0] : 0;
  auto h = reinterpret_cast<Handle>(theString);
  SetHandleSize(h, static_cast<Size>(length + 1));
  // A handle that could not take the string keeps what it held.
  if (MemError() != noErr || *h == nullptr || GetHandleSize(h) != static_cast<Size>(length + 1)) return;
  (*h)[0] = static_cast<char>(length);
  if (length > 0) std::memcpy(*h + 1, strNew + 1, length);
}

Handle GetIcon(short iconID) { return GetResource(kIconType, iconID); }

PatHandle GetPattern(short patternID) {
  return reinterpret_cast<PatHandle>(GetResource(kPatternType, patternID));
}

void GetIndPattern(Pattern* thePattern, short patternListID, short index) {
  if (thePattern == nullptr) return;
  Handle h = index > 0 ? GetResource(kPatternListType, patternListID) : nullptr;
  if (h != nullptr && *h == nullptr) LoadResourc(h);  // the load switch was off
  if (h == nullptr || *h == nullptr) {
    std::memset(thePattern, 0, sizeof(Pattern));
    return;
  }
  Size size = GetHandleSize(h);
  int count = listCount(h, size);
  Size at = 2 + static_cast<Size>(index - 1) * static_cast<Size>(sizeof(Pattern));
  if (index <= count && at + static_cast<Size>(sizeof(Pattern)) <= size) {
    std::memcpy(thePattern, *h + at, sizeof(Pattern));
  }
}

PicHandle GetPicture(short pictureID) {
  return reinterpret_cast<PicHandle>(GetResource(kPictureType, pictureID));
}

CursHandle GetCurso(short cursorID) {
  if (cursorID >= 0 && cursorID <= kLastBuiltInCursor) {
    return tbx::builtInCursor(cursorID);
  }
  return reinterpret_cast<CursHandle>(GetResource(kCursorType, cursorID));
}
