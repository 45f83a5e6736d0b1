// Creating resource files, editing maps and writing them back: in place,
// compacted, and the failures that must leave the original intact.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "TBXLib.h"
#include "memory/handles.h"
#include "resource_fixture.h"
#include "resources/resource_file.h"
#include "resources/resource_map.h"

namespace {

using namespace restest;

// Runs every test in a directory of its own, so files written, copied or truncated here never
// touch the fixtures.
class ResourceWriting : public ResourceFileTest {
 protected:
  // A copy of a fixture in the test's directory, opened.
  short openCopy(const std::string& source, const std::string& name) {
    // Copies the fixture first so every write lands on the copy; the result is OpenResFile's
    // reference number for the copy.
    writeBytes(local(name), readBytes(source));
    return open(local(name));
  }

  // Makes a handle holding the text's bytes; empty text gives a zero-size handle with nothing
  // copied, and a null handle is returned as is.
  static Handle handleWith(const std::string& text) {
    Handle h = NewHandle(static_cast<Size>(text.size()));
    if (h != nullptr && !text.empty()) std::memcpy(*h, text.data(), text.size());
    return h;
  }

  // The handle's bytes as a string, as long as the handle's current size.
  static std::string textOf(Handle h) { return std::string(*h, static_cast<size_t>(GetHandleSize(h))); }

  // The map as the file holds it, checked by the same reader.
  tbx::ResourceMap mapOnDisk(const std::string& path, tbx::ForkHeader* headerOut = nullptr) {
    // Reads the file back from disk and runs it through the same header and map checks that
    // opening a file uses, so what was written is judged by the reader.
    Bytes fork = readBytes(path);
    tbx::ResourceMap map;
    EXPECT_GE(fork.size(), tbx::kMinimumForkSize);
    tbx::ForkHeader header = tbx::readForkHeader(fork.data());
    EXPECT_TRUE(tbx::forkHeaderIsValid(header, fork.size()));
    EXPECT_EQ(tbx::parseResourceMap(fork.data() + header.mapOffset, header.mapLength, &map, nullptr), noErr);
    if (headerOut != nullptr) *headerOut = header;
    return map;
  }

  size_t filesInDirectory() const {
    size_t n = 0;
    // Counts regular files only; after a compaction it must be just the file itself, proving no
    // temporary copy was left.
    for (auto& e : std::filesystem::directory_iterator(directory_)) n += e.is_regular_file() ? 1 : 0;
    return n;
  }
};

TEST_F(ResourceWriting, CreateResFileWritesAnEmptyFileOnce) {
  const Bytes empty = readBytes(outsidePath("empty.rsrc"));
  Pascal name = windowsName(local("new.rsrc"));
  CreateResFile(name);
  ASSERT_EQ(ResError(), noErr);
  Bytes written = readBytes(local("new.rsrc"));
  // 286 bytes, the same size as empty.rsrc, with the same first 16 header bytes; the header copy
  // at 256 gives a 30-byte map.
  ASSERT_EQ(written.size(), 286u);
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 16), Bytes(empty.begin(), empty.begin() + 16));
  EXPECT_EQ(tbx::readForkHeader(written.data() + 256).mapLength, 30u);
  // Low bytes of the type-list and name-list offsets: 28, and 30, so the name list starts at the
  // very end of the 30-byte map.
  EXPECT_EQ(written[256 + 25], 28);
  EXPECT_EQ(written[256 + 27], 30);

  short ref = OpenResFile(name);
  ASSERT_GE(ref, 2);
  EXPECT_EQ(Count1Types(), 0);
  CloseResFile(ref);
  // Opening, reading the type count and closing leave the file byte for byte as created.
  EXPECT_EQ(readBytes(local("new.rsrc")), written) << "an unchanged file is never rewritten";

  // An existing file with content makes CreateResFile fail with dupFNErr and keep that content,
  // while an existing zero-length file is filled with the empty layout.
  writeBytes(local("taken.rsrc"), {'k', 'e', 'e', 'p'});
  CreateResFile(windowsName(local("taken.rsrc")));
  EXPECT_EQ(ResError(), dupFNErr);
  EXPECT_EQ(readBytes(local("taken.rsrc")), (Bytes{'k', 'e', 'e', 'p'}));

  writeBytes(local("blank.rsrc"), {});
  CreateResFile(windowsName(local("blank.rsrc")));
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(readBytes(local("blank.rsrc")).size(), 286u);
}

TEST_F(ResourceWriting, AddedResourcesAreWrittenAndReadBack) {
  CreateResFile(windowsName(local("add.rsrc")));
  short ref = open(local("add.rsrc"));
  ASSERT_GE(ref, 2);
  Handle first = handleWith("alpha");
  Handle second = handleWith("beta!");
  Handle empty = NewHandle(0);
  AddResource(first, fourCC("TEXT"), 128, Pascal("First"));
  EXPECT_EQ(ResError(), noErr);
  AddResource(second, fourCC("TEXT"), 129, Pascal(""));
  AddResource(empty, fourCC("zero"), 1, Pascal("Nothing"));
  EXPECT_EQ(ResError(), noErr);
  // A handle that is already a resource and a null handle are both refused, and neither adds an
  // entry: the TEXT count stays at 2.
  AddResource(first, fourCC("TEXT"), 130, Pascal(""));
  EXPECT_EQ(ResError(), addResFailed) << "already a resource";
  AddResource(nullptr, fourCC("TEXT"), 131, Pascal(""));
  EXPECT_EQ(ResError(), addResFailed);
  EXPECT_EQ(Count1Resources(fourCC("TEXT")), 2);
  EXPECT_EQ(Get1Resource(fourCC("TEXT"), 129), second);
  EXPECT_EQ(HomeResFile(first), ref);
  // Adding marks the resource changed until UpdateResFile writes it, after which its attributes
  // read 0.
  EXPECT_EQ(GetResAttrs(first), resChanged);
  EXPECT_EQ(SizeRsrc(second), 5);

  UpdateResFile(ref);
  ASSERT_EQ(ResError(), noErr);
  EXPECT_EQ(GetResAttrs(first), 0);
  EXPECT_EQ(textOf(first), "alpha") << "written handles keep their host data";

  tbx::ResourceMap onDisk = mapOnDisk(local("add.rsrc"));
  ASSERT_EQ(onDisk.types.size(), 2u);
  EXPECT_EQ(onDisk.types[0].count, 2u) << "one type entry holding both";
  EXPECT_NE(onDisk.entries[2].dataOffset, onDisk.entries[0].dataOffset) << "an empty handle has its own place";
  CloseResFile(ref);

  // Reopening reads everything from disk: names, data, the zero-length resource and its name all
  // come back.
  ref = open(local("add.rsrc"));
  ASSERT_GE(ref, 2);
  EXPECT_EQ(CountResources(fourCC("TEXT")), 2);
  Handle h = Get1NamedResource(fourCC("TEXT"), Pascal("First"));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(textOf(h), "alpha");
  EXPECT_EQ(textOf(Get1Resource(fourCC("TEXT"), 129)), "beta!");
  Handle zero = Get1Resource(fourCC("zero"), 1);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(GetHandleSize(zero), 0);
  Str255 name;
  short id;
  ResType type;
  GetResInfo(zero, &id, &type, name);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Nothing");
}

TEST_F(ResourceWriting, RemovingAndShrinkingCompactTheFile) {
  // testfile.rsrc holds STR 128 to 131.
  short ref = openCopy(outsidePath("testfile.rsrc"), "compact.rsrc");
  ASSERT_GE(ref, 2);
  const size_t before = readBytes(local("compact.rsrc")).size();
  Handle kept = Get1Resource(fourCC("STR "), 130);
  ASSERT_NE(kept, nullptr);
  const std::string keptText = textOf(kept);
  Handle gone = Get1Resource(fourCC("STR "), 129);
  RemoveResource(gone);
  EXPECT_EQ(ResError(), noErr);
  // Removal must clear the 0x20 bit of the handle state; the handle is then the caller's to
  // dispose.
  EXPECT_FALSE(HGetState(gone) & 0x20);
  EXPECT_EQ(Get1Resource(fourCC("STR "), 129), nullptr);
  EXPECT_EQ(Count1Resources(fourCC("STR ")), 3);
  DisposeHandle(gone);

  // Removing a resource and updating shrinks the file, while the reference number and the loaded
  // data of other handles stay valid.
  UpdateResFile(ref);
  ASSERT_EQ(ResError(), noErr);
  EXPECT_LT(readBytes(local("compact.rsrc")).size(), before);
  EXPECT_EQ(HomeResFile(kept), ref) << "same number after the file was rewritten";
  EXPECT_EQ(textOf(kept), keptText) << "loaded handles survive the compaction";
  EXPECT_EQ(filesInDirectory(), 1u) << "no temporary file is left";

  // A smaller rewrite never goes over data the file on disk still refers
  // to; it marks the file for compaction.
  Handle shrink = Get1Resource(fourCC("STR "), 131);
  ASSERT_NE(shrink, nullptr);
  const Bytes written = readBytes(local("compact.rsrc"));
  const size_t size = written.size();
  // Shrinking 131 to 3 bytes and writing it alone appends the new data past the end, so every
  // earlier byte is checked unchanged; the next UpdateResFile then compacts below the earlier
  // size.
  SetHandleSize(shrink, 3);
  ChangedResource(shrink);
  WriteResource(shrink);
  EXPECT_EQ(ResError(), noErr);
  const Bytes appended = readBytes(local("compact.rsrc"));
  ASSERT_GT(appended.size(), size) << "written past the map";
  EXPECT_TRUE(std::equal(written.begin(), written.end(), appended.begin())) << "nothing before it changed";
  UpdateResFile(ref);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_LT(readBytes(local("compact.rsrc")).size(), size);
  CloseResFile(ref);

  // After the compaction three STR remain, 130 keeps its text and 131 keeps its 3 bytes and its
  // name.
  ref = open(local("compact.rsrc"));
  EXPECT_EQ(Count1Resources(fourCC("STR ")), 3);
  EXPECT_EQ(textOf(Get1Resource(fourCC("STR "), 130)), keptText);
  EXPECT_EQ(GetHandleSize(Get1Resource(fourCC("STR "), 131)), 3);
  Str255 name;
  short id;
  ResType type;
  GetResInfo(Get1Resource(fourCC("STR "), 131), &id, &type, name);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "The Name with Attributes");
}

TEST_F(ResourceWriting, WhatMayBeLeftUnwritten) {
  short ref = openCopy(outsidePath("testfile.rsrc"), "attrs.rsrc");
  const Bytes original = readBytes(local("attrs.rsrc"));
  Handle h = Get1Resource(fourCC("STR "), 128);
  // Bits outside what the application may set are dropped, so only resPurgeable reads back.
  SetResAttrs(h, resPurgeable | 0x81);
  EXPECT_EQ(GetResAttrs(h), resPurgeable) << "the library's own marks are not the application's";
  UpdateResFile(ref);
  EXPECT_EQ(readBytes(local("attrs.rsrc")), original) << "attributes alone write nothing";
  CloseResFile(ref);
  EXPECT_EQ(readBytes(local("attrs.rsrc")), original);

  writeBytes(local("readonly.rsrc"), original);
  // Opened with permission 1: changes are accepted in memory and mapChanged is set, but both the
  // update and the close fail with mapReadErr and the file stays as it was.
  ref = OpenRFPerm(windowsName(local("readonly.rsrc")), 0, 1);
  ASSERT_GE(ref, 2);
  EXPECT_EQ(GetResFileAttrs(ref), mapReadOnly);
  RemoveResource(Get1Resource(fourCC("STR "), 128));
  EXPECT_EQ(GetResFileAttrs(ref) & mapChanged, mapChanged);
  UpdateResFile(ref);
  EXPECT_EQ(ResError(), mapReadErr);
  CloseResFile(ref);
  EXPECT_EQ(ResError(), mapReadErr);
  EXPECT_EQ(readBytes(local("readonly.rsrc")), original);
}

TEST_F(ResourceWriting, RewrittenMapsUseTheLibrarysLayout) {
  // typelist32.rsrc stores its type list elsewhere than 28; adding a resource forces the map to be
  // rewritten.
  short ref = openCopy(ourPath("typelist32.rsrc"), "layout.rsrc");
  ASSERT_GE(ref, 2);
  AddResource(handleWith("third"), fourCC("TEXT"), 3, Pascal("three"));
  CloseResFile(ref);
  ASSERT_EQ(ResError(), noErr);
  Bytes fork = readBytes(local("layout.rsrc"));
  tbx::ForkHeader header;
  tbx::ResourceMap map = mapOnDisk(local("layout.rsrc"), &header);
  EXPECT_EQ(map.typeListOffset, 28);
  // References start after the type list at 28, its 2-byte count and 8 bytes per type; with two
  // types that is 28 + 2 + 16 = 46. Each reference is 12 bytes with a 4-byte handle field at +8
  // that must be written as zero.
  const unsigned char* references = fork.data() + header.mapOffset + 28 + 2 + 8 * map.types.size();
  for (uint32_t e = 0; e < map.entries.size(); ++e)
    EXPECT_EQ(TBX_GetByteSwapLONG(references + 12 * e + 8), 0u) << "handle field of entry " << e;
  ref = open(local("layout.rsrc"));
  EXPECT_EQ(textOf(Get1Resource(fourCC("TEXT"), 1)), "first");
  EXPECT_EQ(GetResAttrs(Get1Resource(fourCC("TEXT"), 2)), resPurgeable);
  EXPECT_EQ(textOf(Get1NamedResource(fourCC("TEXT"), Pascal("three"))), "third");
}

// The file loses data under the library while a compaction copies it: the
// compaction fails, the original stays as it is, no temporary file remains
// and the map still says it must be written.
TEST_F(ResourceWriting, AFailedCompactionLeavesTheOriginal) {
  short ref = openCopy(outsidePath("testfile.rsrc"), "fragile.rsrc");
  ASSERT_GE(ref, 2);
  RemoveResource(Get1Resource(fourCC("STR "), 128));
  // The file is cut to 300 bytes while open, so data the compaction must copy is gone.
  ASSERT_EQ(truncate(local("fragile.rsrc").c_str(), 300), 0);
  const Bytes damaged = readBytes(local("fragile.rsrc"));
  UpdateResFile(ref);
  EXPECT_NE(ResError(), noErr);
  EXPECT_EQ(readBytes(local("fragile.rsrc")), damaged);
  EXPECT_EQ(filesInDirectory(), 1u);
  // mapChanged stays set after the failure, so the close tries again and must fail the same way
  // without touching the file.
  EXPECT_EQ(GetResFileAttrs(ref) & mapChanged, mapChanged);
  CloseResFile(ref);
  EXPECT_EQ(readBytes(local("fragile.rsrc")), damaged);
  EXPECT_EQ(filesInDirectory(), 1u);
}

TEST_F(ResourceWriting, CompactionNeverTakesAnExistingName) {
  short ref = openCopy(outsidePath("testfile.rsrc"), "doc.rsr");
  // A file under a name the compaction could pick for its temporary copy must survive; the close
  // still succeeds, and the rewritten doc.rsr holds 3 entries.
  writeBytes(local("doc.rs2"), {'m', 'i', 'n', 'e'});
  RemoveResource(Get1Resource(fourCC("STR "), 128));
  CloseResFile(ref);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(readBytes(local("doc.rs2")), (Bytes{'m', 'i', 'n', 'e'}));
  EXPECT_EQ(filesInDirectory(), 2u);
  EXPECT_EQ(mapOnDisk(local("doc.rsr")).entries.size(), 3u);
}

TEST_F(ResourceWriting, MapsTooLargeForTheirFieldsAreRefusedBeforeWriting) {
  CreateResFile(windowsName(local("big.rsrc")));
  short ref = open(local("big.rsrc"));
  const Bytes original = readBytes(local("big.rsrc"));
  // 3000 references of 12 bytes take 36000 bytes, so the name list would begin past 32767, the
  // largest positive value of its two-byte offset; the update fails with addResFailed before
  // anything is written.
  for (short id = 0; id < 3000; ++id) AddResource(NewHandle(1), fourCC("TEXT"), id, Pascal(""));
  UpdateResFile(ref);
  EXPECT_EQ(ResError(), addResFailed);
  EXPECT_EQ(readBytes(local("big.rsrc")), original);
}

TEST_F(ResourceWriting, UniqueIdsAreNeverInUse) {
  CreateResFile(windowsName(local("ids.rsrc")));
  short ref = open(local("ids.rsrc"));
  ASSERT_GE(ref, 2);
  for (short id = 0; id < 2000; ++id) AddResource(NewHandle(0), fourCC("TEXT"), id, Pascal(""));
  // IDs 0 to 1999 are taken, so every ID drawn must be at least 2000 and name no existing
  // resource.
  for (int draw = 0; draw < 200; ++draw) {
    short id = Unique1ID(fourCC("TEXT"));
    ASSERT_GE(id, 2000);
    EXPECT_EQ(Get1Resource(fourCC("TEXT"), id), nullptr);
  }
  // The counter is int32_t because a short cannot pass 0x7FFF: a short loop would wrap to negative
  // and never end.
  for (int32_t id = 2000; id <= 0x7FFF; ++id)
    AddResource(NewHandle(0), fourCC("TEXT"), static_cast<short>(id), Pascal(""));
  // With every ID from 0 to 0x7FFF taken there is none left: -1 with addResFailed, while another
  // type still gets one.
  EXPECT_EQ(Unique1ID(fourCC("TEXT")), -1);
  EXPECT_EQ(ResError(), addResFailed);
  EXPECT_GE(UniqueID(fourCC("PICT")), 0);
  SetResFileAttrs(ref, mapReadOnly);  // nothing of this is to be written
}

TEST_F(ResourceWriting, RenamingKeepsOtherNames) {
  short ref = openCopy(outsidePath("testfile.rsrc"), "rename.rsrc");
  Handle a = Get1Resource(fourCC("STR "), 129);
  Handle b = Get1Resource(fourCC("STR "), 131);
  // Changing IDs and names of different lengths must not shift or lose other entries' names; after
  // the close and reopen all four STR are found by their new IDs or names.
  SetResInfo(a, 500, Pascal("A much longer name than before"));
  SetResInfo(b, 501, Pascal("B"));
  SetResInfo(Get1Resource(fourCC("STR "), 128), 502, nullptr);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(Get1Resource(fourCC("STR "), 129), nullptr);
  EXPECT_EQ(Get1Resource(fourCC("STR "), 500), a);
  CloseResFile(ref);
  ref = open(local("rename.rsrc"));
  EXPECT_NE(Get1NamedResource(fourCC("STR "), Pascal("A much longer name than before")), nullptr);
  EXPECT_NE(Get1NamedResource(fourCC("STR "), Pascal("B")), nullptr);
  EXPECT_NE(Get1Resource(fourCC("STR "), 502), nullptr);
  EXPECT_EQ(Count1Resources(fourCC("STR ")), 4);
}

// A file opened for writing and closed unchanged is never rewritten,
// whatever follows its map.
TEST_F(ResourceWriting, UnchangedFilesAreNeverRewritten) {
  Bytes original = readBytes(outsidePath("testfile.rsrc"));
  // Bytes after the map are kept: an unchanged close rewrites nothing, trailing data included.
  original.insert(original.end(), {'t', 'r', 'a', 'i', 'l', 'i', 'n', 'g'});
  writeBytes(local("trailing.rsrc"), original);
  short ref = open(local("trailing.rsrc"));
  ASSERT_GE(ref, 2);
  ASSERT_NE(Get1Resource(fourCC("STR "), 128), nullptr);
  CloseResFile(ref);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(readBytes(local("trailing.rsrc")), original);
}

// One file under several spellings of its path is one open file: the same
// reference number, and no update lost.
TEST_F(ResourceWriting, OneFileUnderManyNames) {
  // A parent-relative spelling, a change of case and a symbolic link all reach the same file; each
  // open must return the first reference number so all additions go to one map.
  std::filesystem::create_directory(local("sub"));
  writeBytes(local("Same.rsrc"), readBytes(outsidePath("testfile.rsrc")));
  ASSERT_EQ(symlink(local("Same.rsrc").c_str(), local("link.rsrc").c_str()), 0);
  short ref = open(local("Same.rsrc"));
  ASSERT_GE(ref, 2);
  const char* spellings[] = {"sub/../Same.rsrc", "SAME.RSRC", "link.rsrc"};
  for (const char* spelling : spellings) {
    SCOPED_TRACE(spelling);
    EXPECT_EQ(open(local(spelling)), ref);
    AddResource(handleWith(spelling), fourCC("TEXT"), static_cast<short>(1000 + std::strlen(spelling)), nullptr);
    EXPECT_EQ(ResError(), noErr);
  }
  CloseResFile(ref);
  EXPECT_EQ(ResError(), noErr);
  ref = open(local("Same.rsrc"));
  // Three additions under three spellings must all be in the file after one close.
  EXPECT_EQ(Count1Resources(fourCC("TEXT")), 3) << "every addition kept";
}

// An added resource has no data on disk until it is written: releasing it
// first, or asking its size, never reaches another resource's data.
TEST_F(ResourceWriting, UnwrittenResourcesHaveNoDataOnDisk) {
  short ref = openCopy(outsidePath("testfile.rsrc"), "added.rsrc");
  Handle added = handleWith("twelve bytes");
  AddResource(added, fourCC("TEXT"), 7, Pascal("added"));
  // Before a write the size comes from the handle, 12 bytes.
  EXPECT_EQ(SizeRsrc(added), 12);
  // Releasing an unwritten resource drops its data; reading it again must not return bytes from
  // another resource's place in the file.
  ReleaseResource(added);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(Get1Resource(fourCC("TEXT"), 7), nullptr) << "no other resource's data";
  Handle empty = NewHandle(0);
  AddResource(empty, fourCC("TEXT"), 8, nullptr);
  EXPECT_EQ(SizeRsrc(empty), 0);
  CloseResFile(ref);
  ASSERT_EQ(ResError(), noErr);
  ref = open(local("added.rsrc"));
  Handle reread = Get1Resource(fourCC("TEXT"), 7);
  // The entry itself survives the close and is written with zero length; the four STR resources
  // stay.
  ASSERT_NE(reread, nullptr) << "the entry stays, written empty";
  EXPECT_EQ(GetHandleSize(reread), 0);
  EXPECT_EQ(Count1Resources(fourCC("STR ")), 4);
}

// A stored length that runs past the file is damage, never a size.
TEST_F(ResourceWriting, StoredLengthsPastTheFileAreRefused) {
  Bytes fork = readBytes(outsidePath("testfile.rsrc"));
  tbx::ForkHeader header = tbx::readForkHeader(fork.data());
  tbx::ResourceMap map;
  ASSERT_EQ(tbx::parseResourceMap(fork.data() + header.mapOffset, header.mapLength, &map, nullptr), noErr);
  const tbx::ResourceEntry* entry = map.findById(fourCC("STR "), 128);
  ASSERT_NE(entry, nullptr);
  // Data offsets count from 256, where the data begins; each resource starts with a 4-byte
  // big-endian length, and setting its top two bytes to 00 10 makes it at least 0x00100000.
  unsigned char* length = fork.data() + 256 + entry->dataOffset;
  length[0] = 0x00;
  length[1] = 0x10;  // a megabyte in a file of a few hundred bytes
  writeBytes(local("long.rsrc"), fork);
  open(local("long.rsrc"));
  // With loading off the handle is made without reading data, so the bad length is met by SizeRsrc
  // and LoadResourc, both of which report mapReadErr.
  SetResLoad(false);
  Handle h = Get1Resource(fourCC("STR "), 128);
  SetResLoad(true);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(SizeRsrc(h), -1);
  EXPECT_EQ(ResError(), mapReadErr);
  LoadResourc(h);
  EXPECT_EQ(ResError(), mapReadErr);
  EXPECT_NE(Get1Resource(fourCC("STR "), 129), nullptr) << "the others still load";
}

// Data too short for its type is loaded unconverted and written back
// unconverted: a load and a write are inverses.
TEST_F(ResourceWriting, UnconvertedDataIsWrittenBackAsItWas) {
  short ref = openCopy(ourPath("unconverted.rsrc"), "unconverted.rsrc");
  const Bytes original = readBytes(local("unconverted.rsrc"));
  Handle h = Get1Resource(fourCC("DITL"), 128);
  ASSERT_NE(h, nullptr);
  // Marking the DITL changed forces a write of data that was loaded unconverted; the data area
  // must come out byte for byte as it was read.
  ChangedResource(h);
  CloseResFile(ref);
  ASSERT_EQ(ResError(), noErr);
  const Bytes written = readBytes(local("unconverted.rsrc"));
  tbx::ForkHeader a = tbx::readForkHeader(original.data());
  tbx::ForkHeader b = tbx::readForkHeader(written.data());
  ASSERT_EQ(a.dataLength, b.dataLength);
  EXPECT_TRUE(std::equal(original.begin() + 256, original.begin() + 256 + a.dataLength, written.begin() + 256));
}

// A menu is loaded with the library's mark in its procedure word; written
// back unchanged otherwise, it has its own word again.
TEST_F(ResourceWriting, MenusAreWrittenBackWithoutTheMark) {
  short ref = openCopy(ourPath("typed.rsrc"), "menu.rsrc");
  const Bytes original = readBytes(local("menu.rsrc"));
  Handle h = Get1Resource(fourCC("MENU"), 128);
  ASSERT_NE(h, nullptr);
  // Byte 6 of the loaded menu holds 0xFF in memory but must go back to the file's own value; 260
  // skips the 256-byte header and the 4-byte length of each resource.
  ASSERT_EQ(static_cast<unsigned char>((*h)[6]), 0xFF) << "marked in memory";
  ChangedResource(h);
  CloseResFile(ref);
  ASSERT_EQ(ResError(), noErr);
  tbx::ResourceMap before = mapOnDisk(ourPath("typed.rsrc"));
  tbx::ResourceMap after = mapOnDisk(local("menu.rsrc"));
  const Bytes written = readBytes(local("menu.rsrc"));
  const tbx::ResourceEntry* a = before.findById(fourCC("MENU"), 128);
  const tbx::ResourceEntry* b = after.findById(fourCC("MENU"), 128);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const uint32_t length = TBX_GetByteSwapLONG(original.data() + 256 + a->dataOffset);
  ASSERT_EQ(TBX_GetByteSwapLONG(written.data() + 256 + b->dataOffset), length);
  EXPECT_TRUE(std::equal(original.begin() + 260 + a->dataOffset, original.begin() + 260 + a->dataOffset + length,
                         written.begin() + 260 + b->dataOffset));
}

// One set of limits on every path: data starts at 24-bit offsets. What one
// call accepts the update accepts; what it refuses leaves the file as it
// was.
TEST_F(ResourceWriting, OneSetOfLimits) {
  short ref = openCopy(outsidePath("testfile.rsrc"), "limits.rsrc");
  // 17 << 20 is 17825792 bytes, more than the 16777216 that 24-bit offsets reach: the large
  // resource starts low, but anything after it would start past the limit.
  const Size big = 17 << 20;
  Handle large = NewHandle(big);
  ASSERT_NE(large, nullptr);
  std::memset(*large, 'L', static_cast<size_t>(big));
  AddResource(large, fourCC("TEXT"), 1, nullptr);
  WriteResource(large);
  EXPECT_EQ(ResError(), noErr) << "a large resource starts at a small offset";
  const Bytes afterLarge = readBytes(local("limits.rsrc"));
  Handle small = handleWith("past 16 MB");
  AddResource(small, fourCC("TEXT"), 2, nullptr);
  WriteResource(small);
  // The refused write leaves the file as after the large one, and updating keeps failing until the
  // unwritable resource is removed.
  EXPECT_EQ(ResError(), addResFailed) << "it would start past the 24-bit offsets";
  EXPECT_EQ(readBytes(local("limits.rsrc")), afterLarge) << "nothing written";
  UpdateResFile(ref);
  EXPECT_EQ(ResError(), addResFailed);
  RemoveResource(small);
  DisposeHandle(small);
  UpdateResFile(ref);
  EXPECT_EQ(ResError(), noErr);
  CloseResFile(ref);
  ref = open(local("limits.rsrc"));
  ASSERT_GE(ref, 2);
  Handle reread = Get1Resource(fourCC("TEXT"), 1);
  ASSERT_NE(reread, nullptr);
  // The 17 MB resource reads back at its full size.
  EXPECT_EQ(GetHandleSize(reread), big);
}

// Updates in place leave the old map behind; a file updated again and
// again is compacted before that adds up.
TEST_F(ResourceWriting, RepeatedUpdatesStayNearTheFileSize) {
  // Each in-place update appends data and a new map; with 1595 entries the map is large enough for
  // old copies to pile up quickly.
  short ref = openCopy(outsidePath("Install.rsrc"), "often.rsrc");  // a map of 1595 entries
  ASSERT_GE(ref, 2);
  const size_t original = readBytes(local("often.rsrc")).size();
  ResType type = 0;
  Get1IndType(&type, 1);
  Handle h = Get1IndResource(type, 1);
  ASSERT_NE(h, nullptr);
  size_t largest = 0;
  size_t compactions = 0;
  size_t previous = original;
  for (int update = 0; update < 40; ++update) {
    ChangedResource(h);
    UpdateResFile(ref);
    ASSERT_EQ(ResError(), noErr);
    size_t size = readBytes(local("often.rsrc")).size();
    // A file smaller than after the previous update counts as a compaction.
    compactions += size < previous;
    previous = size;
    largest = std::max(largest, size);
  }
  EXPECT_GT(compactions, 0u);
  // The file may grow to about twice its size plus 0x50000 bytes before a compaction must have
  // brought it back.
  EXPECT_LT(largest, 2 * original + 0x40000 + 0x10000);
  CloseResFile(ref);
  EXPECT_LE(readBytes(local("often.rsrc")).size(), original) << "closing gives all the space back";
}

}  // namespace
