// Opening files, the chain, lookups by type, ID, index and name, loading,
// releasing and detaching, on outside files and our own fixtures.
#include <unistd.h>

#include <cstring>

#include "TBXLib.h"
#include "memory/handles.h"
#include "resource_fixture.h"
#include "resources/resource_file.h"
#include "resources/resource_map.h"

namespace {

using namespace restest;

TEST_F(ResourceTest, OutsideFilesOpenListAndLoadEveryResource) {
  const struct {
    const char* name;
    short types, resources;
  } cases[] = {
      {"empty.rsrc", 0, 0},         {"testfile.rsrc", 1, 4},        {"unicode.textClipping.rsrc", 4, 4},
      {"Finder Help.rsrc", 5, 80}, {"Finder.rsrc", 31, 483},      {"Install.rsrc", 21, 1595},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The test treats numbers below 2 as a failed open.
    short ref = open(outsidePath(c.name));
    ASSERT_GE(ref, 2);
    EXPECT_EQ(CurResFile(), ref);
    EXPECT_EQ(Count1Types(), c.types);
    int total = 0;
    // Type and resource indices count from 1.
    for (short t = 1; t <= Count1Types(); ++t) {
      ResType type = 0;
      Get1IndType(&type, t);
      for (short i = 1; i <= Count1Resources(type); ++i, ++total) {
        Handle h = Get1IndResource(type, i);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(ResError(), noErr);
        short id = 0;
        ResType gotType = 0;
        Str255 name;
        GetResInfo(h, &id, &gotType, name);
        EXPECT_EQ(gotType, type);
        // Lookup by ID, and by name below, must return the same handle as by index: one handle per
        // resource.
        EXPECT_EQ(Get1Resource(type, id), h);
        if (name[0] != 0) {
          EXPECT_EQ(Get1NamedResource(type, name), h);
        }
        // The handle holds the resource's whole data, so its size equals the size in the file.
        EXPECT_EQ(GetHandleSize(h), SizeRsrc(h));
        EXPECT_EQ(HomeResFile(h), ref);
      }
    }
    EXPECT_EQ(total, c.resources);
    CloseResFile(ref);
    EXPECT_EQ(ResError(), noErr);
  }
}

// Every type with a layout is read from a file, converted back to file
// order and compared with the bytes on disk, then converted to host again.
TEST_F(ResourceTest, EveryConvertedTypeRoundTripsToTheFileBytes) {
  const std::string path = ourPath("typed.rsrc");
  const Bytes fork = readBytes(path);
  // Parsed straight from the file bytes, apart from the opened file, to get each entry's data
  // offset.
  tbx::ResourceMap raw;
  tbx::ForkHeader header = tbx::readForkHeader(fork.data());
  ASSERT_EQ(tbx::parseResourceMap(fork.data() + header.mapOffset, header.mapLength, &raw, nullptr), noErr);
  ASSERT_GE(open(path), 2);
  ASSERT_EQ(Count1Types(), 24);
  for (const tbx::ResourceEntry& e : raw.entries) {
    ResType type = raw.typeOf(e);
    char name[5] = {static_cast<char>(type >> 24), static_cast<char>(type >> 16), static_cast<char>(type >> 8),
                    static_cast<char>(type), 0};
    SCOPED_TRACE(name);
    // Each data entry starts with a 4-byte big-endian length, followed by the data bytes.
    uint32_t at = header.dataOffset + e.dataOffset;
    uint32_t length = TBX_GetByteSwapLONG(fork.data() + at);
    Bytes file(fork.begin() + at + 4, fork.begin() + at + 4 + length);
    Handle h = Get1Resource(type, e.id);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(static_cast<uint32_t>(GetHandleSize(h)), length);
    // STR# and PAT# data are exempt from the check that loading changed the bytes.
    if (type != fourCC("STR#") && type != fourCC("PAT#")) {
      EXPECT_NE(std::memcmp(*h, file.data(), length), 0) << "converted on loading";
    }
    Bytes host(*h, *h + length);
    // Direction 0 turns host order back into file order; direction 1 below converts it to host
    // order again.
    TBX_ByteSwap_Code(0, type, e.id, static_cast<SInt32>(length), *h, nullptr);
    Bytes back(*h, *h + length);
    if (type == fourCC("MENU")) {  // the definition procedure's low word was marked
      file[8] = 0xFF;
      file[9] = 0xFF;
    }
    EXPECT_EQ(back, file);
    TBX_ByteSwap_Code(1, type, e.id, static_cast<SInt32>(length), *h, nullptr);
    EXPECT_EQ(Bytes(*h, *h + length), host);
  }
}

TEST_F(ResourceTest, TheChainRunsFromTheCurrentFileToOlderOnes) {
  short older = open(outsidePath("testfile.rsrc"));
  short newer = open(ourPath("typed.rsrc"));
  ASSERT_GE(older, 2);
  ASSERT_GE(newer, 2);
  ASSERT_NE(older, newer);
  EXPECT_EQ(CurResFile(), newer);

  // GetResource searches from the current file to older ones; the string is found only in the
  // older file.
  Handle str = GetResource(fourCC("STR "), 128);
  ASSERT_NE(str, nullptr);
  EXPECT_EQ(HomeResFile(str), older);
  EXPECT_EQ(CurResFile(), newer);
  // Get1Resource looks only in the current file; a miss there is not an error.
  EXPECT_EQ(Get1Resource(fourCC("STR "), 128), nullptr);
  EXPECT_EQ(ResError(), noErr);

  UseResFile(older);
  // From the older file the search does not reach the newer one.
  EXPECT_EQ(GetResource(fourCC("DLOG"), 128), nullptr);
  EXPECT_EQ(ResError(), resNotFound);

  EXPECT_EQ(open(ourPath("typed.rsrc")), newer);  // already open: same number, made current
  EXPECT_EQ(CurResFile(), newer);

  // An unknown file number is refused and leaves the current file as it was.
  UseResFile(9999);
  EXPECT_EQ(ResError(), resFNotFound);
  EXPECT_EQ(CurResFile(), newer);

  EXPECT_EQ(GetResource(fourCC("PACK"), 3), reinterpret_cast<Handle>(static_cast<intptr_t>(-1)));

  // Counting over the chain gives the 24 types of the newer file plus STR from the older.
  EXPECT_EQ(CountTypes(), 25);
  EXPECT_EQ(CountResources(fourCC("STR ")), 4);
  EXPECT_EQ(CountResources(fourCC("INTL")), 2);
  Handle fifth = GetIndResource(fourCC("STR "), 4);
  ASSERT_NE(fifth, nullptr);
  EXPECT_EQ(HomeResFile(fifth), older);
  EXPECT_EQ(GetIndResource(fourCC("STR "), 5), nullptr);
  EXPECT_EQ(ResError(), noErr);
  ResType type = 0;
  // Index 25 is past the newer file's 24 types, so it names the older file's STR type; 26 is past
  // the end and gives 0.
  GetIndType(&type, 25);
  EXPECT_EQ(type, fourCC("STR "));
  GetIndType(&type, 26);
  EXPECT_EQ(type, 0u);

  UseResFile(newer);
  EXPECT_EQ(Get1NamedResource(fourCC("STR "), Pascal("The Name")), nullptr);
  Handle named = GetNamedResource(fourCC("STR "), Pascal("The Name"));
  ASSERT_NE(named, nullptr);
  short id;
  GetResInfo(named, &id, &type, nullptr);
  EXPECT_EQ(id, 129);
  // Names must match in full; a prefix finds nothing.
  EXPECT_EQ(GetNamedResource(fourCC("STR "), Pascal("The Nam")), nullptr);

  CloseResFile(newer);
  // Closing the current file makes the next older one current.
  EXPECT_EQ(CurResFile(), older);
}

TEST_F(ResourceTest, LoadingRules) {
  struct {
    bool loadAtOpen;
  } cases[] = {{true}, {false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loadAtOpen ? "loading on at open" : "loading off at open");
    // The load setting in force at open decides whether preload resources get their data then.
    SetResLoad(c.loadAtOpen);
    short ref = open(ourPath("loading.rsrc"));
    ASSERT_GE(ref, 2);
    tbx::ResourceFile* file = tbx::resourceFileByRefNum(ref);
    ASSERT_NE(file, nullptr);
    // The file's map is looked at directly, to see which entries got handles at open.
    Handle preloaded = file->map.findById(fourCC("STR "), 1)->handle;
    ASSERT_NE(preloaded, nullptr) << "a preload resource gets its handle at open";
    EXPECT_EQ(tbx::handleHasData(preloaded), c.loadAtOpen);
    // A resource without the preload attribute gets no handle until it is asked for.
    EXPECT_EQ(file->map.findById(fourCC("STR "), 2)->handle, nullptr);
    SetResLoad(true);

    Handle marked = Get1Resource(fourCC("STR "), 2);
    EXPECT_EQ(GetResAttrs(marked), 0x20) << "memory-only bits are cleared when read";

    Handle empty = Get1Resource(fourCC("STR "), 3);
    ASSERT_NE(empty, nullptr) << "zero-length data gives a handle of size 0";
    EXPECT_EQ(GetHandleSize(empty), 0);
    EXPECT_EQ(ResError(), noErr);

    Handle shortMenu = Get1Resource(fourCC("MENU"), 1);
    ASSERT_NE(shortMenu, nullptr);
    EXPECT_EQ(GetHandleSize(shortMenu), 8);
    // An 8-byte MENU is too short for the procedure field, so byte 6 stays 0.
    EXPECT_EQ(static_cast<unsigned char>((*shortMenu)[6]), 0) << "too short for the procedure field";
    Handle menu = Get1Resource(fourCC("MENU"), 2);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(static_cast<unsigned char>((*menu)[6]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>((*menu)[7]), 0xFF);

    SetResLoad(false);
    // With loading off, Get1Resource returns a handle without data.
    Handle text = Get1Resource(fourCC("TEXT"), 5);
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(tbx::handleHasData(text));
    SetResLoad(true);
    LoadResourc(text);
    ASSERT_TRUE(tbx::handleHasData(text));
    EXPECT_EQ(std::string(*text, 9), "some text");
    // Purging the data leaves the handle; asking for the resource again reads into the same
    // handle.
    EmptyHandle(text);
    EXPECT_EQ(Get1Resource(fourCC("TEXT"), 5), text) << "a purged resource is read again into its handle";
    EXPECT_TRUE(tbx::handleHasData(text));
    CloseResFile(ref);
  }
}

TEST_F(ResourceTest, ReleasingDetachingAndTheLookupCache) {
  short ref = open(outsidePath("testfile.rsrc"));
  Handle h = GetResource(fourCC("STR "), 128);
  ASSERT_NE(h, nullptr);
  // A second request returns the handle already held.
  EXPECT_EQ(GetResource(fourCC("STR "), 128), h);

  DetachResource(h);
  EXPECT_EQ(ResError(), noErr);
  // After detaching, the handle is no longer a resource: HomeResFile gives -1 with resNotFound.
  EXPECT_EQ(HomeResFile(h), -1);
  EXPECT_EQ(ResError(), resNotFound);
  ReleaseResource(h);
  EXPECT_EQ(ResError(), resAttrErr);
  EXPECT_TRUE(tbx::isLiveHandle(h)) << "a detached handle belongs to the application";
  // The map gave up the detached handle, so the next request loads a new one.
  Handle again = GetResource(fourCC("STR "), 128);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, h);
  DisposeHandle(h);

  // Releasing a resource handle frees it.
  ReleaseResource(again);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_FALSE(tbx::isLiveHandle(again));

  Handle cached = GetResource(fourCC("STR "), 129);
  ASSERT_NE(cached, nullptr);
  CloseResFile(ref);
  EXPECT_EQ(GetResource(fourCC("STR "), 129), nullptr) << "the cache never outlives the file";
  EXPECT_EQ(ResError(), resNotFound);

  Handle plain = NewHandle(4);
  ReleaseResource(plain);
  EXPECT_EQ(ResError(), resAttrErr);
  LoadResourc(plain);
  EXPECT_EQ(ResError(), resNotFound);
  EXPECT_EQ(SizeRsrc(plain), -1);
  DisposeHandle(plain);
}

TEST_F(ResourceTest, FilesThatCannotBeUsedGiveTheirError) {
  char directory[] = "/tmp/tbxres.XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string dir = directory;
  Bytes empty = readBytes(outsidePath("empty.rsrc"));
  // One byte short of the 286-byte empty file.
  writeBytes(dir + "/short.rsrc", Bytes(empty.begin(), empty.end() - 1));
  const struct {
    const char* name;
    std::string path;
    OSErr expected;
  } cases[] = {
      {"286 bytes, empty map", outsidePath("empty.rsrc"), noErr},
      {"285 bytes", dir + "/short.rsrc", mapReadErr},
      {"map 16 bytes after the data", ourPath("gap16.rsrc"), noErr},
      {"map 17 bytes after the data", ourPath("gap17.rsrc"), mapReadErr},
      {"no such file", dir + "/missing.rsrc", fnfErr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    short ref = open(c.path);
    EXPECT_EQ(ResError(), c.expected);
    EXPECT_EQ(ref >= 2, c.expected == noErr);
    if (ref >= 2) CloseResFile(ref);
  }
  // An unusable volume fails before any file is read, and the path's error stays in ResError.
  EXPECT_EQ(HOpenResFile(-999, 0, Pascal("nothing"), 0), -1);
  EXPECT_NE(ResError(), noErr) << "the path's own error is kept";
  std::remove((dir + "/short.rsrc").c_str());
  rmdir(directory);
}

// The file shrinks after it was opened: loading fails, and the handle the
// application holds stays its own, empty and still a resource.
TEST_F(ResourceTest, AFailedReadKeepsTheApplicationsHandle) {
  char directory[] = "/tmp/tbxres.XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string path = std::string(directory) + "/shrinking.rsrc";
  Bytes fork = readBytes(ourPath("loading.rsrc"));
  writeBytes(path, fork);
  SetResLoad(false);
  short ref = open(path);
  ASSERT_GE(ref, 2);
  Handle text = Get1Resource(fourCC("TEXT"), 5);
  ASSERT_NE(text, nullptr);
  SetResLoad(true);
  // Cuts the file to 260 bytes after it was opened, so data beyond that point can no longer be
  // read.
  ASSERT_EQ(truncate(path.c_str(), 260), 0);
  LoadResourc(text);
  EXPECT_EQ(ResError(), ioErr);
  EXPECT_TRUE(tbx::isLiveHandle(text));
  EXPECT_EQ(HomeResFile(text), ref);
  // The MENU load fails too, and its handle is not kept.
  EXPECT_EQ(Get1Resource(fourCC("MENU"), 2), nullptr) << "a handle made for the load is given back";
  EXPECT_EQ(ResError(), ioErr);
  CloseResFile(ref);
  std::remove(path.c_str());
  rmdir(directory);
}

TEST_F(ResourceTest, HostPathsOfResourceFileNames) {
  char cwd[MAX_PATH];
  std::string current;
  ASSERT_TRUE(win::currentWindowsDirectory(current));
  // Expected paths join the directory and name with one backslash.
  if (current.back() != '\\') current += '\\';
  const struct {
    const char* name;
    bool forCreate;
    std::string expected;
  } cases[] = {
      {"Notes", false, current + "Notes.rsr"},
      {"Notes.text", false, current + "Notes.rsr"},
      {"Notes.txt", false, current + "Notes.txt"},
      {"Notes.old", false, current + "Notes.old"},
      {"Notes.", true, current + "Notes"},
      {"C:\\data\\My File", false, "C:\\data\\My File"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // cwd is only the output buffer for the host path.
    ASSERT_TRUE(tbx::resourceFilePath(Pascal(c.name), c.forCreate, cwd, sizeof cwd));
    EXPECT_EQ(std::string(cwd), c.expected);
  }
}

// Separate functions, so the returned pointer shows which one was set.
void swapProcA(SInt32, SInt32, SInt32, void*) {}
void swapProcB(SInt32, SInt32, SInt32, void*) {}
long codeA() { return 1; }
long codeB() { return 2; }

TEST_F(ResourceTest, PerFileSwapProceduresAndCodeResources) {
  short ref = open(outsidePath("testfile.rsrc"));
  ASSERT_GE(ref, 2);
  auto* a = reinterpret_cast<void*>(swapProcA);
  auto* b = reinterpret_cast<void*>(swapProcB);
  // Setting returns the procedure set before; an unknown file number returns null.
  EXPECT_EQ(TBX_SetSwapResourceProc(ref, a), nullptr);
  EXPECT_EQ(TBX_SetSwapResourceProc(ref, b), a);
  EXPECT_EQ(TBX_SetSwapResourceProc(9999, a), nullptr);
  EXPECT_EQ(TBX_SetSwapResourceProc(ref, nullptr), b);

  ProcPtr p = codeA;
  ProcPtr q = codeB;
  // The table is cleared before and after, so registrations from other tests neither count nor
  // remain.
  TBX_CodeResource(kCodeResourceClearAll, 0, 0, nullptr);
  EXPECT_EQ(TBX_CodeResource(kCodeResourceRegister, fourCC("CDEF"), 5, p), p);
  EXPECT_EQ(TBX_CodeResource(kCodeResourceFind, fourCC("CDEF"), 5, nullptr), p);
  EXPECT_EQ(TBX_CodeResource(kCodeResourceFind, fourCC("CDEF"), 6, nullptr), nullptr);
  // IsRegistered finds the procedure under its type, whatever ID is passed.
  EXPECT_EQ(TBX_CodeResource(kCodeResourceIsRegistered, fourCC("CDEF"), 0, p), p);
  EXPECT_EQ(TBX_CodeResource(kCodeResourceIsRegistered, fourCC("LDEF"), 0, p), nullptr);
  TBX_CodeResource(kCodeResourceUnregister, fourCC("CDEF"), 5, nullptr);
  EXPECT_EQ(TBX_CodeResource(kCodeResourceFind, fourCC("CDEF"), 5, nullptr), nullptr);
  for (short i = 0; i < 64; ++i) EXPECT_EQ(TBX_CodeResource(kCodeResourceRegister, fourCC("MDEF"), i, q), q);
  // After 64 registrations the next one is refused with null.
  EXPECT_EQ(TBX_CodeResource(kCodeResourceRegister, fourCC("MDEF"), 64, q), nullptr);
  TBX_CodeResource(kCodeResourceClearAll, 0, 0, nullptr);
}

}  // namespace
