// The character table and the comparisons built on it: UpperString,
// RelString in its four modes, EqualString.
#include <gtest/gtest.h>

#include <string>

#include "TextUtils.h"
#include "utilities/char_table.h"

namespace {

std::string toPascal(const char* text) {
  std::string s(1, static_cast<char>(strlen(text)));
  return s + text;
}

const unsigned char* p(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

TEST(CharTable, EntriesOfLettersMarksAndOthers) {
  struct Case {
    uint8_t code, upper, lower, base, rank, cls;
  } cases[] = {
      {'A', 'A', 'a', 'A', 0, 0xA0},    {'z', 'Z', 'z', 'Z', 10, 0x20},
      {0x8E, 0x83, 0x8E, 'E', 11, 0x40},  // e acute
      {0x83, 0x83, 0x8E, 'E', 1, 0xC0},   // E acute
      {0xD8, 0xD9, 0xD8, 'Y', 14, 0x40},  // y dieresis
      {0xAE, 0xAE, 0xBE, 0xAE, 0, 0xC0},  // AE ligature: its own base
      {'0', '0', '0', '0', 0, 0x10},    {' ', ' ', ' ', ' ', 0, 0x01},
      {0x00, 0x00, 0x00, 0x00, 0, 0x01},  {0xF0, 0xF0, 0xF0, 0xF0, 0, 0x02},
      {'?', '?', '?', '?', 0, 0x04},    {0xFF, 0xFF, 0xFF, 0xFF, 0, 0x02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << int{c.code});
    const tbx::CharEntry& e = tbx::charEntry(c.code);
    EXPECT_EQ(e.upper, c.upper);
    EXPECT_EQ(e.lower, c.lower);
    EXPECT_EQ(e.base, c.base);
    EXPECT_EQ(e.rank, c.rank);
    EXPECT_EQ(e.cls, c.cls);
  }
  // Upper and lower forms are each other's partners wherever case exists.
  for (int c = 0; c < 256; ++c) {
    const tbx::CharEntry& e = tbx::charEntry(static_cast<uint8_t>(c));
    EXPECT_EQ(tbx::charEntry(e.upper).lower, e.lower) << c;
    EXPECT_EQ(tbx::charEntry(e.lower).upper, e.upper) << c;
    EXPECT_EQ(tbx::charEntry(e.upper).base, e.base) << c;
  }
}

TEST(UpperString, KeepsOrDropsMarks) {
  std::string s = toPascal("caf\x8e \x87!");
  UpperString(reinterpret_cast<unsigned char*>(s.data()), true);
  EXPECT_EQ(s, toPascal("CAF\x83 \xe7!"));
  s = toPascal("caf\x8e \x87!");
  UpperString(reinterpret_cast<unsigned char*>(s.data()), false);
  EXPECT_EQ(s, toPascal("CAFE A!"));
}

TEST(RelString, FourModes) {
  struct Case {
    const char* a;
    const char* b;
    bool caseSens, diacSens;
    short expected;
  } cases[] = {
      // Neither: base letters, then length.
      {"abc", "ABC", false, false, 0},
      {"\x8e", "E", false, false, 0},
      {"ab", "abc", false, false, -1},
      {"b", "A", false, false, 1},
      // Case only: upper before lower at the first such pair; marks ignored.
      {"Abc", "abc", true, false, -1},
      {"abc", "Abc", true, false, 1},
      {"\x8e", "e", true, false, 0},
      {"\x83", "e", true, false, -1},
      {"aB", "Ab", true, false, 1},
      // Marks only: the ranks of the upper forms; case ignored.
      {"e", "\x8e", false, true, -1},
      {"\x83", "e", false, true, 1},
      {"abc", "ABC", false, true, 0},
      {"\x8f", "\x8e", false, true, 1},
      // Both: the international comparison.
      {"a", "B", true, true, -1},
      {"e", "\x8e", true, true, -1},
      {"same", "same", true, true, 0},
      {"A", "a", true, true, -1},
      {"ab", "A", true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b << " case " << c.caseSens << " diac "
                                    << c.diacSens);
    std::string a = toPascal(c.a);
    std::string b = toPascal(c.b);
    EXPECT_EQ(RelString(p(a), p(b), c.caseSens, c.diacSens), c.expected);
    EXPECT_EQ(RelString(p(b), p(a), c.caseSens, c.diacSens), -c.expected);
  }
}

TEST(EqualString, CaseAndMarksCountOnlyWhenAsked) {
  struct Case {
    const char* a;
    const char* b;
    bool caseSens, diacSens, expected;
  } cases[] = {
      {"Hello", "hELLO", false, true, true},  {"Hello", "hELLO", true, true, false},
      {"Hello", "Hello", true, true, true},   {"ab", "abc", false, false, false},
      {"", "", false, false, true},
      // e acute (0x8E), E acute (0x83), plain e and E.
      {"\x8e", "\x83", false, true, true},    // accented letters fold their case
      {"\x8e", "\x83", true, true, false},
      {"\x8e", "e", false, true, false},       // marks count when asked
      {"\x8e", "e", false, false, true},       // and drop out when not
      {"\x8e", "E", false, false, true},
      {"\x8e", "e", true, false, true},        // marks ignored, case kept
      {"\x8e", "E", true, false, false},
      {"\x83", "E", true, false, true},
      {"caf\x8e", "CAFE", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b << " case " << c.caseSens << " marks " << c.diacSens);
    std::string a = toPascal(c.a);
    std::string b = toPascal(c.b);
    EXPECT_EQ(EqualString(p(a), p(b), c.caseSens, c.diacSens), c.expected);
    EXPECT_EQ(EqualString(p(b), p(a), c.caseSens, c.diacSens), c.expected);
  }
}

TEST(IntlComparison, BaseThenLengthThenRank) {
  auto cmp = [](const char* a, const char* b) {
    return tbx::compareTextIntl(reinterpret_cast<const uint8_t*>(a), strlen(a),
                                reinterpret_cast<const uint8_t*>(b), strlen(b));
  };
  EXPECT_EQ(cmp("a", "B"), -1);
  EXPECT_EQ(cmp("e", "\x8e"), -1);
  EXPECT_EQ(cmp("\x8e", "e"), 1);
  EXPECT_EQ(cmp("\x8eZ", "eA"), 1);  // the primary pass decides first
  EXPECT_EQ(cmp("abc", "abc"), 0);
  EXPECT_EQ(cmp("ab", "Abc"), -1);
}

}  // namespace
