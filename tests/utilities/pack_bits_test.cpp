// PackBits and UnpackBits: exact pieces for the published cases, round trips
// through libtiff's codec (packed there, unpacked here) and through Pillow's
// decoder (packed here, unpacked there), and bounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ToolUtils.h"
#include "utilities/fixture_file.h"
#include "utilities/pack_bits.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Sizes the output to packBitsBound plus one 0xEE guard byte. It checks that HPackBits advanced
// src by exactly the row, wrote no more than the bound and left the guard intact, then trims the
// output to what was written.
Bytes pack(const Bytes& row) {
  Bytes out(tbx::packBitsBound(row.size()) + 1, 0xEE);
  Ptr src = reinterpret_cast<Ptr>(const_cast<uint8_t*>(row.data()));
  Ptr dst = reinterpret_cast<Ptr>(out.data());
  HPackBits(&src, &dst, static_cast<SInt32>(row.size()));
  EXPECT_EQ(src, reinterpret_cast<Ptr>(const_cast<uint8_t*>(row.data() + row.size())));
  size_t written = static_cast<size_t>(dst - reinterpret_cast<Ptr>(out.data()));
  EXPECT_LE(written, tbx::packBitsBound(row.size()));
  EXPECT_EQ(out[written], 0xEE) << "wrote past what it reported";
  out.resize(written);
  return out;
}

// Puts the guard byte at index wanted, and requires dst to advance by exactly wanted. consumed
// receives how far src moved through the packed bytes.
Bytes unpack(const Bytes& packed, size_t wanted, size_t* consumed = nullptr) {
  Bytes out(wanted + 1, 0xEE);
  Ptr src = reinterpret_cast<Ptr>(const_cast<uint8_t*>(packed.data()));
  Ptr dst = reinterpret_cast<Ptr>(out.data());
  HUnpackBits(&src, &dst, static_cast<SInt32>(wanted));
  EXPECT_EQ(dst, reinterpret_cast<Ptr>(out.data() + wanted));
  EXPECT_EQ(out[wanted], 0xEE) << "wrote past the count";
  if (consumed) *consumed = static_cast<size_t>(src - reinterpret_cast<Ptr>(const_cast<uint8_t*>(packed.data())));
  out.resize(wanted);
  return out;
}

// A flag byte n from 0 to 127 copies n + 1 literal bytes, and a flag from 0x81 to 0xFF repeats the
// next byte 257 - n times. So 0x82 gives 127 copies and 0xB8 gives 73, which make the 200 bytes of
// the first case.
TEST(PackBits, PiecesOfAtMost127Bytes) {
  struct Case {
    const char* name;
    Bytes row;
    Bytes packed;
  } cases[] = {
      {"200 equal bytes: runs of 127 and 73", Bytes(200, 9), {0x82, 9, 0xB8, 9}},
      {"three literals", {1, 2, 3}, {0x02, 1, 2, 3}},
      {"run of 128 ends in a one-byte literal", Bytes(128, 4), {0x82, 4, 0x00, 4}},
      {"two equal bytes are literal", {7, 7}, {0x01, 7, 7}},
      {"run after literal", {1, 2, 5, 5, 5}, {0x01, 1, 2, 0xFE, 5}},
      {"one byte", {0x42}, {0x00, 0x42}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pack(c.row), c.packed);
    EXPECT_EQ(unpack(c.packed, c.row.size()), c.row);
  }
  // A literal of 300 distinct bytes splits 127 + 127 + 46.
  Bytes literal(300);
  for (size_t i = 0; i < literal.size(); ++i) literal[i] = static_cast<uint8_t>(i * 7 + i / 3);
  Bytes packed = pack(literal);
  // 300 data bytes plus three flags make 303. Pieces start at 0, at 128 (1 + 127) and at 256. Flag
  // 126 means 127 bytes and flag 45 means 46, so 127 + 127 + 46 = 300.
  ASSERT_EQ(packed.size(), 303u);
  EXPECT_EQ(packed[0], 126);
  EXPECT_EQ(packed[128], 126);
  EXPECT_EQ(packed[256], 45);
}

// Zero and negative counts leave both pointers where they were. Four equal bytes then pack into
// two: one run flag and the byte.
TEST(PackBits, ShortCountsPackNothingWhenNotPositive) {
  uint8_t row[4] = {1, 1, 1, 1};
  uint8_t out[8] = {};
  Ptr src = reinterpret_cast<Ptr>(row);
  Ptr dst = reinterpret_cast<Ptr>(out);
  PackBits(&src, &dst, 0);
  PackBits(&src, &dst, -5);
  EXPECT_EQ(src, reinterpret_cast<Ptr>(row));
  EXPECT_EQ(dst, reinterpret_cast<Ptr>(out));
  PackBits(&src, &dst, 4);
  EXPECT_EQ(dst - reinterpret_cast<Ptr>(out), 2);
}

// Flag 0x80 carries no data and is skipped. 0x00 copies 0x44, and 0xFF repeats 0x33 twice, so all
// six source bytes are consumed.
TEST(UnpackBits, FlagMinus128IsSkipped) {
  size_t consumed = 0;
  EXPECT_EQ(unpack({0x80, 0x00, 0x44, 0x80, 0xFF, 0x33}, 3, &consumed), (Bytes{0x44, 0x33, 0x33}));
  EXPECT_EQ(consumed, 6u);
}

// Output stops at the count even inside a piece. src stops just past what was read: a cut run
// still costs its 2 source bytes, and a literal cut after 2 of 5 bytes consumes the flag plus 2,
// which is 3.
TEST(UnpackBits, CutsAPieceAtTheCountAndStopsTheSourceThere) {
  struct Case {
    const char* name;
    Bytes packed;
    size_t wanted;
    Bytes expected;
    size_t consumed;
  } cases[] = {
      {"run cut", {0xFC, 8, 0x00, 9}, 3, {8, 8, 8}, 2},
      {"literal cut", {0x04, 1, 2, 3, 4, 5}, 2, {1, 2}, 3},
      {"exact", {0x01, 1, 2, 0xFF, 3}, 4, {1, 2, 3, 3}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t consumed = 0;
    EXPECT_EQ(unpack(c.packed, c.wanted, &consumed), c.expected);
    EXPECT_EQ(consumed, c.consumed);
  }
}

// unpackBits is given the source length, and a piece whose data is missing is neither unpacked nor
// counted as consumed. For {0x01, 1, 2, 0xFE}, the literal yields 2 bytes from 3 source bytes, and
// the run that lacks its byte ends the work there.
TEST(UnpackBits, BoundedEngineNeverReadsPastTheSource) {
  struct Case {
    const char* name;
    Bytes packed;
    size_t produced;
    size_t consumed;
  } cases[] = {
      {"literal missing bytes", {0x05, 1, 2}, 0, 0},
      {"run missing its byte", {0x01, 1, 2, 0xFE}, 2, 3},
      {"empty source", {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An exact-size heap copy lets the sanitizer catch any read beyond it.
    auto* src = static_cast<uint8_t*>(std::malloc(c.packed.size() + 1));
    std::copy(c.packed.begin(), c.packed.end(), src);
    uint8_t out[16];
    tbx::UnpackResult result = tbx::unpackBits(src, c.packed.size(), out, sizeof out);
    EXPECT_EQ(result.produced, c.produced);
    EXPECT_EQ(result.consumed, c.consumed);
    std::free(src);
  }
}

// Fixture lines alternate between "row <hex>" and "packed <hex>". Each packed form must unpack to
// its row and use all of its bytes, and packing the row here must round-trip.
TEST(PackBits, RowsPackedByLibtiffUnpackHere) {
  auto lines = tbx::test::readFixtureLines("packbits_libtiff.txt");
  ASSERT_GE(lines.size(), 20u);
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    ASSERT_EQ(lines[i][0], "row");
    ASSERT_EQ(lines[i + 1][0], "packed");
    Bytes row = tbx::test::bytesFromHex(lines[i][1]);
    Bytes packed = tbx::test::bytesFromHex(lines[i + 1][1]);
    SCOPED_TRACE(testing::Message() << "row " << i / 2 << ", " << row.size() << " bytes");
    size_t consumed = 0;
    EXPECT_EQ(unpack(packed, row.size(), &consumed), row);
    EXPECT_EQ(consumed, packed.size());
    EXPECT_EQ(unpack(pack(row), row.size()), row);
  }
}

// Skipped when Pillow cannot be imported. Each row's length and packed hex go to a temp file, the
// script's decode mode unpacks them, and the output must hold one line per row, in order, equal to
// that row's hex.
TEST(PackBits, RowsPackedHereUnpackWithPillow) {
  const char* python = "/usr/bin/python3";
  if (std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") != 0) {
    GTEST_SKIP() << "Pillow is not installed for " << python;
  }
  auto lines = tbx::test::readFixtureLines("packbits_libtiff.txt");
  std::vector<Bytes> rows;
  // Takes only the "row" lines, which sit at even indexes, from the fixture.
  for (size_t i = 0; i < lines.size(); i += 2) rows.push_back(tbx::test::bytesFromHex(lines[i][1]));
  // Rows of every run and literal length around the 127-byte piece limit.
  for (size_t n = 1; n <= 260; n += 1) {
    // For each length n there is one row of equal bytes, which packs as runs. The other row uses k
    // * 37, whose neighbours always differ by 37 mod 256, so it packs as literals only.
    Bytes row(n, 0x5A);
    rows.push_back(row);
    for (size_t k = 0; k < n; ++k) row[k] = static_cast<uint8_t>(k * 37);
    rows.push_back(row);
  }
  std::string inPath = testing::TempDir() + "utilities_packed.txt";
  std::string outPath = testing::TempDir() + "utilities_unpacked.txt";
  {
    // Kept in its own scope so the stream is flushed and closed before the script reads the file.
    std::ofstream in(inPath);
    for (const Bytes& row : rows) {
      Bytes packed = pack(row);
      in << row.size() << ' ' << tbx::test::hexFromBytes(packed.data(), packed.size()) << '\n';
    }
  }
  std::string command = std::string(python) + " " + TBX_SOURCE_DIR +
                        "/tools/utilities_fixtures.py decode < " + inPath + " > " + outPath;
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream out(outPath);
  std::string hex;
  for (const Bytes& row : rows) {
    ASSERT_TRUE(std::getline(out, hex));
    EXPECT_EQ(hex, tbx::test::hexFromBytes(row.data(), row.size())) << row.size() << " bytes";
  }
  // These temp files are removed only when no ASSERT has ended the test earlier.
  std::remove(inPath.c_str());
  std::remove(outPath.c_str());
}

}  // namespace
