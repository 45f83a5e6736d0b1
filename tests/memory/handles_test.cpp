// Handles: master pointers that reach zero-filled data, sizes, state bits,
// resizing that keeps data, and the copying calls.
#include <cstring>
#include <string>
#include <vector>

#include "memory/handles.h"
#include "memory_fixture.h"

namespace {

using HandleTest = MemoryTest;

TEST_F(HandleTest, NewHandleGivesZeroFilledDataThroughTheMasterPointer) {
  struct Case {
    const char* name;
    Size size;
    bool succeeds;
  };
  const Case cases[] = {
      {"one byte", 1, true},       {"small", 100, true}, {"page", 4096, true},
      {"large", 300000, true},     {"negative", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Handle h = NewHandle(c.size);
    if (!c.succeeds) {
      EXPECT_EQ(h, nullptr);
      EXPECT_EQ(MemError(), memFullErr);
      continue;
    }
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(GetHandleSize(h), c.size);
    EXPECT_TRUE(allZero(*h, c.size));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(*h) % 16, 0u);
    std::memset(*h, 0x5A, c.size);  // the whole block is writable
    EXPECT_EQ(HGetState(h), 0);  // not locked until the application locks it
    DisposeHandle(h);
    EXPECT_EQ(MemError(), noErr);
  }
}

TEST_F(HandleTest, EmptyAndSizeZeroHandles) {
  Handle zero = NewHandle(0);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(*zero, sizeZeroMarker());
  EXPECT_EQ(GetHandleSize(zero), 0);
  EXPECT_EQ(HGetState(zero), 0);

  Handle empty = NewEmptyHandle();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(*empty, nullptr);
  EXPECT_EQ(HGetState(empty), 0);

  // A handle of size 0 is resized; an empty one has no block to resize
  // and takes data only from ReallocateHandle.
  ASSERT_TRUE(SetHandleSize(zero, 10));
  EXPECT_FALSE(SetHandleSize(empty, 10));
  EXPECT_EQ(MemError(), nilHandleErr);
  EXPECT_EQ(*empty, nullptr);
  ASSERT_TRUE(ReallocateHandle(empty, 10));
  for (Handle h : {zero, empty}) {
    EXPECT_TRUE(allZero(*h, 10));
    EXPECT_EQ(HGetState(h), 0);
    DisposeHandle(h);
  }
}

TEST_F(HandleTest, SetHandleSizeKeepsDataAndZeroFillsGrowth) {
  Handle h = NewHandle(8);
  ASSERT_NE(h, nullptr);
  std::memcpy(*h, "ABCDEFGH", 8);
  struct Step {
    const char* name;
    Size size;
    Boolean result;
    OSErr err;
    const char* prefix;  // expected leading bytes
  };
  const Step steps[] = {
      {"same size", 8, true, noErr, "ABCDEFGH"},
      {"grow", 100000, true, noErr, "ABCDEFGH"},
      {"shrink", 4, true, noErr, "ABCD"},
      {"grow again", 12, true, noErr, "ABCD"},
      {"negative", -5, false, memFullErr, "ABCD"},
      {"to zero", 0, true, noErr, ""},
      {"from zero", 3, true, noErr, ""},
  };
  Size current = 8;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(SetHandleSize(h, s.size), s.result);
    EXPECT_EQ(MemError(), s.err);
    if (s.result) current = s.size;
    ASSERT_EQ(GetHandleSize(h), current);
    size_t known = std::strlen(s.prefix);
    if (current > 0) {
      EXPECT_EQ(std::memcmp(*h, s.prefix, known), 0);
      EXPECT_TRUE(allZero(*h + known, current - known));
    }
  }
  EXPECT_FALSE(SetHandleSize(nullptr, 4));
  EXPECT_EQ(MemError(), nilHandleErr);
  DisposeHandle(h);
}

// Blocks are reused (kept by size class, or larger than the data after a
// shrink); whatever they held before never shows through.
TEST_F(HandleTest, OldBytesNeverReappear) {
  struct Case {
    const char* name;
    Size first;   // filled with 0xFF, then disposed of or shrunk
    bool dispose;
    Size second;  // the new handle's size, or the shrunk size
    Size third;   // grown to this
  };
  const Case cases[] = {
      {"reused block, same size", 100, true, 100, 112},
      {"reused block, smaller size", 100, true, 90, 112},
      {"shrunk a little", 1000, false, 600, 1000},
      {"shrunk a lot", 1000, false, 10, 1000},
      {"shrunk to nothing", 1000, false, 0, 1000},
      {"large, shrunk a little", 200000, false, 150000, 400000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Handle h = NewHandle(c.first);
    ASSERT_NE(h, nullptr);
    std::memset(*h, 0xFF, c.first);
    if (c.dispose) {
      DisposeHandle(h);
      h = NewHandle(c.second);
      ASSERT_NE(h, nullptr);
      EXPECT_TRUE(allZero(*h, c.second));
    } else {
      ASSERT_TRUE(SetHandleSize(h, c.second));
    }
    ASSERT_TRUE(SetHandleSize(h, c.third));
    size_t kept = c.dispose ? 0 : c.second;
    for (size_t i = 0; i < kept; ++i) ASSERT_EQ(static_cast<uint8_t>((*h)[i]), 0xFF);
    EXPECT_TRUE(allZero(*h + kept, c.third - kept));
    DisposeHandle(h);
  }
}

TEST_F(HandleTest, StateBitsReadAsPublished) {
  Handle h = NewHandle(16);
  ASSERT_NE(h, nullptr);
  struct Case {
    const char* name;
    void (*change)(Handle);
    uint8_t state;
  };
  const Case cases[] = {
      {"lock", HLock, 0x80},
      {"purgeable", HPurge, 0xC0},
      {"resource", HSetRBit, 0xE0},
      {"unlock", HUnlock, 0x60},
      {"not purgeable", HNoPurge, 0x20},
      {"not resource", HClrRBit, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(h);
    EXPECT_EQ(static_cast<uint8_t>(HGetState(h)), c.state);
  }
  // Every state put back reads back the same.
  for (int state : {0x60, 0xE0, 0x80, 0x40, 0}) {
    HSetState(h, static_cast<SInt8>(state));
    EXPECT_EQ(static_cast<uint8_t>(HGetState(h)), state);
  }

  // Calls on nil do nothing and read as 0.
  HLock(nullptr);
  HPurge(nullptr);
  EXPECT_EQ(HGetState(nullptr), 0);
  DisposeHandle(h);
}

TEST_F(HandleTest, ForeignAndStaleHandlesAreRefused) {
  Handle h = NewHandle(32);
  ASSERT_NE(h, nullptr);
  DisposeHandle(h);
  Ptr local = nullptr;
  Handle foreign = &local;
  for (Handle bad : {h, foreign}) {
    EXPECT_EQ(GetHandleSize(bad), 0);
    EXPECT_EQ(MemError(), memWZErr);
    EXPECT_FALSE(SetHandleSize(bad, 10));
    DisposeHandle(bad);
    EXPECT_EQ(MemError(), memWZErr);
    EXPECT_FALSE(tbx::isLiveHandle(bad));
  }
  DisposeHandle(nullptr);
  EXPECT_EQ(MemError(), noErr);
  EXPECT_EQ(GetHandleSize(nullptr), 0);
  EXPECT_EQ(MemError(), nilHandleErr);
}

// A pointer taken after HLock stays good: a locked handle's data grows or
// shrinks where it is, or the call fails and leaves it as it was.
TEST_F(HandleTest, LockedHandleDataNeverMoves) {
  for (bool small : {false, true}) {
    SCOPED_TRACE(small ? "small blocks" : "system blocks");
    if (small) subAllocate();
    Handle h = NewHandle(64);
    Handle neighbour = NewHandle(64);  // no free room right after h
    ASSERT_NE(h, nullptr);
    std::memset(*h, 'k', 64);
    HLock(h);
    const Ptr data = *h;
    const struct {
      Size size;
      bool fits;  // false: may fail, but never moves
    } steps[] = {{32, true}, {64, true}, {200000, false}, {5000, false}, {48, true}};
    for (const auto& step : steps) {
      SCOPED_TRACE(step.size);
      Size before = GetHandleSize(h);
      bool done = SetHandleSize(h, step.size);
      EXPECT_EQ(*h, data);
      if (step.fits) {
        EXPECT_TRUE(done);
      }
      EXPECT_EQ(MemError(), done ? OSErr{noErr} : OSErr{memFullErr});
      EXPECT_EQ(GetHandleSize(h), done ? step.size : before);
    }
    EXPECT_EQ(std::string(data, 32), std::string(32, 'k'));
    EXPECT_TRUE(allZero(data + 32, 16));  // bytes regained after a shrink are zero
    EXPECT_TRUE(SetHandleSize(h, 0));
    EXPECT_TRUE(SetHandleSize(h, 16));
    EXPECT_EQ(*h, data);
    EXPECT_TRUE(allZero(data, 16));

    HUnlock(h);
    EXPECT_TRUE(SetHandleSize(h, 200000));  // free to move again
    DisposeHandle(h);
    DisposeHandle(neighbour);
  }
}

TEST_F(HandleTest, EmptyHandleKeepsTheRecordAndItsBits) {
  Handle h = NewHandle(64);
  ASSERT_NE(h, nullptr);
  HPurge(h);
  HSetRBit(h);
  EmptyHandle(h);
  EXPECT_EQ(MemError(), noErr);
  EXPECT_EQ(*h, nullptr);
  EXPECT_EQ(GetHandleSize(h), 0);
  EXPECT_EQ(static_cast<uint8_t>(HGetState(h)), 0x60);
  ASSERT_TRUE(ReallocateHandle(h, 20));
  EXPECT_TRUE(allZero(*h, 20));
  HClrRBit(h);
  DisposeHandle(h);
}

TEST_F(HandleTest, RecoverHandleFindsTheHandleOfItsData) {
  std::vector<Handle> handles;
  for (int i = 0; i < 200; ++i) handles.push_back(NewHandle(8 + i));
  for (Handle h : {handles[0], handles[77], handles[199]}) EXPECT_EQ(RecoverHandle(*h), h);
  char elsewhere[4];
  EXPECT_EQ(RecoverHandle(elsewhere), nullptr);
  EXPECT_EQ(RecoverHandle(nullptr), nullptr);
  for (Handle h : handles) DisposeHandle(h);
}

TEST_F(HandleTest, CopyingCalls) {
  Handle a = nullptr;
  ASSERT_EQ(PtrToHand("hello", &a, 5), noErr);
  ASSERT_EQ(GetHandleSize(a), 5);
  EXPECT_EQ(std::memcmp(*a, "hello", 5), 0);

  Handle b = a;
  ASSERT_EQ(HandToHand(&b), noErr);
  ASSERT_NE(b, a);
  EXPECT_EQ(std::memcmp(*b, "hello", 5), 0);

  ASSERT_EQ(HandAndHand(a, b), noErr);
  ASSERT_EQ(GetHandleSize(b), 10);
  EXPECT_EQ(std::memcmp(*b, "hellohello", 10), 0);

  ASSERT_EQ(PtrAndHand("!", b, 1), noErr);
  EXPECT_EQ(std::memcmp(*b, "hellohello!", 11), 0);

  ASSERT_EQ(PtrToXHand("xy", a, 2), noErr);
  ASSERT_EQ(GetHandleSize(a), 2);
  EXPECT_EQ(std::memcmp(*a, "xy", 2), 0);

  Handle none = nullptr;
  EXPECT_EQ(HandToHand(&none), nilHandleErr);
  EXPECT_EQ(PtrToXHand("z", nullptr, 1), nilHandleErr);
  EXPECT_EQ(HandAndHand(nullptr, b), noErr);
  EXPECT_EQ(PtrAndHand(nullptr, b, 3), noErr);
  EXPECT_EQ(GetHandleSize(b), 11);
  DisposeHandle(a);
  DisposeHandle(b);
}

// A source inside the target's own data survives the target moving.
TEST_F(HandleTest, CopyingFromAHandleIntoItself) {
  Handle h = nullptr;
  ASSERT_EQ(PtrToHand("abcdef", &h, 6), noErr);
  ASSERT_EQ(HandAndHand(h, h), noErr);
  ASSERT_EQ(GetHandleSize(h), 12);
  EXPECT_EQ(std::memcmp(*h, "abcdefabcdef", 12), 0);

  // Growing to a size that moves the block, with the source in the old data.
  ASSERT_EQ(PtrAndHand(*h + 3, h, 6), noErr);
  ASSERT_EQ(GetHandleSize(h), 18);
  EXPECT_EQ(std::memcmp(*h, "abcdefabcdefdefabc", 18), 0);

  ASSERT_EQ(PtrToXHand(*h + 6, h, 3), noErr);
  ASSERT_EQ(GetHandleSize(h), 3);
  EXPECT_EQ(std::memcmp(*h, "abc", 3), 0);
  DisposeHandle(h);
}

TEST_F(HandleTest, TemporaryHandlesReportThroughTheirArgument) {
  OSErr err = 1;
  Handle h = TempNewHandle(40, &err);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(err, noErr);
  err = 1;
  TempDisposeHandle(h, &err);
  EXPECT_EQ(err, noErr);
  EXPECT_EQ(TempNewHandle(-1, &err), nullptr);
  EXPECT_EQ(err, memFullErr);
}

TEST_F(HandleTest, ResourceTagLivesInTheState) {
  Handle h = NewHandle(4);
  tbx::setHandleTag(h, 0x2A);
  EXPECT_EQ(tbx::handleTag(h), 0x2A);
  EXPECT_EQ(HGetState(h), 0);
  tbx::setHandleTag(h, 0);
  EXPECT_EQ(tbx::handleTag(h), 0);
  DisposeHandle(h);
}

}  // namespace
