/*
 * The PLstr... routines: the C string library for Pascal strings. Every
 * routine stays inside the strings' lengths: copies and appends stop at 255
 * characters, and searches read no byte past a length byte's count.
 */
#include <cstring>

#include "PLStringFuncs.h"

namespace {

constexpr unsigned kMaxLength = 255;

const unsigned char kEmpty[1] = {0};

inline const unsigned char* orEmpty(const unsigned char* s) { return s != nullptr ? s : kEmpty; }

inline unsigned clampCount(short n) { return n <= 0 ? 0u : static_cast<unsigned>(n); }

inline unsigned minOf(unsigned a, unsigned b) { return a < b ? a : b; }

// PLstrstr and PLpos read their strings as zero-ended texts: the text ends
// at the length byte's count or at a zero byte, whichever comes first.
unsigned textLength(const unsigned char* s) {
  const void* zero = std::memchr(s + 1, 0, s[0]);
  return zero != nullptr ? static_cast<unsigned>(static_cast<const unsigned char*>(zero) - (s + 1))
                         : s[0];
}

// Offset within the text of `s` where the text of `t` first occurs, or -1.
int findText(const unsigned char* s, const unsigned char* t) {
  unsigned sLength = textLength(s);
  unsigned tLength = textLength(t);
  if (tLength > sLength) return -1;
  for (unsigned i = 0; i + tLength <= sLength; ++i) {
    if (std::memcmp(s + 1 + i, t + 1, tLength) == 0) return static_cast<int>(i);
  }
  return -1;
}

StringPtr appendCharacters(StringPtr dst, const unsigned char* src, unsigned wanted) {
  unsigned length = dst[0];
  unsigned count = minOf(minOf(wanted, src[0]), kMaxLength - length);
  std::memmove(dst + 1 + length, src + 1, count);
  dst[0] = static_cast<unsigned char>(length + count);
  return dst;
}

StringPtr copyCharacters(StringPtr dst, const unsigned char* src, unsigned wanted) {
  unsigned count = minOf(wanted, src[0]);
  std::memmove(dst + 1, src + 1, count);
  dst[0] = static_cast<unsigned char>(count);
  return dst;
}

}  // namespace

short PLstrcmp(ConstStr255Param str1, ConstStr255Param str2) {
  const unsigned char* a = orEmpty(str1);
  const unsigned char* b = orEmpty(str2);
  unsigned common = minOf(a[0], b[0]);
  for (unsigned i = 1; i <= common; ++i) {
    if (a[i] != b[i]) return static_cast<short>(a[i] - b[i]);
  }
  if (a[0] == b[0]) return 0;
  return a[0] > b[0] ? 1 : -1;
}

short PLstrncmp(ConstStr255Param str1, ConstStr255Param str2, short num) {
  const unsigned char* a = orEmpty(str1);
  const unsigned char* b = orEmpty(str2);
  unsigned limit = clampCount(num);
  unsigned common = minOf(minOf(a[0], b[0]), limit);
  for (unsigned i = 1; i <= common; ++i) {
    if (a[i] != b[i]) return static_cast<short>(a[i] - b[i]);
  }
  // Like strncmp: within the first num characters a string that ends first
  // sorts first; past them, lengths do not matter.
  unsigned lengthA = minOf(a[0], limit);
  unsigned lengthB = minOf(b[0], limit);
  if (lengthA == lengthB) return 0;
  return lengthA > lengthB ? 1 : -1;
}

StringPtr PLstrcpy(StringPtr str1, ConstStr255Param str2) {
  if (str1 == nullptr) return str1;
  return copyCharacters(str1, orEmpty(str2), kMaxLength);
}

StringPtr PLstrncpy(StringPtr str1, ConstStr255Param str2, short num) {
  if (str1 == nullptr) return str1;
  return copyCharacters(str1, orEmpty(str2), clampCount(num));
}

StringPtr PLstrcat(StringPtr str1, ConstStr255Param str2) {
  if (str1 == nullptr) return str1;
  return appendCharacters(str1, orEmpty(str2), kMaxLength);
}

StringPtr PLstrncat(StringPtr str1, ConstStr255Param str2, short num) {
  if (str1 == nullptr) return str1;
  return appendCharacters(str1, orEmpty(str2), clampCount(num));
}

Ptr PLstrchr(ConstStr255Param str1, short ch1) {
  if (str1 == nullptr) return nullptr;
  const void* found = std::memchr(str1 + 1, static_cast<unsigned char>(ch1), str1[0]);
  return static_cast<Ptr>(const_cast<void*>(found));
}

Ptr PLstrrchr(ConstStr255Param str1, short ch1) {
  if (str1 == nullptr) return nullptr;
  auto c = static_cast<unsigned char>(ch1);
  for (unsigned i = str1[0]; i >= 1; --i) {
    if (str1[i] == c) return reinterpret_cast<Ptr>(const_cast<unsigned char*>(str1 + i));
  }
  return nullptr;
}

Ptr PLstrpbrk(ConstStr255Param str1, ConstStr255Param str2) {
  if (str1 == nullptr) return nullptr;
  const unsigned char* set = orEmpty(str2);
  for (unsigned i = 1; i <= str1[0]; ++i) {
    if (std::memchr(set + 1, str1[i], set[0]) != nullptr) {
      return reinterpret_cast<Ptr>(const_cast<unsigned char*>(str1 + i));
    }
  }
  return nullptr;
}

short PLstrspn(ConstStr255Param str1, ConstStr255Param str2) {
  const unsigned char* s = orEmpty(str1);
  const unsigned char* set = orEmpty(str2);
  unsigned i = 1;
  while (i <= s[0] && std::memchr(set + 1, s[i], set[0]) != nullptr) ++i;
  return static_cast<short>(i - 1);
}

Ptr PLstrstr(ConstStr255Param str1, ConstStr255Param str2) {
  if (str1 == nullptr) return nullptr;
  int offset = findText(str1, orEmpty(str2));
  if (offset < 0) return nullptr;
  return reinterpret_cast<Ptr>(const_cast<unsigned char*>(str1 + 1 + offset));
}

short PLstrlen(ConstStr255Param str) { return str != nullptr ? str[0] : 0; }

short PLpos(ConstStr255Param str1, ConstStr255Param str2) {
  int offset = findText(orEmpty(str2), orEmpty(str1));
  return static_cast<short>(offset + 1);  // 0 when not found
}
