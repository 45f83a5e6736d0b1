// Bit operations, word halves, DeltaPoint, StuffHex and Random.
#include <gtest/gtest.h>

#include <vector>

#include "ToolUtils.h"
#include "quickdraw/port_extension.h"
#include "utilities/fixture_file.h"
#include "utilities/random.h"

namespace {

// A positive count shifts left and a negative one shifts right arithmetically, with the count
// taken mod 32. For 1 by 33, 33 mod 32 is 1, giving 2. 0x40000000 by 1 moves the bit into the
// sign, giving INT32_MIN.
TEST(Bits, ShiftsBySixteenBitCountsModulo32) {
  struct Case {
    SInt32 value;
    short count;
    SInt32 expected;
  } cases[] = {
      {-16, -2, -4},                          // arithmetic right shift
      {1, 4, 16},
      {1, 33, 2},                             // count mod 32
      {1, 32, 1},
      {INT32_MIN, -31, -1},
      {0x40000000, 1, INT32_MIN},
      {7, 0, 7},
      {5, -32768, 5},                          // -(-32768) mod 32 = 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " by " << c.count);
    EXPECT_EQ(BitShift(c.value, c.count), c.expected);
  }
  EXPECT_EQ(BitAnd(0x0F0F, 0x00FF), 0x000F);
  EXPECT_EQ(BitOr(0x0F00, 0x00F0), 0x0FF0);
  // Flipping the low four bits of all ones gives 0xFFFFFFF0, which is -16.
  EXPECT_EQ(BitXor(-1, 0x0F), -16);
}

// Bit 0 is the high bit of byte 0, so 0x01 in byte 1 is bit 15. Bit 17 is byte 2's second-highest
// bit, 0x40.
TEST(Bits, NumberFromTheHighBitOfTheFirstByte) {
  unsigned char bytes[4] = {0x80, 0x01, 0, 0};
  EXPECT_EQ(BitTst(bytes, 0), 1);
  EXPECT_EQ(BitTst(bytes, 1), 0);
  EXPECT_EQ(BitTst(bytes, 15), 1);
  BitSet(bytes, 17);
  EXPECT_EQ(bytes[2], 0x40);
  BitClr(bytes, 0);
  EXPECT_EQ(bytes[0], 0x00);
}

TEST(Bits, BitNumbersPastSixteenBitsOfByteOffsetStayWhole) {
  // Bit 0x80000 sits in byte 0x10000; a 16-bit byte offset would hit byte 0.
  std::vector<unsigned char> bytes(0x10001, 0);
  BitSet(bytes.data(), 0x80000);
  EXPECT_EQ(bytes[0], 0);
  // 0x80000 / 8 = 0x10000, and bit 0 of that byte is its high bit, 0x80.
  EXPECT_EQ(bytes[0x10000], 0x80);
  EXPECT_EQ(BitTst(bytes.data(), 0x80000), 1);
  BitClr(bytes.data(), 0x80000);
  EXPECT_EQ(bytes[0x10000], 0);
}

TEST(Words, HalvesAndDeltaPoint) {
  // 0x8001 read as a signed half is -32767, and 0xFFFF is -1.
  EXPECT_EQ(HiWord(static_cast<SInt32>(0x8001FFFF)), -32767);
  EXPECT_EQ(LoWord(static_cast<SInt32>(0x8001FFFF)), -1);
  Point a = {10, 3};   // v, h
  Point b = {4, 5};
  // a - b per coordinate: v is 10 - 4 = 6 in the high half, and h is 3 - 5 = -2, which is 0xFFFE
  // in the low half.
  EXPECT_EQ(DeltaPoint(a, b), static_cast<SInt32>(0x0006FFFE));  // v in the high half
}

// The recorded resolution is changed directly and restored at the end, so later tests see the
// values InitGraf left.
TEST(ScreenRes, WhatInitGrafRecordedElse72) {
  tbx::QuickDrawState& qd = tbx::qdState();
  const int savedX = qd.logPixelsX, savedY = qd.logPixelsY;
  const struct {
    int recordedX, recordedY;
    short h, v;
  } cases[] = {{0, 0, 72, 72}, {96, 120, 96, 120}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recordedX);
    qd.logPixelsX = c.recordedX;
    qd.logPixelsY = c.recordedY;
    short h = 0, v = 0;
    ScreenRes(&h, &v);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(v, c.v);
  }
  // Null outputs must be accepted without writing anything.
  ScreenRes(nullptr, nullptr);
  qd.logPixelsX = savedX;
  qd.logPixelsY = savedY;
}

// Each output has one extra 0xEE byte after the expected bytes, and that byte must survive. An odd
// digit count leaves the last low nibble 0. For 'g', 16 << 4 overflows the byte, so "g0" gives
// 0x00.
TEST(StuffHex, TwoDigitsPerByteAndNothingRejected) {
  struct Case {
    const char* name;
    const char* digits;
    std::vector<uint8_t> expected;
  } cases[] = {
      {"upper case", "0AFF7C", {0x0A, 0xFF, 0x7C}},
      {"lower case", "beef", {0xBE, 0xEF}},
      {"odd last digit", "ABC", {0xAB, 0xC0}},
      {"other characters give c - 87", "g0", {0x00}},  // 'g' - 87 = 16 -> high nibble wraps
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unsigned char s[256];
    s[0] = static_cast<unsigned char>(strlen(c.digits));
    memcpy(s + 1, c.digits, s[0]);
    std::vector<uint8_t> out(c.expected.size() + 1, 0xEE);
    StuffHex(out.data(), s);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end() - 1), c.expected);
    EXPECT_EQ(out.back(), 0xEE) << "wrote past the digits";
  }
}

// The fixture holds the sequence expected after resetRandomSeed. Its first value is checked
// against a constant so that a replaced fixture is caught.
TEST(Random, FollowsTheGeneratorFromItsSeedAtLoad) {
  auto lines = tbx::test::readFixtureLines("random.txt");
  ASSERT_FALSE(lines.empty());
  tbx::resetRandomSeed();
  EXPECT_EQ(std::stoi(lines[0][0]), -13691);
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Random(), std::stoi(lines[i][0]));
  }
}

TEST(Random, NeverReturnsMinus32768) {
  tbx::resetRandomSeed();
  for (int i = 0; i < 300000; ++i) ASSERT_NE(Random(), -32768);
}

}  // namespace
