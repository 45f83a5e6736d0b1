// Resource data conversion by type: each layout against an independent list
// of its fields, round trips, short and hostile data, application procedures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "TBXLib.h"
#include "resources/resource_swap.h"

namespace {

using Bytes = std::vector<unsigned char>;
using tbx::SwapDirection;
using tbx::SwapOutcome;

// Packs four characters into a type code with the first in the high byte, each through unsigned
// char so bytes above 0x7F do not sign-extend.
constexpr ResType fourCC(const char (&s)[5]) {
  return static_cast<ResType>(static_cast<unsigned char>(s[0])) << 24 |
         static_cast<ResType>(static_cast<unsigned char>(s[1])) << 16 |
         static_cast<ResType>(static_cast<unsigned char>(s[2])) << 8 | static_cast<unsigned char>(s[3]);
}

// A field to reverse: offset and width (2, 4; a rectangle is four 2s).
struct Field {
  // Offset of the field from the start of the resource data, in bytes.
  size_t offset;
  // Number of bytes reversed as one unit: 2 or 4.
  int width;
};

// Fills each byte with i * 7 + 1 truncated to a byte, giving 1, 8, 15, 22 and so on, so
// neighbouring bytes differ and reversing any field visibly changes the data.
Bytes pattern(size_t size) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<unsigned char>(i * 7 + 1);
  return b;
}

// Stores the low 16 bits in file order, high byte first: 3 becomes 0x00 0x03 and -1 becomes 0xFF
// 0xFF.
void put16(Bytes& b, size_t at, int value) {
  b[at] = static_cast<unsigned char>(value >> 8);
  b[at + 1] = static_cast<unsigned char>(value);
}

// High half first, then low half, so 78 becomes 00 00 00 4E.
void put32(Bytes& b, size_t at, uint32_t value) {
  put16(b, at, static_cast<int>(value >> 16));
  put16(b, at + 2, static_cast<int>(value & 0xFFFF));
}

// Builds the expected converted form independently of the library by reversing each listed field
// in a copy; fields must not overlap, or a later reversal would undo part of an earlier one.
Bytes reversed(Bytes b, const std::vector<Field>& fields) {
  for (const Field& f : fields) std::reverse(b.begin() + f.offset, b.begin() + f.offset + f.width);
  return b;
}

// Four consecutive 2-byte fields covering 8 bytes from at.
std::vector<Field> rect(size_t at) { return {{at, 2}, {at + 2, 2}, {at + 4, 2}, {at + 6, 2}}; }
std::vector<Field> words(size_t at, size_t count) {
  std::vector<Field> f;
  for (size_t i = 0; i < count; ++i) f.push_back({at + 2 * i, 2});
  return f;
}
// Concatenates field lists in order; order does not change the result because the fields are
// disjoint.
std::vector<Field> join(std::initializer_list<std::vector<Field>> parts) {
  std::vector<Field> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
// Covers 50 bytes: the last field starts at at + 46 and is 4 wide, which is why the cicn case
// below places its first bit map at 50.
std::vector<Field> pixelMap(size_t at) {
  return join({{{at, 4}, {at + 4, 2}}, rect(at + 6), words(at + 14, 2),
               {{at + 18, 4}, {at + 22, 4}, {at + 26, 4}}, words(at + 30, 4),
               {{at + 38, 4}, {at + 42, 4}, {at + 46, 4}}});
}
// Covers 14 bytes, so bit maps at 50 and 64 in the cicn case sit back to back.
std::vector<Field> bitMap(size_t at) { return join({{{at, 4}, {at + 4, 2}}, rect(at + 6)}); }
// An 8-byte header followed by 8 bytes per entry, each as four words; one entry takes 16 bytes,
// two take 24.
std::vector<Field> colorTable(size_t at, size_t entries) {
  return join({{{at, 4}, {at + 4, 2}, {at + 6, 2}}, words(at + 8, 4 * entries)});
}

struct LayoutCase {
  const char* name;
  ResType type;
  Bytes file;
  std::vector<Field> fields;
};

// Each case pairs a type and data with the exact list of fields conversion must reverse; bytes not
// listed must come through unchanged.
std::vector<LayoutCase> layoutCases() {
  std::vector<LayoutCase> cases;
  cases.push_back({"DLOG", fourCC("DLOG"), pattern(30), join({rect(0), {{8, 2}, {14, 4}, {18, 2}}})});
  cases.push_back({"WIND", fourCC("WIND"), pattern(24), join({rect(0), {{8, 2}, {14, 4}}})});
  cases.push_back({"CNTL", fourCC("CNTL"), pattern(30), join({rect(0), {{8, 2}, {12, 2}, {14, 2}, {16, 2}, {18, 4}}})});
  cases.push_back({"MENU", fourCC("MENU"), pattern(20), {{0, 2}, {2, 2}, {4, 2}, {6, 4}, {10, 4}}});
  cases.push_back({"vers", fourCC("vers"), pattern(12), {{4, 2}}});
  cases.push_back({"TBXD", fourCC("TBXD"), pattern(8), {{2, 2}}});
  cases.push_back({"PICT converts size and frame only", fourCC("PICT"), pattern(40), join({{{0, 2}}, rect(2)})});
  // Only the leading count word is converted; the strings that follow are byte data.
  cases.push_back({"STR#", fourCC("STR#"), pattern(9), {{0, 2}}});
  cases.push_back({"PAT#", fourCC("PAT#"), pattern(10), {{0, 2}}});
  cases.push_back({"CFit", fourCC("CFit"), pattern(26), words(0, 13)});
  {
    std::vector<Field> longs;
    for (size_t i = 0; i < 256; ++i) longs.push_back({4 * i, 4});
    // Exactly 1024 bytes of 256 longs; the too-short test below uses 1000 bytes of the same type.
    cases.push_back({"CMAP", fourCC("CMAP"), pattern(1024), longs});
  }
  // With 10 bytes, size / 4 gives 2, so only the first two words are reversed and bytes 4 to 9
  // stay.
  cases.push_back({"Styl converts size/4 words", fourCC("Styl"), pattern(10), words(0, 2)});
  // The same type at two sizes converts different fields, so the layout is chosen by size.
  cases.push_back({"INTL 32", fourCC("INTL"), pattern(32), {{30, 2}}});
  cases.push_back({"INTL 332", fourCC("INTL"), pattern(332), {{328, 2}, {330, 2}}});
  cases.push_back({"CURS hot spot", fourCC("CURS"), pattern(68), {{64, 2}, {66, 2}}});
  cases.push_back({"crsr hot spot", fourCC("crsr"), pattern(96), {{84, 2}, {86, 2}}});
  {
    Bytes b = pattern(8);
    put16(b, 0, 0);
    // A count of 0 leaves nothing after it to convert, so only the count word changes.
    cases.push_back({"MBAR empty converts only the count", fourCC("MBAR"), b, {{0, 2}}});
    b = pattern(8);
    put16(b, 0, 3);
    // A count of 3 gives the count plus three words, words(0, 4), of the 8 bytes.
    cases.push_back({"MBAR 3", fourCC("MBAR"), b, words(0, 4)});
  }
  {
    Bytes b = pattern(14);
    put16(b, 0, 2);
    // Two frames turn into six words covering 12 of the 14 bytes; the last 2 stay as they were.
    cases.push_back({"acur 2 frames", fourCC("acur"), b, words(0, 6)});
  }
  {
    Bytes b = pattern(20);
    put16(b, 6, 0);
    // The count word at offset 6 holds entries minus one: 0 here means one entry, 1 below means
    // two.
    cases.push_back({"clut one entry", fourCC("clut"), b, colorTable(0, 1)});
    b = pattern(24);
    put16(b, 6, 1);
    cases.push_back({"clut two entries", fourCC("clut"), b, colorTable(0, 2)});
  }
  {
    Bytes b = pattern(2 + 16 + 16 + 16 + 18 + 1);
    // The count holds items minus one. Each item has a 4-byte field, a rectangle at +4, a kind
    // byte at +12, a length byte at +13 and data padded to even length; items of the kinds marked
    // word also have a word at +14.
    put16(b, 0, 3);  // four items
    size_t item = 2;
    std::vector<Field> fields = {{0, 2}};
    const struct {
      unsigned char kind, length;
      bool word;
    } items[] = {{4, 2, false}, {7, 2, true}, {0x40, 2, true}, {8, 3, false}};
    for (const auto& it : items) {
      b[item + 12] = it.kind;
      b[item + 13] = it.length;
      auto r = rect(item + 4);
      fields.insert(fields.end(), r.begin(), r.end());
      fields.push_back({item, 4});
      if (it.word) fields.push_back({item + 14, 2});
      // (length + 1) & ~1 rounds up to even: 2 stays 2, 3 becomes 4. Items start at 2, 18, 34 and
      // 50, and the last ends at 50 + 14 + 4 = 68, the size set below.
      item += 14 + ((it.length + 1u) & ~1u);
    }
    b.resize(item);
    cases.push_back({"DITL four items", fourCC("DITL"), b, fields});
    Bytes none = pattern(6);
    // A count of -1 means no items, so only the count is converted.
    put16(none, 0, -1);
    cases.push_back({"DITL no items converts only the count", fourCC("DITL"), none, {{0, 2}}});
  }
  {
    // A 16-byte header, then 16-byte entries of six words followed by a long at +12; the count
    // word 2 makes two entries fill the 48 bytes exactly.
    Bytes b = pattern(16 + 2 * 16);
    put16(b, 0, 2);
    std::vector<Field> f = {{0, 2}, {2, 4}, {6, 2}, {8, 4}, {12, 4}};
    for (size_t e = 16; e < 48; e += 16) {
      auto w = words(e, 6);
      f.insert(f.end(), w.begin(), w.end());
      f.push_back({e + 12, 4});
    }
    cases.push_back({"pltt 2 entries", fourCC("pltt"), b, f});
  }
  {
    Bytes b = pattern(46);
    put16(b, 2, 0x20);
    put16(b, 4, 0x21);
    put16(b, 14, 2);
    put16(b, 24, 1);
    // The values written at 2, 4, 14 and 24 keep the extents the layout derives inside 46 bytes;
    // words 0 to 25 and 30 to 45 are converted, and bytes 26 to 29 are left.
    cases.push_back({"NFNT", fourCC("NFNT"), b, join({words(0, 13), words(30, 8)})});
  }
  {
    Bytes b = pattern(106);
    put16(b, 6, 0);
    put16(b, 10, 2);
    put16(b, 54, 0x8002);
    put16(b, 68, 2);
    put16(b, 90 + 6, 0);
    // A pixel map at 0, bit maps at 50 and 64 and a one-entry colour table at 90 end exactly at
    // 106; the words set at 6, 10, 54 and 68 keep the derived sizes within the data.
    cases.push_back({"cicn", fourCC("cicn"), b, join({pixelMap(0), bitMap(50), bitMap(64), colorTable(90, 1)})});
  }
  {
    Bytes b = pattern(94);
    // The long at 70 points the colour table to 78; with one entry it ends at 78 + 16 = 94, the
    // whole size.
    put32(b, 70, 78);
    put16(b, 78 + 6, 0);
    cases.push_back({"ppat", fourCC("ppat"), b,
                     join({{{0, 2}, {2, 4}, {6, 4}, {10, 4}, {14, 2}, {16, 4}}, pixelMap(28), colorTable(78, 1)})});
  }
  // Types with nothing to reverse still report kConverted and leave the data alone.
  cases.push_back({"STR  needs nothing", fourCC("STR "), pattern(7), {}});
  cases.push_back({"sfnt needs nothing", fourCC("sfnt"), pattern(7), {}});
  return cases;
}

// Converting to host must reverse exactly the listed fields, and converting back must restore
// every byte, so each layout is checked both ways.
TEST(ResourceSwap, EachLayoutConvertsItsFieldsAndBack) {
  for (const LayoutCase& c : layoutCases()) {
    SCOPED_TRACE(c.name);
    Bytes data = c.file;
    EXPECT_EQ(tbx::swapResourceData(SwapDirection::kToHost, c.type, 128, data.size(), data.data(), nullptr),
              SwapOutcome::kConverted);
    EXPECT_EQ(data, reversed(c.file, c.fields));
    tbx::swapResourceData(SwapDirection::kToFile, c.type, 128, data.size(), data.data(), nullptr);
    EXPECT_EQ(data, c.file);
  }
}

TEST(ResourceSwap, AlertStageWordIsPermuted) {
  // 0x0F 0x00 in the stage word; after conversion it is read back through memcpy as a native
  // 16-bit value and must be 0xF000, while the rectangle and the word at 8 are checked by plain
  // reversal.
  Bytes file = pattern(12);
  file[10] = 0x0F;
  file[11] = 0x00;
  Bytes data = file;
  TBX_ByteSwap(1, fourCC("ALRT"), 128, static_cast<SInt32>(data.size()), data.data());
  uint16_t stages;
  std::memcpy(&stages, data.data() + 10, 2);
  EXPECT_EQ(stages, 0xF000);
  Bytes head = reversed(file, join({rect(0), {{8, 2}}}));
  EXPECT_TRUE(std::equal(head.begin(), head.begin() + 10, data.begin()));
  // Direction 0 undoes direction 1 for all 12 bytes, stage word included.
  TBX_ByteSwap(0, fourCC("ALRT"), 128, static_cast<SInt32>(data.size()), data.data());
  EXPECT_EQ(data, file);
}

// Counts and offsets that point past the data: the resource stays as read.
TEST(ResourceSwap, DataTooShortForItsLayoutIsLeftAsRead) {
  struct ShortCase {
    const char* name;
    ResType type;
    Bytes file;
  };
  std::vector<ShortCase> cases = {
      {"DLOG of 10 bytes", fourCC("DLOG"), pattern(10)},
      {"CMAP of 1000 bytes", fourCC("CMAP"), pattern(1000)},
      {"INTL of 40 bytes", fourCC("INTL"), pattern(40)},
      {"empty MENU", fourCC("MENU"), {}},
  };
  // A pattern of the given size with one 16-bit file-order value written at the given offset.
  auto withWord = [](size_t size, size_t at, int value) {
    Bytes b = pattern(size);
    put16(b, at, value);
    return b;
  };
  // A hundred menus need 2 + 200 bytes; only 4 are present.
  cases.push_back({"MBAR counting 100 menus in 4 bytes", fourCC("MBAR"), withWord(4, 0, 100)});
  cases.push_back({"acur counting past its data", fourCC("acur"), withWord(12, 0, 0x7FFF)});
  // The count 5 means six items, but 18 bytes hold the count and at most one item.
  cases.push_back({"DITL counting 6 items, holding 1", fourCC("DITL"), withWord(18, 0, 5)});
  cases.push_back({"pltt counting past its data", fourCC("pltt"), withWord(40, 0, 30000)});
  // A count of 1000 means 1001 entries of 8 bytes, far past 24 bytes.
  cases.push_back({"clut counting past its data", fourCC("clut"), withWord(24, 6, 1000)});
  {
    Bytes b = withWord(46, 24, 0x7FFF);
    put16(b, 14, 0x7FFF);
    cases.push_back({"NFNT bit image past its data", fourCC("NFNT"), b});
    // A first-character word of 0x7000 with 0 at offset 4 makes the derived range negative.
    Bytes backwards = withWord(46, 2, 0x7000);
    put16(backwards, 4, 0);
    cases.push_back({"NFNT lastChar far below firstChar", fourCC("NFNT"), backwards});
  }
  {
    Bytes b = pattern(94);
    // The table offset points almost 2 GB past the 94 bytes; the same buffer set to 0 below points
    // the table back into the header, and push_back already copied the first version.
    put32(b, 70, 0x7FFFFFF0);
    cases.push_back({"ppat table past its data", fourCC("ppat"), b});
    put32(b, 70, 0);
    cases.push_back({"ppat table over its own header", fourCC("ppat"), b});
    Bytes c = withWord(106, 6, 0);
    put16(c, 10, 0x7FFF);
    put16(c, 54, 0xFFF);
    cases.push_back({"cicn table past its data", fourCC("cicn"), c});
    // Changing the words at 6 and 10 after the previous case was copied turns the bounds upside
    // down.
    put16(c, 6, 100);
    put16(c, 10, 0);
    cases.push_back({"cicn upside-down bounds", fourCC("cicn"), c});
  }
  for (const ShortCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The counts above are file-order values, so the data arrives from a file.
    Bytes data = c.file;  // exactly the size of the data, so ASan sees any stray access
    // Too-short data must be refused as a whole: the result is kTooShort and no byte has been
    // converted, not even the fields that did fit.
    EXPECT_EQ(tbx::swapResourceData(SwapDirection::kToHost, c.type, 7, data.size(), data.data(), nullptr),
              SwapOutcome::kTooShort);
    EXPECT_EQ(data, c.file);
  }
}

// Records the arguments of the last call to fileProc; calls carries over between calls so repeated
// calls can be counted.
struct FileProcCall {
  SInt32 toHost, type, size;
  void* data;
  int calls;
};
FileProcCall lastCall;

// Inverts the first byte so the test can see the procedure worked on the caller's buffer: 1 ^ 0xFF
// gives 0xFE.
void fileProc(SInt32 toHost, SInt32 type, SInt32 size, void* data) {
  lastCall = {toHost, type, size, data, lastCall.calls + 1};
  if (size >= 1) static_cast<unsigned char*>(data)[0] ^= 0xFF;
}

TEST(ResourceSwap, UnknownTypesGoToTheFileProcedureOrAreReported) {
  Bytes data = {1, 2, 3};
  lastCall = {};
  EXPECT_EQ(tbx::swapResourceData(SwapDirection::kToHost, fourCC("zzzz"), 5, 3, data.data(),
                                  reinterpret_cast<void*>(fileProc)),
            SwapOutcome::kApplication);
  // An unknown type with a procedure goes to it exactly once, with direction 1 for to-host, the
  // type and the size as given.
  EXPECT_EQ(lastCall.calls, 1);
  EXPECT_EQ(lastCall.toHost, 1);
  EXPECT_EQ(static_cast<ResType>(lastCall.type), fourCC("zzzz"));
  EXPECT_EQ(lastCall.size, 3);
  EXPECT_EQ(data[0], 0xFE);

  // Built-in types are never handed to the application.
  EXPECT_EQ(tbx::swapResourceData(SwapDirection::kToFile, fourCC("vers"), 5, 3, data.data(),
                                  reinterpret_cast<void*>(fileProc)),
            SwapOutcome::kTooShort);
  // vers needs a field at offset 4, so 3 bytes are too short; the call count staying at 1 shows
  // the procedure was not used as a fallback.
  EXPECT_EQ(lastCall.calls, 1);

  Bytes left = {1, 2, 3};
  // Without a procedure an unknown type is reported and its bytes stay as they were.
  EXPECT_EQ(tbx::swapResourceData(SwapDirection::kToHost, fourCC("zzzz"), 5, 3, left.data(), nullptr),
            SwapOutcome::kUnknownType);
  EXPECT_EQ(left, (Bytes{1, 2, 3}));
}

}  // namespace
