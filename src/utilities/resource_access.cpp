/*
 * The simple resource accessors: strings and string lists, icons, patterns
 * and pattern lists, pictures and cursors, and string handles.
 * NOT YET: the resource lookups wait for the Resource Manager and return nil.
 */
#include <cstring>

#include "MacMemory.h"
#include "ToolUtils.h"

StringHandle GetString(short stringID) { return nullptr; }

void GetIndString(Str255 theString, short strListID, short index) {
  if (theString != nullptr) theString[0] = 0;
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

Handle GetIcon(short iconID) { return nullptr; }

PatHandle GetPattern(short patternID) { return nullptr; }

void GetIndPattern(Pattern* thePattern, short patternListID, short index) {
  if (thePattern != nullptr) std::memset(thePattern, 0, sizeof(Pattern));
}

PicHandle GetPicture(short pictureID) { return nullptr; }

CursHandle GetCurso(short cursorID) { return nullptr; }
