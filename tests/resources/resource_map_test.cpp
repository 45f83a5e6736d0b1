// Reading and checking resource maps from bytes: outside files, the header
// limits, and damaged maps side by side with the valid one they came from.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "resources/resource_map.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Reads the whole file into memory; a path that cannot be opened gives an empty vector, which
// OutsideFilesReadWhole stops on before parsing.
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Fixtures shared with other suites live under TBX_FIXTURES_DIR/rsrc, those made for this suite
// under the source tree as ours() builds; both roots come from the build.
std::string outside(const char* name) { return std::string(TBX_FIXTURES_DIR) + "/rsrc/" + name; }
std::string ours(const char* name) { return std::string(TBX_SOURCE_DIR) + "/tests/resources/fixtures/" + name; }

// Packs four characters into a type code, first character in the high byte, so "STR " gives 'S' <<
// 24 | 'T' << 16 | 'R' << 8 | ' '; each goes through unsigned char so a byte above 0x7F cannot
// sign-extend into the higher bytes.
constexpr ResType fourCC(const char (&s)[5]) {
  return static_cast<ResType>(static_cast<unsigned char>(s[0])) << 24 |
         static_cast<ResType>(static_cast<unsigned char>(s[1])) << 16 |
         static_cast<ResType>(static_cast<unsigned char>(s[2])) << 8 | static_cast<unsigned char>(s[3]);
}

// Splits a fork into its header and map, as opening a file does.
OSErr parseFork(const Bytes& fork, tbx::ResourceMap* map, tbx::MapProblem* problem = nullptr) {
  // The size floor is checked before any header byte is read, and the header is checked against
  // the fork size before mapOffset is used, so parseResourceMap is only handed a slice that lies
  // inside the vector.
  if (fork.size() < tbx::kMinimumForkSize) return mapReadErr;
  tbx::ForkHeader header = tbx::readForkHeader(fork.data());
  if (!tbx::forkHeaderIsValid(header, fork.size())) return mapReadErr;
  return tbx::parseResourceMap(fork.data() + header.mapOffset, header.mapLength, map, problem);
}

// Every listed fixture must parse without error and give exactly its number of types and of
// resources, e.g. Install.rsrc with 21 types and 1595 entries.
TEST(ResourceMap, OutsideFilesReadWhole) {
  const struct {
    const char* name;
    uint32_t types, resources;
  } cases[] = {
      {"empty.rsrc", 0, 0},         {"testfile.rsrc", 1, 4},        {"unicode.textClipping.rsrc", 4, 4},
      {"Finder Help.rsrc", 5, 80}, {"Finder.rsrc", 31, 483},      {"Install.rsrc", 21, 1595},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes fork = readFile(outside(c.name));
    ASSERT_FALSE(fork.empty());
    tbx::ResourceMap map;
    ASSERT_EQ(parseFork(fork, &map), noErr);
    EXPECT_EQ(map.types.size(), c.types);
    EXPECT_EQ(map.entries.size(), c.resources);
    for (const tbx::ResourceEntry& e : map.entries) {
      // Lookups return pointers into entries, so comparing with &e checks that the by-ID and
      // by-name searches land on the very entry being iterated.
      EXPECT_EQ(map.findById(map.typeOf(e), e.id), &e);  // IDs are unique in these files
      if (const unsigned char* name = map.nameOf(e)) {
        EXPECT_EQ(map.findByName(map.typeOf(e), name), &e);
      }
    }
  }
}

TEST(ResourceMap, NamesAndIndexesFollowMapOrder) {
  Bytes fork = readFile(outside("testfile.rsrc"));
  tbx::ResourceMap map;
  ASSERT_EQ(parseFork(fork, &map), noErr);
  ResType str = fourCC("STR ");
  // testfile.rsrc holds four STR resources as entries[0] to entries[3]; indexes count from 1, so
  // both 0 and 5 fall outside and give null.
  EXPECT_EQ(map.countLive(str), 4);
  EXPECT_EQ(map.findByIndex(str, 1), &map.entries[0]);
  EXPECT_EQ(map.findByIndex(str, 4), &map.entries[3]);
  EXPECT_EQ(map.findByIndex(str, 5), nullptr);
  EXPECT_EQ(map.findByIndex(str, 0), nullptr);
  // Lookups are per type: an ID that exists under STR is not found under TEXT.
  EXPECT_EQ(map.findById(fourCC("TEXT"), map.entries[0].id), nullptr);
  // A removed entry stays in the vector but drops out of counting, ID lookup and indexing, so
  // index 2 now skips entries[1] and reaches entries[2].
  map.entries[1].attributes |= tbx::kResRemoved;
  EXPECT_EQ(map.countLive(str), 3);
  EXPECT_EQ(map.findById(str, map.entries[1].id), nullptr);
  EXPECT_EQ(map.findByIndex(str, 2), &map.entries[2]);
}

TEST(ResourceMap, MemoryOnlyBitsAreClearedWhenRead) {
  tbx::ResourceMap map;
  ASSERT_EQ(parseFork(readFile(ours("loading.rsrc")), &map), noErr);
  // The fixture stores further attribute bits on this entry; after parsing only the asserted value
  // is left.
  const tbx::ResourceEntry* marked = map.findById(fourCC("STR "), 2);
  ASSERT_NE(marked, nullptr);
  EXPECT_EQ(marked->attributes, 0x20);
}

TEST(ResourceMap, HeaderLimits) {
  Bytes empty = readFile(outside("empty.rsrc"));
  // The 286 bytes of empty.rsrc pass while the same bytes minus one are refused; the two own
  // fixtures lie on either side of another header limit, one accepted, one refused.
  ASSERT_EQ(empty.size(), 286u);
  tbx::ResourceMap map;
  EXPECT_EQ(parseFork(empty, &map), noErr);
  Bytes short285(empty.begin(), empty.end() - 1);
  EXPECT_EQ(parseFork(short285, &map), mapReadErr);
  EXPECT_EQ(parseFork(readFile(ours("gap16.rsrc")), &map), noErr);
  EXPECT_EQ(parseFork(readFile(ours("gap17.rsrc")), &map), mapReadErr);
}

// Each case writes bytes into the map of testfile.rsrc (map offsets).
TEST(ResourceMap, DamagedMapsAreRefused) {
  const Bytes valid = readFile(outside("testfile.rsrc"));
  const tbx::ForkHeader header = tbx::readForkHeader(valid.data());
  // testfile: type list at 28, one type, references at 28 + 10, names at 86.
  const struct {
    const char* name;
    uint32_t offset;
    Bytes bytes;
    OSErr expected;
  } cases[] = {
      {"valid", 0, {}, noErr},
      {"type list offset inside the header", 24, {0, 10}, mapReadErr},
      {"type list offset past the map", 24, {0x7F, 0xF0}, mapReadErr},
      {"name list offset negative", 26, {0xFF, 0xF0}, mapReadErr},
      {"name list offset past the map", 26, {0x10, 0}, mapReadErr},
      {"type count below -1", 28, {0xFF, 0xFE}, mapReadErr},
      {"type count past the map", 28, {0x01, 0}, mapReadErr},
      {"reference count past the map", 34, {0x10, 0}, mapReadErr},
      {"reference count below -1", 34, {0xFF, 0xF0}, mapReadErr},
      {"reference list offset negative", 36, {0xFF, 0xF0}, mapReadErr},
      {"reference list offset -1: no entries", 36, {0xFF, 0xFF}, noErr},
      {"reference list offset past the map", 36, {0x7F, 0}, mapReadErr},
      {"name offset past the name list", 52, {0x10, 0}, mapReadErr},
      {"name offset negative", 52, {0xFF, 0xF0}, mapReadErr},
      {"name offset -1: no name", 52, {0xFF, 0xFF}, noErr},
      {"name runs past the name list", 86, {0xFF}, mapReadErr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy per case keeps damage from carrying over; c.bytes are written in file order at
    // c.offset within the map, and the valid case writes nothing.
    Bytes fork = valid;
    for (size_t i = 0; i < c.bytes.size(); ++i) fork[header.mapOffset + c.offset + i] = c.bytes[i];
    tbx::ResourceMap map;
    tbx::MapProblem problem = {};
    // On failure the reader's explanation, when it set one, is printed next to the case name.
    EXPECT_EQ(parseFork(fork, &map, &problem), c.expected) << (problem.what ? problem.what : "");
  }
}

}  // namespace
