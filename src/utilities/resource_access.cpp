/*
 * The simple resource accessors: strings and string lists, icons, patterns
 * and pattern lists, pictures and cursors, and string handles.
 * NOT YET: they wait for the Resource and Memory Managers and return nil.
 */
#include <cstring>

#include "ToolUtils.h"

StringHandle GetString(short stringID) { return nullptr; }

void GetIndString(Str255 theString, short strListID, short index) {
  if (theString != nullptr) theString[0] = 0;
}

StringHandle NewString(ConstStr255Param theString) { return nullptr; }

void SetString(StringHandle theString, ConstStr255Param strNew) {}

Handle GetIcon(short iconID) { return nullptr; }

PatHandle GetPattern(short patternID) { return nullptr; }

void GetIndPattern(Pattern* thePattern, short patternListID, short index) {
  if (thePattern != nullptr) std::memset(thePattern, 0, sizeof(Pattern));
}

PicHandle GetPicture(short pictureID) { return nullptr; }

CursHandle GetCurso(short cursorID) { return nullptr; }
