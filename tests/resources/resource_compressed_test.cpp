// Compressed resources: the three decompressors on real System 7 files and
// on small streams built here, damaged data refused without a read or write
// outside its buffers, and the write-back that keeps what was not changed
// byte for byte.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>

#include "resource_fixture.h"
#include "resources/resource_decompress.h"
#include "resources/resource_file.h"
#include "resources/resource_map.h"

namespace {

using namespace restest;

// The stored bytes of every resource of a fork, by type and ID, with the
// compressed mark of its entry.
struct Stored {
  ResType type;
  int16_t id;
  bool compressed;
  uint8_t attributes;
  Bytes bytes;
};

// Gathers the stored bytes of every resource in a fork, which still include the compressed header
// where an entry is marked. It reads the fork header to find the map and parses the map. For each
// entry it reads the four-byte length that comes before the data, then copies exactly that many
// bytes after it. A parse failure is reported through EXPECT_EQ, but the loop still runs over
// whatever the map holds.
std::vector<Stored> storedResources(const Bytes& fork) {
  std::vector<Stored> out;
  tbx::ForkHeader header = tbx::readForkHeader(fork.data());
  tbx::ResourceMap map;
  EXPECT_EQ(tbx::parseResourceMap(fork.data() + header.mapOffset, header.mapLength, &map, nullptr), noErr);
  for (const tbx::ResourceTypeEntry& t : map.types) {
    // Each type's entries are the contiguous range of map.entries that starts at `first` and holds
    // `count` items.
    for (uint32_t e = t.first; e < t.first + t.count; ++e) {
      const tbx::ResourceEntry& entry = map.entries[e];
      // Data offsets are counted from byte 256, which this code takes as the start of the data
      // area instead of reading that from the header.
      size_t at = 256 + entry.dataOffset;
      uint32_t length = TBX_GetByteSwapLONG(fork.data() + at);
      out.push_back({t.type, entry.id, entry.compressed, entry.attributes,
                     Bytes(fork.begin() + static_cast<long>(at) + 4, fork.begin() + static_cast<long>(at + 4 + length))});
    }
  }
  return out;
}

// Linear search that returns the first resource matching both type and ID, or nullptr when there
// is none.
const Stored* find(const std::vector<Stored>& all, ResType type, int16_t id) {
  for (const Stored& s : all)
    if (s.type == type && s.id == id) return &s;
  return nullptr;
}

// A header of `version` for decompressor `id` and a result of `length`.
Bytes header(uint8_t version, int16_t id, uint32_t length, uint8_t tableSize = 0, uint8_t flags = 0) {
  // Builds an 18-byte header. Bytes 0 to 3 are the signature, bytes 4 and 5 the header length
  // (0x0012, which is 18), byte 6 the version and byte 7 the compressed mark. Bytes 8 to 11 hold
  // the decompressed length. The header tests patch these same offsets.
  Bytes h = {0xA8, 0x9F, 0x65, 0x72, 0x00, 0x12, version, 0x01};
  // The length goes in most significant byte first, so a length of 0x0102 becomes 00 00 01 02.
  for (int shift = 24; shift >= 0; shift -= 8) h.push_back(static_cast<unsigned char>(length >> shift));
  // Version 8 puts the decompressor ID at bytes 14 and 15 and leaves 16 and 17 as a reserved word.
  // Version 9 puts the ID at bytes 12 and 13, the table size at byte 16 and the flags at byte 17.
  if (version == 8) {
    h.insert(h.end(), {0x00, 0x00, static_cast<unsigned char>(id >> 8), static_cast<unsigned char>(id), 0, 0});
  } else {
    h.insert(h.end(), {static_cast<unsigned char>(id >> 8), static_cast<unsigned char>(id), 0, 0, tableSize, flags});
  }
  return h;
}

// Concatenation: `a` is taken by value, so the left operand is left unchanged.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A valid decompressor 0 stream of two bytes with one header byte changed.
Bytes patched(size_t at, unsigned char value) {
  // The two payload bytes decode to one table word, 00 00, and then the end code. With the header
  // unchanged this stream is accepted, so each patched case tests only the one header byte it
  // changes.
  Bytes b = header(8, 0, 2) + Bytes{0x4B, 0xFF};
  b[at] = value;
  return b;
}

// Decodes the stored bytes the same way a loader would: it reads the header, sizes the output to
// exactly the decompressed length given there, and runs the decompressor into that buffer. It
// returns false if either step fails. The problem text is ignored.
bool decompress(const Bytes& stored, Bytes* out) {
  tbx::CompressedHeader facts;
  const char* problem = nullptr;
  if (!tbx::readCompressedHeader(stored.data(), static_cast<uint32_t>(stored.size()), &facts, &problem)) return false;
  // Caps the output at 1 MiB so that a damaged length field, which can ask for up to 4 GiB, is
  // refused before any allocation.
  if (facts.decompressedLength > 0x100000) return false;
  out->assign(facts.decompressedLength, 0);
  return tbx::decompressResource(stored.data(), static_cast<uint32_t>(stored.size()), out->data(),
                                 facts.decompressedLength, &problem);
}

// Every resource of the compressed System 7 copies is checked against the plain copy with the same
// type and ID. Attributes must match, and the plain copy must never carry the mark. Unmarked
// resources must match byte for byte, and marked ones must decompress to the plain bytes.
TEST(Decompression, EveryCompressedResourceOfTheSystemFilesMatchesItsPlainCopy) {
  const struct {
    const char* name;
    size_t compressed;
  } files[] = {{"Finder Help.rsrc", 31}, {"Finder.rsrc", 186}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const std::vector<Stored> packed = storedResources(readBytes(outsidePath(std::string("compressed/") + f.name)));
    const std::vector<Stored> plain = storedResources(readBytes(outsidePath(f.name)));
    // The two forks must hold the same number of resources, so the loop below cannot pass on a
    // compressed file that is missing entries.
    ASSERT_EQ(packed.size(), plain.size());
    size_t compressed = 0;
    for (const Stored& s : packed) {
      SCOPED_TRACE(std::to_string(s.type) + " " + std::to_string(s.id));
      const Stored* counterpart = find(plain, s.type, s.id);
      ASSERT_NE(counterpart, nullptr);
      EXPECT_FALSE(counterpart->compressed);
      EXPECT_EQ(s.attributes, counterpart->attributes);
      if (!s.compressed) {
        EXPECT_EQ(s.bytes, counterpart->bytes);
        continue;
      }
      ++compressed;
      Bytes out;
      ASSERT_TRUE(decompress(s.bytes, &out));
      EXPECT_EQ(out, counterpart->bytes);
    }
    // The exact count of marked resources (31 and 186) makes sure the decompressor really ran on
    // each file and that no resource passed only because its mark was never read.
    EXPECT_EQ(compressed, f.compressed);
  }
}

// Streams for each decompressor, accepted and refused side by side.
TEST(Decompression, SmallStreams) {
  // The two literal bytes of the tagged decompressor 2 case, appended after its tag byte.
  const Bytes pair = {0x78, 0x79};
  const struct {
    const char* name;
    Bytes stored;
    bool accepted;
    Bytes expected;
  } cases[] = {
      // Decompressor 0: literals (remembered and not), table words, runs,
      // deltas, jump-table entries, odd lengths.
      {"0: literal, table word", header(8, 0, 4) + Bytes{0x01, 0xAB, 0xCD, 0x4B, 0xFF}, true,
       {0xAB, 0xCD, 0x00, 0x00}},
      {"0: remembered literal", header(8, 0, 4) + Bytes{0x11, 0xAB, 0xCD, 0x23, 0xFF}, true,
       {0xAB, 0xCD, 0xAB, 0xCD}},
      {"0: long literal count", header(8, 0, 2) + Bytes{0x00, 0x01, 0x12, 0x34, 0xFF}, true, {0x12, 0x34}},
      {"0: byte run", header(8, 0, 4) + Bytes{0xFE, 0x02, 0x41, 0x03, 0xFF}, true, {0x41, 0x41, 0x41, 0x41}},
      {"0: word run", header(8, 0, 4) + Bytes{0xFE, 0x03, 0xFF, 0x00, 0x00, 0x12, 0x34, 0x01, 0xFF}, true,
       {0x12, 0x34, 0x12, 0x34}},
      {"0: 16-bit deltas", header(8, 0, 6) + Bytes{0xFE, 0x04, 0x05, 0x02, 0x01, 0xFE, 0xFF}, true,
       {0x00, 0x05, 0x00, 0x06, 0x00, 0x04}},
      {"0: 32-bit deltas", header(8, 0, 8) + Bytes{0xFE, 0x06, 0x7F, 0x01, 0x01, 0xFF}, true,
       {0x00, 0x00, 0x00, 0x7F, 0x00, 0x00, 0x00, 0x80}},
      {"0: jump table", header(8, 0, 14) + Bytes{0xFE, 0x00, 0x01, 0x01, 0x10, 0xFF}, true,
       {0x3F, 0x3C, 0x00, 0x01, 0xA9, 0xF0, 0x00, 0x10, 0x3F, 0x3C, 0x00, 0x01, 0xA9, 0xF0}},
      {"0: odd length drops the pad", header(8, 0, 3) + Bytes{0x02, 0x61, 0x62, 0x63, 0x00, 0xFF}, true,
       {0x61, 0x62, 0x63}},
      {"0: remembered index past the list", header(8, 0, 4) + Bytes{0x11, 0xAB, 0xCD, 0x24, 0xFF}, false, {}},
      {"0: literal past the data", header(8, 0, 4) + Bytes{0x02, 0xAB, 0xCD}, false, {}},
      {"0: bytes after the end", header(8, 0, 2) + Bytes{0x4B, 0xFF, 0x00}, false, {}},
      {"0: no end code", header(8, 0, 2) + Bytes{0x4B}, false, {}},
      {"0: more than the header says", header(8, 0, 2) + Bytes{0x4B, 0x4B, 0xFF}, false, {}},
      {"0: less than the header says", header(8, 0, 6) + Bytes{0x4B, 0xFF}, false, {}},
      {"0: unknown extended code", header(8, 0, 2) + Bytes{0xFE, 0x05, 0xFF}, false, {}},
      {"0: huge run", header(8, 0, 2) + Bytes{0xFE, 0x02, 0x41, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}, false, {}},
      // Decompressor 1.
      {"1: literal, table word, run", header(8, 1, 7) + Bytes{0x02, 0x61, 0x62, 0x63, 0xD6, 0xFE, 0x02, 0x7A, 0x01, 0xFF},
       true, {0x61, 0x62, 0x63, 0x00, 0x01, 0x7A, 0x7A}},
      {"1: remembered long literal", header(8, 1, 4) + Bytes{0xD1, 0x02, 0x61, 0x62, 0x20, 0xFF}, true,
       {0x61, 0x62, 0x61, 0x62}},
      {"1: unknown code", header(8, 1, 2) + Bytes{0xD3, 0xFF}, false, {}},
      {"1: remembered index past the list", header(8, 1, 2) + Bytes{0xD2, 0x00, 0xFF}, false, {}},
      // Decompressor 2: default table, custom table, tagged, odd length.
      {"2: default table", header(9, 2, 6) + Bytes{0x00, 0x02, 0x04}, true, {0x00, 0x00, 0x4E, 0xBA, 0x4E, 0x75}},
      {"2: tagged, custom table, odd", header(9, 2, 5, 1, 3) + Bytes{0x12, 0x34, 0xAB, 0xCD, 0x80, 0x01} + pair +
                                           Bytes{0x7A},
       true, {0xAB, 0xCD, 0x78, 0x79, 0x7A}},
      {"2: custom table index out of range", header(9, 2, 2, 1, 1) + Bytes{0x12, 0x34, 0xAB, 0xCD, 0x02}, false, {}},
      {"2: custom table past the data", header(9, 2, 2, 9, 1) + Bytes{0x12, 0x34}, false, {}},
      {"2: tagged literal cut short", header(9, 2, 2, 0, 2) + Bytes{0x00, 0x78}, false, {}},
      {"2: odd length without its last byte", header(9, 2, 1), false, {}},
      {"2: unknown flags", header(9, 2, 2, 0, 4) + Bytes{0x00}, false, {}},
      // Headers.
      {"decompressor 3", header(9, 3, 2) + Bytes{0x00}, false, {}},
      {"decompressor 2 with version 8", header(8, 2, 2) + Bytes{0x00}, false, {}},
      {"decompressor 0 with version 9", header(9, 0, 2) + Bytes{0x00}, false, {}},
      {"version 7", patched(6, 7), false, {}},
      {"bad signature", patched(0, 0xA9), false, {}},
      {"header length 17", patched(5, 17), false, {}},
      {"header length 0 reads as 18", patched(5, 0), true, {0x00, 0x00}},
      {"reserved word set", patched(17, 1), false, {}},
      {"not marked compressed", patched(7, 0), false, {}},
      {"shorter than a header", Bytes{0xA8, 0x9F, 0x65, 0x72, 0x00, 0x12, 0x08}, false, {}},
  };
  // A refused stream only has to return false, and its output is not checked. An accepted stream
  // must produce exactly the expected bytes, which also means exactly the header's length.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    EXPECT_EQ(decompress(c.stored, &out), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(out, c.expected);
    }
  }
}

// Damaged copies of real compressed data: each is refused or decoded to
// exactly its header's length; ASan checks that nothing is touched outside.
TEST(Decompression, DamagedDataIsRefusedWithinItsBuffers) {
  // Only compressed samples under 4000 bytes are used, which keeps 3000 runs quick.
  std::vector<Stored> samples;
  for (const char* name : {"compressed/Finder Help.rsrc", "compressed/Finder.rsrc"})
    for (const Stored& s : storedResources(readBytes(outsidePath(name))))
      if (s.compressed && s.bytes.size() < 4000) samples.push_back(s);
  ASSERT_FALSE(samples.empty());
  // A fixed seed makes every run damage the same bytes in the same way, so a failure can be
  // repeated.
  std::mt19937 random(13);
  for (int run = 0; run < 3000; ++run) {
    Bytes bytes = samples[random() % samples.size()].bytes;
    switch (random() % 3) {
      case 0:  // bytes changed
        // Four random positions get random values. Two of them may be the same position.
        for (int i = 0; i < 4; ++i) bytes[random() % bytes.size()] = static_cast<unsigned char>(random());
        break;
      case 1:  // cut short
        // The new size is anywhere from 0 to one byte short, so at least one byte is always
        // removed, and the stream can end up empty.
        bytes.resize(random() % bytes.size());
        break;
      default:  // the decompressed length changed
        // Flips one bit of bytes 8 to 11, the decompressed length. The size check makes sure byte
        // 11 exists.
        if (bytes.size() > 11) bytes[8 + random() % 4] ^= static_cast<unsigned char>(1u << (random() % 8));
        break;
    }
    Bytes out;
    // The result does not matter. The test fails only if a read or write leaves the buffers, or if
    // something crashes.
    decompress(bytes, &out);
  }
}

using CompressedFiles = ResourceFileTest;

// Loading gives the decompressed data converted as any other resource: the
// same handle as the plain file's, and the sizes of both forms.
TEST_F(CompressedFiles, LoadingGivesTheDecompressedData) {
  short plain = open(outsidePath("Finder Help.rsrc"));
  short packed = open(outsidePath("compressed/Finder Help.rsrc"));
  // Both files must open with a reference number of at least 2 for the checks below to run.
  ASSERT_GE(plain, 2);
  ASSERT_GE(packed, 2);
  const std::vector<Stored> stored = storedResources(readBytes(outsidePath("compressed/Finder Help.rsrc")));
  for (const Stored& s : stored) {
    SCOPED_TRACE(std::to_string(s.type) + " " + std::to_string(s.id));
    // Get1Resource searches only the current file, so the current file is switched before each
    // lookup.
    UseResFile(packed);
    Handle a = Get1Resource(s.type, s.id);
    ASSERT_NE(a, nullptr) << ResError();
    UseResFile(plain);
    Handle b = Get1Resource(s.type, s.id);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(GetHandleSize(a), GetHandleSize(b));
    EXPECT_EQ(std::memcmp(*a, *b, static_cast<size_t>(GetHandleSize(a))), 0);
    EXPECT_EQ(GetResAttrs(a), GetResAttrs(b));
    // SizeRsrc gives the decompressed size, which equals the plain file's handle size. The size on
    // disk below is the stored form, header included.
    EXPECT_EQ(SizeRsrc(a), GetHandleSize(b));
    EXPECT_EQ(GetResourceSizeOnDisk(a), static_cast<long>(s.bytes.size()));
  }
}

// A damaged compressed resource fails to load with CantDecompress; the
// file's other resources stay usable.
TEST_F(CompressedFiles, ADamagedResourceFailsAlone) {
  Bytes fork = readBytes(outsidePath("compressed/Finder Help.rsrc"));
  const std::vector<Stored> stored = storedResources(fork);
  const Stored* victim = nullptr;
  // The first compressed resource becomes the victim. `victim` points into `stored`, which stays
  // alive and unchanged for the rest of the test.
  for (const Stored& s : stored)
    if (s.compressed && victim == nullptr) victim = &s;
  ASSERT_NE(victim, nullptr);
  // Finds the victim's stored bytes in the fork. The first match is the one changed.
  auto at = std::search(fork.begin(), fork.end(), victim->bytes.begin(), victim->bytes.end());
  ASSERT_NE(at, fork.end());
  // In a version 8 header, bytes 14 and 15 hold the decompressor ID. Setting them to 7 names a
  // decompressor that does not exist.
  at[14] = 0x00;
  at[15] = 0x07;  // an unknown decompressor
  writeBytes(local("damaged.rsrc"), fork);
  short ref = open(local("damaged.rsrc"));
  ASSERT_GE(ref, 2);
  EXPECT_EQ(Get1Resource(victim->type, victim->id), nullptr);
  EXPECT_EQ(ResError(), CantDecompress);
  // Each of the other resources must still load, the other compressed ones included.
  for (const Stored& s : stored) {
    if (&s == victim) continue;
    EXPECT_NE(Get1Resource(s.type, s.id), nullptr) << s.type << " " << s.id;
  }
}

// Unchanged compressed resources are written back as stored, with their
// mark; a changed one is written plain with the mark cleared. Both through
// an update in place (a rename) and a compacting close.
TEST_F(CompressedFiles, WritingKeepsWhatWasNotChanged) {
  const Bytes original = readBytes(outsidePath("compressed/Finder Help.rsrc"));
  const std::vector<Stored> before = storedResources(original);
  const Stored* changed = nullptr;
  const Stored* renamed = nullptr;
  // The first compressed resource is later changed, and the second is only renamed.
  for (const Stored& s : before) {
    if (!s.compressed) continue;
    if (changed == nullptr) {
      changed = &s;
    } else if (renamed == nullptr) {
      renamed = &s;
    }
  }
  // A non-null `renamed` means `changed` was set as well.
  ASSERT_NE(renamed, nullptr);
  writeBytes(local("copy.rsrc"), original);
  short ref = open(local("copy.rsrc"));
  ASSERT_GE(ref, 2);
  // Loading decompresses the data in memory. Without ChangedResource, the stored form should still
  // be the one written back.
  Handle loaded = Get1Resource(renamed->type, renamed->id);  // loaded, not changed
  ASSERT_NE(loaded, nullptr);
  // Only the name changes, so the update rewrites the map and leaves every resource's stored bytes
  // in place.
  SetResInfo(loaded, renamed->id, Pascal("renamed"));
  UpdateResFile(ref);
  ASSERT_EQ(ResError(), noErr);
  // After the update, each resource must keep its stored bytes and its mark, the loaded one
  // included.
  for (const Stored& s : storedResources(readBytes(local("copy.rsrc")))) {
    const Stored* old = find(before, s.type, s.id);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(s.bytes, old->bytes);
    EXPECT_EQ(s.compressed, old->compressed);
  }

  Handle h = Get1Resource(changed->type, changed->id);
  ASSERT_NE(h, nullptr);
  // The decompressed size, which a plain write of this resource has to match.
  const Size size = GetHandleSize(h);
  **h = 0x55;
  // Keeps a copy of the changed data to compare with what is read back after reopening.
  Bytes plainData(*h, *h + size);
  // Marks the resource so that the close writes its data. Without this, the stored compressed copy
  // would be kept.
  ChangedResource(h);
  CloseResFile(ref);
  ASSERT_EQ(ResError(), noErr);
  const std::vector<Stored> after = storedResources(readBytes(local("copy.rsrc")));
  ASSERT_EQ(after.size(), before.size());
  for (const Stored& s : after) {
    SCOPED_TRACE(std::to_string(s.type) + " " + std::to_string(s.id));
    const Stored* old = find(before, s.type, s.id);
    ASSERT_NE(old, nullptr);
    // The changed resource is written unmarked, at its decompressed size. Every other resource
    // keeps its stored bytes and mark through the compacting close.
    if (old == changed) {
      EXPECT_FALSE(s.compressed);
      EXPECT_EQ(static_cast<Size>(s.bytes.size()), size);
      continue;
    }
    EXPECT_EQ(s.bytes, old->bytes);
    EXPECT_EQ(s.compressed, old->compressed);
  }
  // Reopening proves the plain write loads back to exactly the changed data.
  ref = open(local("copy.rsrc"));
  h = Get1Resource(changed->type, changed->id);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Bytes(*h, *h + GetHandleSize(h)), plainData);
}

}  // namespace
