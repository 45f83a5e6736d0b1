// The PLstr... library: results, the 255-character limit of copies and
// appends, and searches that stay inside each string's length.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "PLStringFuncs.h"

namespace {

// A Pascal string in a heap block of exactly its size, so that the sanitizer
// reports any read past its length byte's count.
struct Exact {
  // Allocates n + 1 bytes: the length byte, then n characters. An explicit length sets both the
  // length byte and how many characters are copied from text.
  explicit Exact(const std::string& text, unsigned length = ~0u) {
    unsigned n = length == ~0u ? static_cast<unsigned>(text.size()) : length;
    bytes = static_cast<unsigned char*>(std::malloc(n + 1));
    bytes[0] = static_cast<unsigned char>(n);
    std::memcpy(bytes + 1, text.data(), n);
  }
  ~Exact() { std::free(bytes); }
  // Copying is deleted because the destructor frees bytes, and two copies would free the same
  // block twice.
  Exact(const Exact&) = delete;
  Exact& operator=(const Exact&) = delete;
  unsigned char* bytes;
};

// Rebuilds a std::string from the length byte and the characters after it.
std::string text(const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

// Writes the length byte and then the characters; t must be at most 255 characters long.
void setPascal(Str255 s, const std::string& t) {
  s[0] = static_cast<unsigned char>(t.size());
  std::memcpy(s + 1, t.data(), t.size());
}

// Most expected results are -1, 0 or 1. For "\xff" against "a", the difference of the bytes is
// expected instead, 255 - 97 = 158. PLstrncmp looks at no more than n characters, so "abc" and
// "abcd" are equal with n = 3, and any pair is equal with n = 0.
TEST(PLstr, Comparisons) {
  struct Case {
    const char* a;
    const char* b;
    short n;
    short cmp, ncmp;
  } cases[] = {
      {"abc", "abd", 10, -1, -1},
      {"abc", "abc", 10, 0, 0},
      {"abcd", "abc", 10, 1, 1},
      {"abc", "abcd", 3, -1, 0},   // within n characters they agree
      {"\xff", "a", 1, 0xff - 'a', 0xff - 'a'},
      {"", "x", 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
    Exact a(c.a), b(c.b);
    EXPECT_EQ(PLstrcmp(a.bytes, b.bytes), c.cmp);
    EXPECT_EQ(PLstrncmp(a.bytes, b.bytes, c.n), c.ncmp);
  }
}

// The destination is a Str255 followed by 16 guard bytes of 0xEE, so a write beyond 256 bytes
// changes a guard. Appending 10 characters to 250 is cut at 255, keeping 5 'b's.
TEST(PLstr, CopiesAndAppendsStopAt255Characters) {
  struct Case {
    const char* name;
    std::string dst;
    std::string src;
    short n;  // -1: the call without a count
    enum { kCpy, kCat } op;
    std::string expected;
  } cases[] = {
      {"cpy", "xyz", "hello", -1, Case::kCpy, "hello"},
      {"ncpy fewer", "xyz", "hello", 2, Case::kCpy, "he"},
      {"ncpy more than the source", "xyz", "hi", 200, Case::kCpy, "hi"},
      {"ncpy negative", "xyz", "hi", -5, Case::kCpy, ""},
      {"cat", "ab", "cd", -1, Case::kCat, "abcd"},
      {"ncat", "ab", "cdef", 2, Case::kCat, "abcd"},
      {"cat capped", std::string(250, 'a'), std::string(10, 'b'), -1, Case::kCat,
       std::string(250, 'a') + "bbbbb"},
      {"ncat capped", std::string(255, 'a'), "b", 1, Case::kCat, std::string(255, 'a')},
      {"cat 255 + 255", std::string(255, 'a'), std::string(255, 'b'), -1, Case::kCat,
       std::string(255, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct {
      Str255 s;
      unsigned char guard[16];
    } dst;
    std::memset(&dst, 0xEE, sizeof dst);
    setPascal(dst.s, c.dst);
    Exact src(c.src);
    StringPtr result;
    if (c.op == Case::kCpy) {
      // Among the copy cases, only the one named "cpy" calls PLstrcpy; every other copy case goes
      // through PLstrncpy with its count.
      result = c.n == -1 && c.name == std::string("cpy") ? PLstrcpy(dst.s, src.bytes)
                                                        : PLstrncpy(dst.s, src.bytes, c.n);
    } else {
      result = c.n == -1 ? PLstrcat(dst.s, src.bytes) : PLstrncat(dst.s, src.bytes, c.n);
    }
    EXPECT_EQ(result, dst.s);
    EXPECT_EQ(text(dst.s), c.expected);
    for (unsigned char g : dst.guard) ASSERT_EQ(g, 0xEE) << "wrote past 255 characters";
  }
}

// Found pointers are offsets into the Pascal block, where byte 0 holds the length, so offset 5 is
// the 'o' of "hello". PLstrspn counts "hell", whose letters are all in "ehl", and stops at 'o',
// giving 4.
TEST(PLstr, CharacterSearches) {
  Exact s("hello world");
  EXPECT_EQ(PLstrchr(s.bytes, 'o'), reinterpret_cast<Ptr>(s.bytes + 5));
  EXPECT_EQ(PLstrrchr(s.bytes, 'o'), reinterpret_cast<Ptr>(s.bytes + 8));
  EXPECT_EQ(PLstrchr(s.bytes, 'z'), nullptr);
  EXPECT_EQ(PLstrrchr(s.bytes, 'z'), nullptr);
  Exact set("ow"), empty("");
  EXPECT_EQ(PLstrpbrk(s.bytes, set.bytes), reinterpret_cast<Ptr>(s.bytes + 5));
  EXPECT_EQ(PLstrpbrk(empty.bytes, set.bytes), nullptr);
  Exact letters("ehl");
  EXPECT_EQ(PLstrspn(s.bytes, letters.bytes), 4);
  EXPECT_EQ(PLstrlen(s.bytes), 11);
  // Searching an empty string for character 0 finds nothing, so the length byte is not searched as
  // a character.
  EXPECT_EQ(PLstrrchr(empty.bytes, 0), nullptr);
}

// PLpos gives the 1-based position of t in s, or 0 if it is absent. PLstrstr gives s.bytes plus
// that position, which is the matching character, or null. A zero byte ends the text or the
// pattern, so "cd" after a zero is not found, and "ab\0zz" matches as "ab" at 3.
TEST(PLstr, SubstringSearchStaysInsideTheLengths) {
  struct Case {
    const char* name;
    std::string s;
    std::string t;
    short pos;  // PLpos(t, s)
  } cases[] = {
      {"found", "hello world", "o w", 5},
      {"at the start", "abc", "ab", 1},
      {"not found", "abc", "abd", 0},
      {"pattern longer", "ab", "abc", 0},
      {"pattern at the very end", "xxab", "ab", 3},
      {"zero ends the text", std::string("ab\0cd", 5), "cd", 0},
      {"zero ends the pattern", "xxab", std::string("ab\0zz", 5), 3},
      {"no zero byte anywhere", std::string(255, 'q'), std::string(200, 'q') + "r", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exact s(c.s), t(c.t);
    EXPECT_EQ(PLpos(t.bytes, s.bytes), c.pos);
    Ptr found = PLstrstr(s.bytes, t.bytes);
    if (c.pos == 0) {
      EXPECT_EQ(found, nullptr);
    } else {
      EXPECT_EQ(found, reinterpret_cast<Ptr>(s.bytes + c.pos));
    }
  }
}

}  // namespace
