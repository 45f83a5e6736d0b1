// Pointers (system blocks and small blocks), resizing in place only, and
// BlockMove.
#include <cstring>
#include <string>

#include "memory_fixture.h"

namespace {

using PointerTest = MemoryTest;

TEST_F(PointerTest, NewPtrIsZeroedAlignedAndSized) {
  struct Case {
    const char* name;
    bool small;
    Size size;
  };
  // "past threshold" asks for 5000 bytes, above the 4096-byte threshold that subAllocate sets by
  // default.
  const Case cases[] = {
      {"system, empty", false, 0},   {"system, small", false, 10},  {"system, large", false, 100000},
      {"small block, empty", true, 0}, {"small block", true, 10}, {"past threshold", true, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Settings are set or cleared for every case, since an override from the previous case would
    // otherwise still apply.
    if (c.small) subAllocate();
    else tbx::clearMemorySettingsOverride();
    Ptr p = NewPtr(c.size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    EXPECT_EQ(GetPtrSize(p), c.size);
    EXPECT_TRUE(allZero(p, c.size));
    // Writing the full size shows the whole block is usable; for size 0 nothing is written.
    std::memset(p, 0xEE, c.size);
    DisposePtr(p);
    EXPECT_EQ(MemError(), noErr);
  }
  EXPECT_EQ(NewPtr(-1), nullptr);
  EXPECT_EQ(MemError(), memFullErr);
  // A nil pointer is accepted silently rather than refused with memWZErr.
  DisposePtr(nullptr);
  EXPECT_EQ(MemError(), noErr);
}

TEST_F(PointerTest, SetPtrSizeNeverMovesTheBlock) {
  for (bool small : {false, true}) {
    SCOPED_TRACE(small ? "small blocks" : "system blocks");
    if (small) subAllocate();
    Ptr p = NewPtr(64);
    Ptr neighbour = NewPtr(64);  // keeps a small block from growing into free space
    ASSERT_NE(p, nullptr);
    std::memset(p, 'q', 64);
    EXPECT_TRUE(SetPtrSize(p, 32));
    EXPECT_EQ(GetPtrSize(p), 32);
    EXPECT_TRUE(SetPtrSize(p, 40));  // regrowing within the block
    EXPECT_EQ(std::string(p, 32), std::string(32, 'q'));
    // Bytes 32 to 39 held 'q' before the shrink to 32; regrown to 40, they must read as zero.
    EXPECT_TRUE(allZero(p + 32, 8));

    // A million bytes cannot fit in place; the call fails rather than move p, and the size and
    // contents stay as they were.
    EXPECT_FALSE(SetPtrSize(p, 1000000));
    EXPECT_EQ(MemError(), memFullErr);
    EXPECT_EQ(GetPtrSize(p), 40);
    EXPECT_EQ(std::string(p, 32), std::string(32, 'q'));
    EXPECT_FALSE(SetPtrSize(p, -1));
    EXPECT_EQ(MemError(), memFullErr);
    DisposePtr(p);
    DisposePtr(neighbour);
  }
}

TEST_F(PointerTest, UnknownPointersAreRefused) {
  char notOurs[64] = {};
  // An address inside a stack array was never handed out, so each call below refuses it.
  EXPECT_EQ(GetPtrSize(notOurs + 32), 0);
  EXPECT_EQ(MemError(), memWZErr);
  DisposePtr(notOurs + 32);
  EXPECT_EQ(MemError(), memWZErr);
  EXPECT_FALSE(SetPtrSize(notOurs + 32, 4));
}

TEST_F(PointerTest, FreedAndForeignPointersGiveMemWZErr) {
  struct Case {
    const char* name;
    bool small;
    // make returns the bad pointer and puts any handle it creates in keep, so that handle can be
    // checked and disposed of afterwards.
    Ptr (*make)(Handle& keep);  // the bad pointer
  };
  // Handle data is a block the manager gave out, yet the pointer calls still refuse it, in both
  // system and small blocks.
  const Case cases[] = {
      {"freed system pointer", false, [](Handle&) { Ptr p = NewPtr(100); DisposePtr(p); return p; }},
      {"freed small block", true, [](Handle&) { Ptr p = NewPtr(100); DisposePtr(p); return p; }},
      {"handle data", false, [](Handle& keep) { keep = NewHandle(100); return *keep; }},
      {"small handle data", true, [](Handle& keep) { keep = NewHandle(100); return *keep; }},
      {"inside a system pointer", false, [](Handle&) { return NewPtr(100) + 48; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.small) subAllocate();
    else tbx::clearMemorySettingsOverride();
    Handle keep = nullptr;
    Ptr bad = c.make(keep);
    EXPECT_EQ(GetPtrSize(bad), 0);
    EXPECT_EQ(MemError(), memWZErr);
    EXPECT_FALSE(SetPtrSize(bad, 8));
    EXPECT_EQ(MemError(), memWZErr);
    DisposePtr(bad);
    EXPECT_EQ(MemError(), memWZErr);
    if (keep != nullptr) {
      EXPECT_EQ(GetHandleSize(keep), 100);  // the handle is untouched
      DisposeHandle(keep);
    }
  }
}

TEST_F(PointerTest, EveryLivePointerStaysKnownThroughDisposals) {
  // Enough pointers to grow the set several times; disposed of in a
  // scattered order so that removals shift neighbouring entries.
  constexpr int kCount = 600;
  Ptr pointers[kCount];
  for (int i = 0; i < kCount; ++i) pointers[i] = NewPtr(16 + i % 7);
  for (int step = 0; step < kCount; step += 2) {
    // With step even, i = 74k mod 600 for k = 0..299, which visits each even index exactly once:
    // 0, 74, 148 and so on.
    int i = (step * 37) % kCount;
    DisposePtr(pointers[i]);
    ASSERT_EQ(MemError(), noErr) << i;
    pointers[i] = nullptr;
  }
  for (int i = 0; i < kCount; ++i) {
    if (pointers[i] == nullptr) continue;
    // Only odd indices remain; each still reports its original size, for example i = 9 gives 16 +
    // 2 = 18.
    ASSERT_EQ(GetPtrSize(pointers[i]), 16 + i % 7) << i;
    DisposePtr(pointers[i]);
    ASSERT_EQ(MemError(), noErr) << i;
  }
}

TEST(BlockMove, CopiesOverlappingRangesAndRefusesNothingAddresses) {
  struct Case {
    const char* name;
    int from;
    int to;
    Size count;
    const char* expected;
  };
  // Each case moves within "abcdefghij"; for forward overlap, "abcdef" lands at index 2, giving
  // "ab" + "abcdef" + "ij", as if copied through a temporary buffer.
  const Case cases[] = {
      {"forward overlap", 0, 2, 6, "ababcdefij"},
      {"backward overlap", 2, 0, 6, "cdefghghij"},
      {"disjoint", 0, 6, 3, "abcdefabcj"},
      {"count zero", 0, 2, 0, "abcdefghij"},
      {"negative count", 0, 2, -4, "abcdefghij"},
      {"same place", 3, 3, 4, "abcdefghij"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char buffer[11] = "abcdefghij";
    BlockMove(buffer + c.from, buffer + c.to, c.count);
    EXPECT_STREQ(buffer, c.expected);
  }
  // Nil and the address 0xFFFF, the same value sizeZeroMarker gives, are each ignored as source or
  // destination, so buffer keeps "abc".
  char buffer[4] = "abc";
  BlockMove(buffer, nullptr, 3);
  BlockMove(nullptr, buffer, 3);
  BlockMoveData(reinterpret_cast<void*>(0xFFFF), buffer, 3);
  BlockMove(buffer, reinterpret_cast<void*>(0xFFFF), 3);
  EXPECT_STREQ(buffer, "abc");
}

}  // namespace
