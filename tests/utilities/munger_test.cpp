// Munger's rules on a plain resizable block: insert, delete, search, replace,
// and the bounds: a negative offset, lengths past the end, failed growth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MacMemory.h"
#include "ToolUtils.h"
#include "memory/fault_injection.h"
#include "session/subsystems.h"
#include "utilities/munger.h"

namespace {

// A MungeBlock over a std::vector whose resize refuses any size above limit by returning nullptr
// and leaving the bytes as they were. This lets a case stand for failed growth without touching
// the allocator.
class VectorBlock : public tbx::MungeBlock {
 public:
  explicit VectorBlock(const std::string& text, size_t limit = SIZE_MAX)
      : bytes_(text.begin(), text.end()), limit_(limit) {}
  size_t size() const override { return bytes_.size(); }
  uint8_t* data() override { return bytes_.data(); }
  // Returns the data pointer again after resizing, because vector::resize may move the storage.
  uint8_t* resize(size_t newSize) override {
    if (newSize > limit_) return nullptr;
    bytes_.resize(newSize);
    return bytes_.data();
  }
  std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }

 private:
  std::vector<uint8_t> bytes_;
  size_t limit_;
};

// A pointer with all bits set is the -1 that asks for room only, without copying bytes. In "insert
// room only", "abcd" at offset 1 with 2 bytes becomes "abcbcd": the tail "bcd" moves right by two,
// and the gap keeps the old "bc".
const void* kFill = reinterpret_cast<const void*>(intptr_t{-1});

// One munge call: the fields from offset to len2 are its arguments, result is the expected return,
// after is the block's expected text, and limit caps growth.
struct Case {
  const char* name;
  std::string before;
  int32_t offset;
  const char* ptr1;  // nullptr: nil
  int32_t len1;
  const void* ptr2;  // nullptr: nil; kFill: -1
  int32_t len2;
  int32_t result;
  std::string after;
  size_t limit = SIZE_MAX;
};

TEST(Munger, EditsWithinTheBlock) {
  // Result is the offset just past the written text, the found offset for a search, or -1. For
  // example, replacing "two" by "three" in "one two" finds it at 4 and returns 4 + 5 = 9. A delete
  // of 10 bytes at offset 4 of "abcdef" is cut to 2 bytes and returns 4. A delete starting past
  // the end changes nothing and returns the offset, 7.
  const Case cases[] = {
      // Insertion (len1 = 0).
      {"insert in the middle", "hello", 2, nullptr, 0, "XY", 2, 4, "heXYllo"},
      {"insert at the end", "hello", 5, nullptr, 0, "!", 1, 6, "hello!"},
      {"insert past the end zero-fills the gap", "ab", 4, nullptr, 0, "Z", 1, 5,
       std::string("ab\0\0Z", 5)},
      {"insert room only", "abcd", 1, nullptr, 0, kFill, 2, 3, "abcbcd"},
      {"insert that cannot grow", "abcd", 1, nullptr, 0, "XY", 2, -1, "abcd", 5},
      // Deletion (ptr1 nil, len2 = 0).
      {"delete some", "abcdef", 1, nullptr, 2, "", 0, 1, "adef"},
      {"delete to the end", "abcdef", 2, nullptr, -1, nullptr, 0, 2, "ab"},
      {"delete past the end is cut", "abcdef", 4, nullptr, 10, nullptr, 0, 4, "abcd"},
      {"delete starting past the end", "abc", 7, nullptr, 2, nullptr, 0, 7, "abc"},
      // Search (ptr2 nil).
      {"search finds", "abcabc", 1, "bc", 2, nullptr, 0, 1, "abcabc"},
      {"search from offset", "abcabc", 2, "bc", 2, nullptr, 0, 4, "abcabc"},
      {"search misses", "abcabc", 0, "cb", 2, nullptr, 0, -1, "abcabc"},
      {"empty pattern is never found", "abc", 0, "x", 0, nullptr, 0, -1, "abc"},
      {"search past the end", "abc", 9, "a", 1, nullptr, 0, -1, "abc"},
      // Replacement.
      {"replace found, longer", "one two", 0, "two", 3, "three", 5, 9, "one three"},
      {"replace found, shorter", "one three two", 0, "three", 5, "3", 1, 5, "one 3 two"},
      {"replace missing", "one", 0, "two", 3, "2", 1, -1, "one"},
      {"replace at offset", "abcdef", 1, nullptr, 2, "XYZ", 3, 4, "aXYZdef"},
      {"replace cut at the end", "abcdef", 4, nullptr, 9, "Q", 1, 5, "abcdQ"},
      {"replace to the end", "abcdef", 3, nullptr, -1, "Q", 1, 4, "abcQ"},
      {"replace that cannot grow", "ab", 0, "a", 1, "XYZ", 3, -1, "ab", 3},
      {"replace past the end", "ab", 5, nullptr, 1, "Q", 1, -1, "ab"},
      // Refused offsets.
      {"negative offset insert", "abc", -1, nullptr, 0, "X", 1, -1, "abc"},
      {"negative offset delete", "abc", -2, nullptr, 1, nullptr, 0, -1, "abc"},
      {"negative offset search", "abc", -1, "a", 1, nullptr, 0, -1, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VectorBlock block(c.before, c.limit);
    int32_t len1 = c.len1;
    EXPECT_EQ(tbx::munge(block, c.offset, c.ptr1, len1, c.ptr2, c.len2), c.result);
    EXPECT_EQ(block.text(), c.after);
  }
}

}  // namespace

// The exported call on real handles, with every allocation failing in turn.
namespace {

// Clears any armed allocation failure before startup and again after shutdown, so an injected
// failure cannot reach the next test.
class MungerHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tbx::clearAllocationFailure();
    tbx::memoryStartUp();
  }
  void TearDown() override {
    tbx::memoryShutDown();
    tbx::clearAllocationFailure();
  }
  // Copies the text into a fresh handle and returns null if NewHandle fails. The copy is skipped
  // for empty text.
  static Handle handleOf(const std::string& text) {
    Handle h = NewHandle(static_cast<Size>(text.size()));
    if (h != nullptr && !text.empty()) memcpy(*h, text.data(), text.size());
    return h;
  }
  // Reads exactly GetHandleSize bytes, so embedded zero bytes are kept.
  static std::string textOf(Handle h) { return std::string(*h, static_cast<size_t>(GetHandleSize(h))); }
};

// Runs several calls on one handle in turn. Replacing "three" by "3" in "one three" finds it at 4
// and returns 4 + 1 = 5. A length of -1 deletes from offset 3 to the end, leaving "one". A nil
// handle returns -1.
TEST_F(MungerHandleTest, GrowsAndShrinksTheHandleOrLeavesIt) {
  Handle h = handleOf("one two");
  EXPECT_EQ(Munger(h, 0, "two", 3, "three", 5), 9);
  EXPECT_EQ(textOf(h), "one three");
  EXPECT_EQ(Munger(h, 0, "three", 5, "3", 1), 5);
  EXPECT_EQ(textOf(h), "one 3");
  EXPECT_EQ(Munger(h, 3, nullptr, -1, nullptr, 0), 3);
  EXPECT_EQ(textOf(h), "one");
  EXPECT_EQ(Munger(h, 0, nullptr, 3, nullptr, 0), 0);
  EXPECT_EQ(GetHandleSize(h), 0);
  EXPECT_EQ(Munger(h, 0, nullptr, 0, "x", 1), 1);  // insertion into an empty handle
  EXPECT_EQ(textOf(h), "x");
  EXPECT_EQ(Munger(nullptr, 0, nullptr, 0, "x", 1), -1);
  DisposeHandle(h);
}

TEST_F(MungerHandleTest, FailedGrowthReturnsMinusOneAndKeepsTheBytes) {
  // Arms a failure at the nth allocation for n = 1, 2, and so on. The loop ends at the first n
  // whose call finishes without the failure firing, so each allocation the call makes has been
  // failed once.
  for (uint32_t n = 1;; ++n) {
    SCOPED_TRACE(n);
    Handle h = handleOf("abc");
    ASSERT_NE(h, nullptr);
    tbx::injectAllocationFailure(n);
    int32_t result = Munger(h, 1, nullptr, 0, "XYZ", 3);
    bool fired = tbx::allocationFailureFired();
    // Cleared before the checks so that the next handleOf allocates normally.
    tbx::clearAllocationFailure();
    if (fired) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(textOf(h), "abc");
    } else {
      EXPECT_EQ(result, 4);
      EXPECT_EQ(textOf(h), "aXYZbc");
    }
    DisposeHandle(h);
    // Comes after DisposeHandle so that the last handle is freed as well.
    if (!fired) break;
  }
}

}  // namespace
