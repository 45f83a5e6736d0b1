/*
 * UpperString, RelString and EqualString: case conversion and ordering of
 * Pascal strings through the character table (char_table.h). RelString's
 * four modes differ only in how a pair of characters with the same base
 * letter is ordered.
 */
#include <cstring>

#include "TextUtils.h"
#include "utilities/char_table.h"

namespace {

using tbx::charEntry;

enum class TieBreak {
  kNone,          // case and marks ignored
  kCase,          // upper case before lower case
  kDiacriticals,  // fewer marks first, case ignored
};

// -1, 0 or 1 for a pair of characters whose base letters are equal.
int breakTie(unsigned char a, unsigned char b, TieBreak tieBreak) {
  switch (tieBreak) {
    case TieBreak::kNone:
      return 0;
    case TieBreak::kCase: {
      bool lowerA = charEntry(a).rank >= tbx::kRankFirstLowerCase;
      bool lowerB = charEntry(b).rank >= tbx::kRankFirstLowerCase;
      if (lowerA == lowerB) return 0;
      return lowerA ? 1 : -1;
    }
    case TieBreak::kDiacriticals: {
      // The upper forms' ranks count only the marks.
      uint8_t rankA = charEntry(charEntry(a).upper).rank;
      uint8_t rankB = charEntry(charEntry(b).upper).rank;
      if (rankA == rankB) return 0;
      return rankA < rankB ? -1 : 1;
    }
  }
  return 0;
}

int comparePairwise(const unsigned char* a, const unsigned char* b, TieBreak tieBreak) {
  unsigned lengthA = a[0];
  unsigned lengthB = b[0];
  unsigned common = lengthA < lengthB ? lengthA : lengthB;
  for (unsigned i = 1; i <= common; ++i) {
    uint8_t baseA = charEntry(a[i]).base;
    uint8_t baseB = charEntry(b[i]).base;
    if (baseA != baseB) return baseA < baseB ? -1 : 1;
    int tie = breakTie(a[i], b[i], tieBreak);
    if (tie != 0) return tie;
  }
  if (lengthA == lengthB) return 0;
  return lengthA < lengthB ? -1 : 1;
}

const unsigned char kEmpty[1] = {0};

inline const unsigned char* orEmpty(const unsigned char* s) { return s != nullptr ? s : kEmpty; }

}  // namespace

void UpperString(Str255 theString, Boolean diacSensitive) {
  if (theString == nullptr) return;
  for (unsigned i = 1; i <= theString[0]; ++i) {
    const tbx::CharEntry& entry = charEntry(theString[i]);
    theString[i] = diacSensitive ? entry.upper : entry.base;
  }
}

short RelString(ConstStr255Param str1, ConstStr255Param str2, Boolean caseSensitive,
                Boolean diacSensitive) {
  const unsigned char* a = orEmpty(str1);
  const unsigned char* b = orEmpty(str2);
  if (caseSensitive && diacSensitive) {
    return static_cast<short>(tbx::compareTextIntl(a + 1, a[0], b + 1, b[0]));
  }
  if (caseSensitive) return static_cast<short>(comparePairwise(a, b, TieBreak::kCase));
  if (diacSensitive) return static_cast<short>(comparePairwise(a, b, TieBreak::kDiacriticals));
  return static_cast<short>(comparePairwise(a, b, TieBreak::kNone));
}

// What EqualString compares of a character: marks drop out unless
// diacritical-sensitive, case folds (accented letters too) unless
// case-sensitive.
uint16_t equalityKey(unsigned char c, bool caseSensitive, bool diacSensitive) {
  const tbx::CharEntry& entry = charEntry(c);
  if (diacSensitive) return caseSensitive ? c : entry.upper;
  if (!caseSensitive) return entry.base;
  bool lower = entry.rank >= tbx::kRankFirstLowerCase;
  return static_cast<uint16_t>(entry.base | (lower ? 0x100 : 0));
}

Boolean EqualString(ConstStr255Param str1, ConstStr255Param str2, Boolean caseSensitive,
                    Boolean diacSensitive) {
  const unsigned char* a = orEmpty(str1);
  const unsigned char* b = orEmpty(str2);
  if (a[0] != b[0]) return false;
  if (caseSensitive && diacSensitive) return std::memcmp(a + 1, b + 1, a[0]) == 0;
  for (unsigned i = 1; i <= a[0]; ++i) {
    if (equalityKey(a[i], caseSensitive, diacSensitive) != equalityKey(b[i], caseSensitive, diacSensitive))
      return false;
  }
  return true;
}
