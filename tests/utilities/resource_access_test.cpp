// The resource accessors on a resource file written for the test: string
// lists read within their size, the application's own copy of a list kept
// loaded, pattern lists, and plain lookups by type.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "MacMemory.h"
#include "Resources.h"
#include "ToolUtils.h"
#include "kernel/drives.h"
#include "memory/handles.h"
#include "session/subsystems.h"

namespace {

constexpr ResType kStrList = 0x53545223;  // 'STR#'
constexpr ResType kPatList = 0x50415423;  // 'PAT#'
constexpr ResType kStr = 0x53545220;      // 'STR '
constexpr ResType kPict = 0x50494354;     // 'PICT'

struct Pascal {
  explicit Pascal(const std::string& text) {
    bytes[0] = static_cast<unsigned char>(text.size());
    text.copy(reinterpret_cast<char*>(bytes + 1), 255);
  }
  operator const unsigned char*() const { return bytes; }
  unsigned char bytes[256] = {};
};

std::string text(const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

// A list resource in host order: the 16-bit count, then the items.
Handle listHandle(int16_t count, const std::string& items) {
  Handle h = NewHandle(static_cast<Size>(2 + items.size()));
  std::memcpy(*h, &count, 2);
  std::memcpy(*h + 2, items.data(), items.size());
  return h;
}

class ResourceAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tbx::memoryStartUp();
    tbx::fileHandlesReset();
    SetResLoad(true);
    char pattern[] = "/tmp/tbxutil.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    std::string windows;
    ASSERT_TRUE(win::windowsFormOf(directory_ + "/lists.rsrc", windows));
    name_ = Pascal(windows);
    CreateResFile(name_);
    short ref = OpenResFile(name_);
    ASSERT_GT(ref, 0);
    add(listHandle(3, std::string("\x03one\x03two\x05three", 14)), kStrList, 128);
    add(listHandle(3, std::string("\x03one\x09tw", 7)), kStrList, 129);  // second cut short
    add(listHandle(2, std::string(8, '\x11') + std::string(8, '\x22')), kPatList, 128);
    add(listHandle(3, std::string(8, '\x33') + std::string(4, '\x44')), kPatList, 129);  // cut short
    Handle s = NewHandle(4);
    std::memcpy(*s, "\x03" "abc", 4);
    add(s, kStr, 128);
    UpdateResFile(ref);
    ASSERT_EQ(ResError(), noErr);
    CloseResFile(ref);
    ref_ = OpenResFile(name_);
    ASSERT_GT(ref_, 0);
  }
  void TearDown() override {
    tbx::resourcesCloseAll();
    tbx::fileHandlesCloseAll();
    tbx::memoryShutDown();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  static void add(Handle h, ResType type, short id) {
    AddResource(h, type, id, Pascal(""));
    ASSERT_EQ(ResError(), noErr);
  }
  // Whether the resource's data is in memory, without loading it.
  static bool inMemory(ResType type, short id) {
    SetResLoad(false);
    Handle h = GetResource(type, id);
    SetResLoad(true);
    return h != nullptr && *h != nullptr;
  }

  std::string directory_;
  Pascal name_{""};
  short ref_ = 0;
};

TEST_F(ResourceAccessTest, GetIndStringReadsWithinTheList) {
  struct Case {
    short id, index;
    const char* expected;
  } cases[] = {
      {128, 1, "one"}, {128, 3, "three"}, {128, 0, ""}, {128, 4, ""}, {128, -1, ""},
      {129, 1, "one"}, {129, 2, ""},  // its length byte claims more than is there
      {129, 3, ""},    {300, 1, ""},  // no such list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " #" << c.index);
    Str255 out;
    std::memcpy(out, "\x04junk", 5);
    GetIndString(out, c.id, c.index);
    EXPECT_EQ(text(out), c.expected);
  }
}

TEST_F(ResourceAccessTest, GetIndStringKeepsTheApplicationsCopyLoaded) {
  Str255 out;
  GetIndString(out, 128, 2);
  EXPECT_EQ(text(out), "two");
  EXPECT_FALSE(inMemory(kStrList, 128)) << "a list loaded for the call is released";

  Handle held = GetResource(kStrList, 128);
  ASSERT_NE(held, nullptr);
  GetIndString(out, 128, 3);
  EXPECT_EQ(text(out), "three");
  ASSERT_NE(*held, nullptr) << "the application's handle lost its data";
  EXPECT_EQ(GetHandleSize(held), 16);
}

TEST_F(ResourceAccessTest, GetIndStringLeavesAPurgedListsHandleValid) {
  Handle held = GetResource(kStrList, 128);
  ASSERT_NE(held, nullptr);
  HPurge(held);
  PurgeMem(10);
  ASSERT_EQ(*held, nullptr);
  Str255 out;
  GetIndString(out, 128, 1);
  EXPECT_EQ(text(out), "one");
  EXPECT_TRUE(tbx::isLiveHandle(held));
  EXPECT_EQ(GetResource(kStrList, 128), held);
  LoadResourc(held);
  ASSERT_NE(*held, nullptr);
  EXPECT_EQ(GetHandleSize(held), 16);
  EXPECT_EQ((*held)[2], 3);  // the length of "one"
}

TEST_F(ResourceAccessTest, GetIndPatternReadsWithinTheList) {
  struct Case {
    short id, index;
    uint8_t expected;  // every byte of the pattern
  } cases[] = {
      {128, 1, 0x11}, {128, 2, 0x22},
      {128, 3, 0xEE},  // beyond the count: unchanged
      {129, 2, 0xEE},  // the count claims more than is there: unchanged
      {128, 0, 0x00},  // index 0: cleared
      {300, 1, 0x00},  // no such list: cleared
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " #" << c.index);
    Pattern pat;
    std::memset(&pat, 0xEE, sizeof pat);
    GetIndPattern(&pat, c.id, c.index);
    for (uint8_t b : pat.pat) EXPECT_EQ(b, c.expected);
  }
}

TEST_F(ResourceAccessTest, LookupsByType) {
  StringHandle s = GetString(128);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(text(*s), "abc");
  EXPECT_EQ(GetString(999), nullptr);
  EXPECT_EQ(GetPicture(128), nullptr);
  EXPECT_EQ(GetIcon(128), nullptr);
  EXPECT_EQ(GetPattern(128), nullptr);
  EXPECT_EQ(GetCurso(200), nullptr);
}

}  // namespace
