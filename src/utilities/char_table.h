/*
 * The character table of the Macintosh character set: for each of the 256
 * codes its upper-case form, lower-case form, base letter (upper case without
 * marks), secondary rank and class bits. Case conversion, string comparison
 * and character types (UpperString, RelString, the international utilities)
 * all read it; the comparison that IUMagString makes lives here too.
 */
#ifndef TBX_UTILITIES_CHAR_TABLE_H
#define TBX_UTILITIES_CHAR_TABLE_H

#include <cstddef>
#include <cstdint>

namespace tbx {

// Class bits of a character.
enum CharClassBit : uint8_t {
  kCharBlank = 0x01,
  kCharSymbol = 0x02,
  kCharPunctuation = 0x04,
  kCharDigit = 0x10,
  kCharLowerCase = 0x20,
  kCharMarkedOrOther = 0x40,  // letter with a mark, or a letter of no case
  kCharUpperCase = 0x80,
};

// Ranks order letters that share a base: plain upper case 0, upper case with
// marks 1-6, plain lower case 10, lower case with marks 11-16.
inline constexpr uint8_t kRankFirstLowerCase = 10;

struct CharEntry {
  uint8_t upper;  // upper-case form, marks kept
  uint8_t lower;  // lower-case form
  uint8_t base;   // upper-case letter without marks
  uint8_t rank;   // secondary order among characters of the same base
  uint8_t cls;    // CharClassBit bits
};

// The entry of character code `c`.
const CharEntry& charEntry(uint8_t c);

// The whole table, 256 entries indexed by character code.
const CharEntry* charTable();

// The international comparison: bases first (then the shorter text first),
// then ranks. Returns -1, 0 or 1.
int compareTextIntl(const uint8_t* a, size_t aLength, const uint8_t* b, size_t bLength);

// Only the primary pass of compareTextIntl: nonzero when the texts differ in
// base letters or in length.
int compareTextPrimary(const uint8_t* a, size_t aLength, const uint8_t* b, size_t bLength);

}  // namespace tbx

#endif
