// The stand-in clipboard: opening, emptying and ownership, formats in the
// order set, registered names, and the change notification.
#include <gtest/gtest.h>

#include <cstring>

#include "user/clipboard.h"
#include "windows.h"

namespace {

class ClipboardTest : public ::testing::Test {
 protected:
  // Resetting before each test, and again in TearDown, means no test starts with the open state,
  // owner or data left behind by another test.
  void SetUp() override { win::user::clipboardReset(); }
  void TearDown() override {
    // The hook is removed before the reset because ChangesAreAnnouncedOnceWhenClosed registers a
    // pointer to a local int, and that pointer is gone once its test returns.
    win::user::setClipboardChangeHook(nullptr, nullptr);
    win::user::clipboardReset();
  }
};

// Copies the text into a movable global block, terminator included, so "dib" takes 4 bytes. A
// block that SetClipboardData accepts is never freed by the test; the one it refuses is freed by
// hand.
HGLOBAL block(const char* text) {
  size_t n = std::strlen(text) + 1;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
  std::memcpy(GlobalLock(h), text, n);
  GlobalUnlock(h);
  return h;
}

// No windows are created for these handles. The clipboard calls only need two distinct owner
// values.
HWND const kWindowA = reinterpret_cast<HWND>(0x10);
HWND const kWindowB = reinterpret_cast<HWND>(0x20);

TEST_F(ClipboardTest, FormatsKeepTheOrderTheyWereSetIn) {
  ASSERT_TRUE(OpenClipboard(kWindowA));
  EXPECT_TRUE(EmptyClipboard());
  UINT custom = RegisterClipboardFormatA("Toolbox PICT");
  SetClipboardData(CF_DIB, block("dib"));
  SetClipboardData(custom, block("pict"));
  SetClipboardData(CF_TEXT, block("text"));
  SetClipboardData(CF_DIB, block("dib 2"));  // replaced in place
  UINT order[4] = {};
  UINT f = 0;
  // Enumeration starts from 0, and each call takes the format returned before it. A return of 0
  // ends the walk. The bound of 4 leaves order[3] at 0 when only three formats exist.
  for (int i = 0; i < 4 && (f = EnumClipboardFormats(f)) != 0; ++i) order[i] = f;
  EXPECT_EQ(order[0], static_cast<UINT>(CF_DIB));
  EXPECT_EQ(order[1], custom);
  EXPECT_EQ(order[2], static_cast<UINT>(CF_TEXT));
  EXPECT_EQ(order[3], 0u);
  // Setting CF_DIB a second time keeps its first slot but swaps in the newer block, so the count
  // below is 3, not 4.
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_DIB))), "dib 2");
  EXPECT_EQ(CountClipboardFormats(), 3);
  EXPECT_TRUE(CloseClipboard());
  // Availability and the owner can be asked after CloseClipboard. The owner stays kWindowA, the
  // window that emptied the clipboard.
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_EQ(GetClipboardOwner(), kWindowA);
  // Closed: the data cannot be read.
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  // Enumeration, like reading, needs the clipboard open, so it yields 0 here.
  EXPECT_EQ(EnumClipboardFormats(0), 0u);
}

TEST_F(ClipboardTest, OneWindowAtATime) {
  ASSERT_TRUE(OpenClipboard(kWindowA));
  EXPECT_FALSE(OpenClipboard(kWindowB));
  // While kWindowA holds the clipboard, kWindowB is refused with ERROR_ACCESS_DENIED.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(CloseClipboard());
  // A second close, with nothing open, fails.
  EXPECT_FALSE(CloseClipboard());
  EXPECT_TRUE(OpenClipboard(kWindowB));
  EXPECT_TRUE(CloseClipboard());
  // Not open: nothing can be set or emptied.
  EXPECT_FALSE(EmptyClipboard());
  HGLOBAL h = block("x");
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), nullptr);
  // The refused block was not taken over, so it is still the caller's to free.
  GlobalFree(h);
}

TEST_F(ClipboardTest, RegisteredNamesIgnoreCase) {
  UINT a = RegisterClipboardFormatA("Rich Text Format");
  // Registered formats are numbered from 0xC000 upward, the range Win32 keeps for them.
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormatA("rich text format"), a);
  EXPECT_NE(RegisterClipboardFormatA("Other"), a);
  char name[8];
  // The 8-byte buffer holds 7 characters plus the terminator. The return is the count of
  // characters copied.
  EXPECT_EQ(GetClipboardFormatNameA(a, name, sizeof name), 7);
  EXPECT_STREQ(name, "Rich Te");
  // A predefined format has no registered name, so the call returns 0.
  EXPECT_EQ(GetClipboardFormatNameA(CF_TEXT, name, sizeof name), 0);
  EXPECT_EQ(RegisterClipboardFormatA(""), 0u);
}

TEST_F(ClipboardTest, ChangesAreAnnouncedOnceWhenClosed) {
  int changes = 0;
  // A lambda without captures converts to a plain function pointer. The counter reaches it through
  // the context pointer instead.
  win::user::setClipboardChangeHook([](void* count) { ++*static_cast<int*>(count); }, &changes);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block("a"));
  // Changes made while the clipboard is open are not announced yet. The single call comes at
  // CloseClipboard.
  EXPECT_EQ(changes, 0);
  CloseClipboard();
  EXPECT_EQ(changes, 1);
  // Opening and reading changes nothing.
  OpenClipboard(nullptr);
  GetClipboardData(CF_TEXT);
  CloseClipboard();
  EXPECT_EQ(changes, 1);
}

}  // namespace
