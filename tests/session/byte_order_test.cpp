// Byte-order calls, rectangle conversion and the character tables.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "TBXLib.h"
#include "session/char_tables.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Each case pairs a call that takes only a raw pointer with the bytes before and after it, so the
// input must hold at least as many bytes as the call converts.
struct InPlaceCase {
  const char* name;
  void (*call)(void*);
  Bytes input;
  Bytes expected;
};

// Rect swaps its four 16-bit fields one by one rather than reversing all eight bytes, so
// {1,2,3,4,...} becomes {2,1,4,3,...}.
TEST(ByteOrder, InPlaceCallsReverseTheirFields) {
  const InPlaceCase cases[] = {
      {"WORD", TBX_ByteSwapWORD, {1, 2}, {2, 1}},
      {"LONG", TBX_ByteSwapLONG, {1, 2, 3, 4}, {4, 3, 2, 1}},
      {"FLOAT", TBX_ByteSwapFLOAT, {1, 2, 3, 4}, {4, 3, 2, 1}},
      {"Rect", TBX_ByteSwapRect, {1, 2, 3, 4, 5, 6, 7, 8}, {2, 1, 4, 3, 6, 5, 8, 7}},
      {"DOUBLE", TBX_ByteSwapDOUBLE, {0, 1, 2, 3, 4, 5, 6, 7}, {7, 6, 5, 4, 3, 2, 1, 0}},
      {"EXTENDED", TBX_ByteSwapEXTENDED, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {"881", TBX_ByteSwap881, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
  };
  for (const InPlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes data = c.input;
    c.call(data.data());
    EXPECT_EQ(data, c.expected);
    // Calling again must restore the input, which holds only if the call touches exactly the bytes
    // of its own field.
    c.call(data.data());
    EXPECT_EQ(data, c.input);  // each is its own inverse
  }
}

// The count is in bytes, and only whole values inside it are converted; any trailing partial value
// stays as it was.
struct CountedCase {
  const char* name;
  int kind;  // 0 WORDS, 1 LONGS, 2 FLOATS
  int count;
  Bytes expected;  // from 00 01 02 ... 09
};

TEST(ByteOrder, CountedCallsConvertWholeValuesOnly) {
  // WORDS with 5 covers two whole words, so bytes 0–3 are swapped in pairs and byte 4 is left;
  // LONGS with 9 covers two longs and leaves byte 8; a count of zero or below changes nothing.
  const CountedCase cases[] = {
      {"WORDS 5 leaves the odd byte", 0, 5, {1, 0, 3, 2, 4, 5, 6, 7, 8, 9}},
      {"WORDS 0", 0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"LONGS 9", 1, 9, {3, 2, 1, 0, 7, 6, 5, 4, 8, 9}},
      {"FLOATS 8", 2, 8, {3, 2, 1, 0, 7, 6, 5, 4, 8, 9}},
      {"FLOATS negative", 2, -4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const CountedCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes data = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    if (c.kind == 0) TBX_ByteSwapWORDS(data.data(), c.count);
    if (c.kind == 1) TBX_ByteSwapLONGS(data.data(), c.count);
    // TBX_ByteSwapFLOATS takes an SInt16 count, hence the cast.
    if (c.kind == 2) TBX_ByteSwapFLOATS(data.data(), static_cast<SInt16>(c.count));
    EXPECT_EQ(data, c.expected);
  }
}

// As the bytes show, the layout is a 4-byte seed, 2-byte flags, a 2-byte size, then 8-byte entries
// of a 2-byte value and three 2-byte colours, each field swapped on its own; 1 converts arriving
// data and 0 converts it back.
TEST(ByteOrder, ColorTableReadsItsSizeInHostOrder) {
  // seed 0x01020304, flags 0x8000, size 0 (one entry), entry 5 / 0x1111 0x2222 0x3333.
  const Bytes file = {1, 2, 3, 4, 0x80, 0, 0, 0, 0, 5, 0x11, 0x11, 0x22, 0x22, 0x33, 0x34};
  Bytes data = file;
  // A size of 0 reads the same in either byte order, so this case cannot tell when the size is
  // read.
  TBX_ByteSwapCLUT(1, data.data());
  EXPECT_EQ(data, (Bytes{4, 3, 2, 1, 0, 0x80, 0, 0, 5, 0, 0x11, 0x11, 0x22, 0x22, 0x34, 0x33}));
  TBX_ByteSwapCLUT(0, data.data());
  EXPECT_EQ(data, file);

  // Two entries: the size (1) must be read after conversion when arriving.
  Bytes two = {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8};
  // The last entry's final colour (bytes 22 and 23) is swapped only if both entries are walked,
  // which needs the size read as 1 after its bytes are converted.
  TBX_ByteSwapCLUT(1, two.data());
  EXPECT_EQ(two[22], 8);
  // Going back, the size is already in host order, so it must be read before its own bytes are
  // swapped.
  TBX_ByteSwapCLUT(0, two.data());
  EXPECT_EQ(two[23], 8);
}

// The reads take unaligned addresses in a const array and return big-endian values without
// altering it; the Rect is read as top, left, bottom, right.
TEST(ByteOrder, BigEndianReadsLeaveTheData) {
  const unsigned char bytes[] = {0xFF, 0x12, 0x34, 0x56, 0x78, 0, 10, 0, 20, 0, 30, 0, 40};
  EXPECT_EQ(TBX_GetByteSwapWORD(bytes + 1), 0x1234);
  EXPECT_EQ(TBX_GetByteSwapLONG(bytes + 1), 0x12345678u);
  Rect r;
  TBX_GetByteSwapRect(bytes + 5, &r);
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.bottom, 30);
  EXPECT_EQ(r.right, 40);

  unsigned char same[8] = {0xFF, 0xF6, 0, 20, 0, 30, 0, 40};
  // Source and destination are the same bytes; 0xFF 0xF6 read as a signed 16-bit value gives -10.
  TBX_GetByteSwapRect(same, reinterpret_cast<Rect*>(same));
  Rect back;
  // Copying out through memcpy avoids reading a Rect directly from the char array.
  std::memcpy(&back, same, 8);
  EXPECT_EQ(back.top, -10);
  EXPECT_EQ(back.right, 40);
}

TEST(ByteOrder, RectanglesBetweenTheTwoSystems) {
  // Brace order for Rect is top, left, bottom, right; each field is copied by name into the RECT.
  const Rect mac = {10, 20, -30, 40};
  RECT win;
  TBX_ConvMRtoWR(&mac, &win);
  EXPECT_EQ(win.left, 20);
  EXPECT_EQ(win.top, 10);
  EXPECT_EQ(win.right, 40);
  EXPECT_EQ(win.bottom, -30);

  const RECT wide = {0x10005, 7, 0x2FFFF, -2};
  Rect narrow;
  // Narrowing keeps the low 16 bits: 0x10005 gives 5 and 0x2FFFF gives 0xFFFF, read as -1.
  TBX_ConvWRtoMR(&wide, &narrow);
  EXPECT_EQ(narrow.left, 5);
  EXPECT_EQ(narrow.top, 7);
  EXPECT_EQ(narrow.right, -1);
  EXPECT_EQ(narrow.bottom, -2);
}

// Every byte maps to a distinct byte, the lower half maps to itself, the upper half stays upper
// and ansiToMac undoes macToAnsi, so the tables are inverse permutations.
TEST(CharTables, TablesArePermutationsAndInverses) {
  bool seen[256] = {};
  for (int c = 0; c < 256; ++c) {
    unsigned char ansi = tbx::macToAnsi(static_cast<unsigned char>(c));
    if (c < 0x80) {
      EXPECT_EQ(ansi, c);
    }
    EXPECT_EQ(c >= 0x80, ansi >= 0x80);
    EXPECT_FALSE(seen[ansi]);
    seen[ansi] = true;
    EXPECT_EQ(tbx::ansiToMac(ansi), c);
  }
  EXPECT_EQ(tbx::macToAnsi(0xA5), 0x95);
  EXPECT_EQ(tbx::macToAnsi(0xDB), 0xA4);
  EXPECT_EQ(tbx::ansiToMac(0xC4), 0x80);
  EXPECT_EQ(tbx::ansiToMac(0x80), 0xAD);
}

// Runs with the conversion switch as the session left it: on at load.
TEST(CharTables, BufferCallsFollowTheSwitch) {
  // Expected bytes depend on the process-wide switch, so it is read first rather than assumed.
  bool on = tbx::characterConversionOn();
  const unsigned char mac[] = {0x41, 0xA5, 0x80};
  unsigned char out[3] = {};
  EXPECT_EQ(TBX_MacToAnsiBuf(mac, out, 3, 0), 3);
  EXPECT_EQ(out[1], on ? 0x95 : 0xA5);
  EXPECT_EQ(out[2], on ? 0xC4 : 0x80);
  // Zero or negative lengths convert nothing and return 0.
  EXPECT_EQ(TBX_MacToAnsiBuf(mac, out, 0, 0), 0);
  EXPECT_EQ(TBX_MacToAnsiBuf(mac, out, -1, 0), 0);

  const unsigned char ansi[] = {0x41, 0x00, 0x42};
  unsigned char back[3] = {9, 9, 9};
  // Conversion stops at the zero byte: the return counts the bytes before it, and the zero is not
  // written, so back[1] keeps 9.
  EXPECT_EQ(TBX_AnsiToMacBuf(ansi, back, 3), 1);
  EXPECT_EQ(back[0], 0x41);
  EXPECT_EQ(back[1], 9);

  unsigned char inPlace[] = {0x95, 0xC4};
  // Source and destination are the same buffer; both bytes are converted and counted.
  EXPECT_EQ(TBX_AnsiToMacBuf(inPlace, inPlace, 2), 2);
  EXPECT_EQ(inPlace[0], on ? 0xA5 : 0x95);
}

}  // namespace
