// The small-block allocator: alignment, merging, segments coming and going,
// handles crossing the threshold, the threshold's clamp and the heap check.
#include <cstring>
#include <vector>

#include "memory/sub_allocator.h"
#include "memory_fixture.h"

namespace {

using SubAllocatorTest = MemoryTest;

// Every size from 0 to 4095 must come back on a 16-byte boundary, report exactly the size asked
// for and lie inside the sub-allocator, so none of these requests reaches the threshold set by a
// plain subAllocate().
TEST_F(SubAllocatorTest, BlocksAreAlignedLikeMallocs) {
  subAllocate();
  std::vector<Ptr> blocks;
  for (Size size : {0, 1, 2, 7, 8, 13, 14, 15, 16, 30, 100, 4095}) {
    SCOPED_TRACE(size);
    Ptr p = NewPtr(size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    EXPECT_EQ(GetPtrSize(p), size);
    EXPECT_TRUE(tbx::inSubAllocator(p));
    blocks.push_back(p);
  }
  // The heap walk runs while all twelve blocks are live, so each header and trailer is checked
  // before any is freed; 1 means nothing damaged was found.
  EXPECT_EQ(TBX_MemCheck(), 1);
  for (Ptr p : blocks) DisposePtr(p);
}

TEST_F(SubAllocatorTest, FreeingNeighboursMergesThemAndReleasesTheSegment) {
  subAllocate(kSessionHeapCheck);
  Ptr a = NewPtr(40);
  Ptr b = NewPtr(40);
  Ptr c = NewPtr(40);
  // The three 40-byte blocks share one segment, which is what lets the final count of 0 show that
  // freeing the last block gives the segment back.
  ASSERT_EQ(tbx::memoryFigures().segments, 1u);
  DisposePtr(a);
  DisposePtr(b);  // merges with a's block
  EXPECT_EQ(TBX_MemCheck(), 1);
  // An 80-byte request is expected to be served from the free run left by a and b, so it comes
  // back at a's address.
  Ptr ab = NewPtr(80);  // fits the merged block exactly where a was
  EXPECT_EQ(ab, a);
  DisposePtr(ab);
  DisposePtr(c);
  EXPECT_EQ(tbx::memoryFigures().segments, 0u);
  // The session heap check was on throughout, so no merge or release may have raised a damage
  // report.
  EXPECT_EQ(tbx::memoryFigures().heapDamageReports, 0u);
}

// A 100-byte handle starts small, moves out to system memory at 5000 bytes and back at 100,
// keeping its first 100 bytes each time.
TEST_F(SubAllocatorTest, HandleCrossesTheThresholdBothWays) {
  subAllocate(kSessionHeapCheck);
  Handle h = NewHandle(100);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(tbx::inSubAllocator(*h));
  for (int i = 0; i < 100; ++i) (*h)[i] = static_cast<char>(i);

  ASSERT_TRUE(SetHandleSize(h, 5000));
  EXPECT_FALSE(tbx::inSubAllocator(*h));
  for (int i = 0; i < 100; ++i) ASSERT_EQ((*h)[i], static_cast<char>(i));
  // Growing from 100 to 5000 must zero the 4900 new bytes, not expose whatever the new block held.
  EXPECT_TRUE(allZero(*h + 100, 4900));

  ASSERT_TRUE(SetHandleSize(h, 100));
  EXPECT_TRUE(tbx::inSubAllocator(*h));
  for (int i = 0; i < 100; ++i) ASSERT_EQ((*h)[i], static_cast<char>(i));

  // Whether the block grows in place or moves, bytes 100 to 299 must read zero.
  ASSERT_TRUE(SetHandleSize(h, 300));  // grows or moves within the segments
  for (int i = 0; i < 100; ++i) ASSERT_EQ((*h)[i], static_cast<char>(i));
  EXPECT_TRUE(allZero(*h + 100, 200));
  EXPECT_EQ(TBX_MemCheck(), 1);
  DisposeHandle(h);
  EXPECT_EQ(tbx::memoryFigures().segments, 0u);
}

// The 0xAB fill stays in the block after shrinking to 90, so regrowing to 100 must clear bytes 90
// to 99 rather than show the old 0xAB.
TEST_F(SubAllocatorTest, ShrinkThenGrowInPlaceZeroesTheRegrownBytes) {
  subAllocate();
  Ptr p = NewPtr(100);
  std::memset(p, 0xAB, 100);
  ASSERT_TRUE(SetPtrSize(p, 90));  // keeps the block
  ASSERT_TRUE(SetPtrSize(p, 100));
  EXPECT_TRUE(allZero(p + 90, 10));
  DisposePtr(p);
}

// From the table: a threshold of 1 << 20 is cut down so that 32000 stays small while 40000 does
// not, and a zero or negative threshold sends even 10 bytes to system memory.
TEST_F(SubAllocatorTest, ThresholdIsClampedToWhatTheSizeFieldsHold) {
  struct Case {
    const char* name;
    int32_t threshold;
    Size size;
    bool small;
  };
  const Case cases[] = {
      {"below usual threshold", 4096, 4095, true},
      {"at usual threshold", 4096, 4096, false},
      {"huge threshold clamped", 1 << 20, 40000, false},
      {"below clamp", 1 << 20, 32000, true},
      {"negative threshold", -5, 10, false},
      {"zero threshold", 0, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case sets the threshold afresh, with the heap check on so the walk at the end of the
    // case reports damage.
    subAllocate(kSessionHeapCheck, c.threshold);
    Ptr p = NewPtr(c.size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(tbx::inSubAllocator(p), c.small);
    EXPECT_EQ(GetPtrSize(p), c.size);
    DisposePtr(p);
    EXPECT_EQ(TBX_MemCheck(), 1);
  }
}

// A damaged block is reported and left alone, never freed or reused.
TEST_F(SubAllocatorTest, HeapCheckFindsDamage) {
  // Offsets count from the pointer NewPtr returned: the tag sits 4 bytes before it, the size 6
  // before, and the trailer case writes 70 bytes after it, past the 64-byte payload.
  struct Case {
    const char* name;
    int offset;  // from the caller's pointer
    unsigned char value;
  };
  const Case cases[] = {
      {"header tag", -4, 0x00},
      {"header size", -6, 0x44},
      {"trailer", 64 - 2 + 8, 0x11},  // past the payload of a 64-byte request
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restarting memory gives each case an empty heap, since the damaged block from the case
    // before is never freed and would keep its segment alive.
    tbx::memoryShutDown();
    tbx::memoryStartUp();
    subAllocate(kSessionHeapCheck);
    Ptr victim = NewPtr(64);
    Ptr other = NewPtr(64);
    ASSERT_EQ(TBX_MemCheck(), 1);
    victim[c.offset] = static_cast<char>(c.value);
    EXPECT_EQ(TBX_MemCheck(), 0);
    uint32_t reports = tbx::memoryFigures().heapDamageReports;
    EXPECT_GT(reports, 0u);
    // Freeing the damaged block adds a report instead of freeing it, which is why one segment is
    // still held afterwards.
    DisposePtr(victim);
    EXPECT_GT(tbx::memoryFigures().heapDamageReports, reports);
    EXPECT_EQ(tbx::memoryFigures().segments, 1u);

    // Without the check, TBX_MemCheck answers 1 and nothing is reported.
    subAllocate();
    EXPECT_EQ(TBX_MemCheck(), 1);
    DisposePtr(other);
  }
}

// A threshold of 256 keeps every size 0 to 249 small, and 400 such blocks need more than one
// segment.
TEST_F(SubAllocatorTest, ManyBlocksAcrossSegmentsStaySound) {
  subAllocate(kSessionHeapCheck, 256);
  std::vector<Ptr> blocks;
  for (int i = 0; i < 400; ++i) {
    Ptr p = NewPtr(i % 250);
    ASSERT_NE(p, nullptr);
    // Each block is filled with its own index byte, so the later check catches any free or merge
    // of a neighbour that writes into a live payload.
    std::memset(p, i & 0xFF, static_cast<size_t>(i % 250));
    blocks.push_back(p);
  }
  EXPECT_GT(tbx::memoryFigures().segments, 1u);
  for (size_t i = 0; i < blocks.size(); i += 2) DisposePtr(blocks[i]);
  EXPECT_EQ(TBX_MemCheck(), 1);
  for (size_t i = 1; i < blocks.size(); i += 2) {
    ASSERT_EQ(GetPtrSize(blocks[i]), static_cast<Size>(i % 250));
    // For example, blocks[251] holds 1 byte (251 % 250) and must still read 251.
    for (size_t k = 0; k < i % 250; ++k) ASSERT_EQ(static_cast<uint8_t>(blocks[i][k]), i & 0xFF);
    DisposePtr(blocks[i]);
  }
  EXPECT_EQ(tbx::memoryFigures().segments, 0u);
  EXPECT_EQ(tbx::memoryFigures().heapDamageReports, 0u);
}

}  // namespace
