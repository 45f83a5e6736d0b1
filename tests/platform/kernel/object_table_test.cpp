// The handle table: values are never 0 or -1, stale and wrong-kind handles
// are refused, and slots are reused under a new generation.
#include "kernel/object_table.h"

#include <gtest/gtest.h>

#include "winbase.h"

namespace {

// An object that records that close ran and returns a chosen result, so both outcomes of
// CloseHandle can be checked.
struct Probe : win::Object {
  static constexpr win::ObjectKind kKind = win::ObjectKind::Other;
  explicit Probe(bool* closed, bool result = true) : Object(kKind), closed_(closed), result_(result) {}
  bool close() override {
    *closed_ = true;
    return result_;
  }
  bool* closed_;
  bool result_;
};

// A handle is never 0 or 0xFFFFFFFF and stays below 0x80000000. Lookup checks the kind, so Other
// is not File, and it checks the bits above the low 20, so flipping bit 20 gives nothing.
TEST(ObjectTable, HandlesAreCheckedOnEveryUse) {
  bool closed = false;
  uint32_t h = win::insertObject(new Probe(&closed));
  ASSERT_NE(h, 0u);
  EXPECT_NE(h, 0xFFFFFFFFu);
  EXPECT_LT(h, 0x80000000u);
  EXPECT_NE(win::lookup<Probe>(win::makeHandle<HANDLE>(h)), nullptr);
  EXPECT_EQ(win::lookupObject(h, win::ObjectKind::File), nullptr);  // wrong kind
  EXPECT_EQ(win::lookupObject(h ^ (1u << 20), win::ObjectKind::Any), nullptr);  // forged generation

  EXPECT_TRUE(CloseHandle(win::makeHandle<HANDLE>(h)));
  EXPECT_TRUE(closed);
  EXPECT_EQ(win::lookupObject(h, win::ObjectKind::Any), nullptr);
  EXPECT_FALSE(CloseHandle(win::makeHandle<HANDLE>(h)));  // stale
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));

  bool closed2 = false;
  uint32_t again = win::insertObject(new Probe(&closed2));
  // The low 20 bits name the slot. Inserting after a close reuses that slot with different high
  // bits, so the stale handle h stays refused.
  EXPECT_NE(again, h);  // same slot, new generation
  EXPECT_EQ(again & 0xFFFFF, h & 0xFFFFF);
  win::removeObject(again);
}

// When close returns false, CloseHandle reports FALSE, yet the entry is still removed from the
// table.
TEST(ObjectTable, FailedCloseIsReported) {
  bool closed = false;
  uint32_t h = win::insertObject(new Probe(&closed, false));
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(win::makeHandle<HANDLE>(h)));
  EXPECT_TRUE(closed);
  EXPECT_EQ(win::lookupObject(h, win::ObjectKind::Any), nullptr);
}

}  // namespace
