// Damaged resource files: truncated and bit-flipped copies of the fixtures
// are opened and every resource they still list is loaded. Each must end in
// a published error or in data that was checked, never a crash or an access
// outside a block (run under ASan and UBSan).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "TBXLib.h"
#include "resource_fixture.h"

namespace {

using namespace restest;

class DamagedFiles : public ResourceFileTest {
 protected:
  std::string path() const { return local("damaged.rsrc"); }

  // Opens the bytes as a resource file and touches everything it lists.
  void exercise(const Bytes& bytes) {
    writeBytes(path(), bytes);
    short ref = open(path());
    OSErr err = ResError();
    if (ref < 0) {
      EXPECT_TRUE(err == mapReadErr || err == ioErr || err == memFullErr) << err;
      return;
    }
    ++opened_;
    for (short t = 1; t <= Count1Types(); ++t) {
      ResType type = 0;
      Get1IndType(&type, t);
      for (short i = 1; i <= Count1Resources(type); ++i) {
        Handle h = Get1IndResource(type, i);
        if (h == nullptr) continue;
        short id;
        ResType gotType;
        Str255 name;
        GetResInfo(h, &id, &gotType, name);
        if (name[0] != 0) GetNamedResource(type, name);
        SizeRsrc(h);
        GetResource(type, id);
        LoadResourc(h);
      }
    }
    CloseResFile(ref);
  }

  int opened_ = 0;
};

const char* const kSmallFixtures[] = {"testfile.rsrc", "unicode.textClipping.rsrc", "empty.rsrc"};
const char* const kOurFixtures[] = {"typed.rsrc", "loading.rsrc"};

std::vector<Bytes> sources() {
  std::vector<Bytes> all;
  for (const char* name : kSmallFixtures) all.push_back(readBytes(outsidePath(name)));
  for (const char* name : kOurFixtures) all.push_back(readBytes(ourPath(name)));
  return all;
}

TEST_F(DamagedFiles, TruncatedFilesAreRefusedOrReadSafely) {
  for (const Bytes& source : sources()) {
    size_t step = source.size() / 150 + 1;
    for (size_t length = 0; length < source.size(); length += step) {
      SCOPED_TRACE(length);
      exercise(Bytes(source.begin(), source.begin() + length));
    }
  }
}

TEST_F(DamagedFiles, BitFlippedFilesAreRefusedOrReadSafely) {
  std::mt19937 random(20260115);
  for (const Bytes& source : sources()) {
    uint32_t mapOffset = TBX_GetByteSwapLONG(source.data() + 4);
    for (int round = 0; round < 150; ++round) {
      Bytes damaged = source;
      int flips = 1 + static_cast<int>(random() % 4);
      for (int f = 0; f < flips; ++f) {
        // Mostly in the map and the header, where offsets and counts live.
        size_t at;
        switch (random() % 4) {
          case 0: at = random() % 16; break;
          case 1: at = random() % damaged.size(); break;
          default: at = mapOffset + random() % (damaged.size() - mapOffset); break;
        }
        damaged[at] ^= static_cast<unsigned char>(1u << (random() % 8));
      }
      SCOPED_TRACE(round);
      exercise(damaged);
    }
  }
  EXPECT_GT(opened_, 0) << "some damage leaves a usable file";
}

// The real file of most resources, damaged in its map only (each round
// opens and loads up to its 1595 resources, so fewer rounds).
TEST_F(DamagedFiles, LargeMapWithDamage) {
  Bytes source = readBytes(outsidePath("Install.rsrc"));
  uint32_t mapOffset = TBX_GetByteSwapLONG(source.data() + 4);
  std::mt19937 random(7);
  for (int round = 0; round < 12; ++round) {
    Bytes damaged = source;
    for (int f = 0; f < 8; ++f) {
      size_t at = mapOffset + random() % (damaged.size() - mapOffset);
      damaged[at] = static_cast<unsigned char>(random());
    }
    SCOPED_TRACE(round);
    exercise(damaged);
  }
}

}  // namespace
