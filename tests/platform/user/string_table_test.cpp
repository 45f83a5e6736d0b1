// The application's numbered strings: registered one by one or read from a
// file whose damaged lines are skipped, and copied like the platform does.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "kernel/system_control.h"
#include "user/user_control.h"
#include "winbase.h"
#include "winuser.h"

namespace {

// The buffer starts as "unchanged" and the returned count is checked against the length of what is
// left in it, so a missing id must also empty the buffer; `size` counts the terminator.
std::string load(UINT id, int size = 64) {
  char buffer[64] = "unchanged";
  int n = LoadStringA(nullptr, id, buffer, size);
  EXPECT_EQ(static_cast<size_t>(n), std::string(buffer).size());
  return buffer;
}

TEST(StringTable, RegisteredStringsAreCopiedAndCut) {
  win::clearStringTable(nullptr);
  EXPECT_TRUE(SetStringTableEntryA(nullptr, 1029, "Debug caption"));
  EXPECT_EQ(load(1029), "Debug caption");
  // A size of 6 leaves room for five characters and the terminator, so the text is cut to "Debug".
  EXPECT_EQ(load(1029, 6), "Debug");
  EXPECT_EQ(load(1030), "");  // missing: empty and 0
  // With a null buffer nothing is copied and the result is 0.
  EXPECT_EQ(LoadStringA(nullptr, 1029, nullptr, 10), 0);
  EXPECT_TRUE(SetStringTableEntryA(nullptr, 1029, nullptr));  // removed
  EXPECT_EQ(load(1029), "");
  // An id of 70000 is refused.
  EXPECT_FALSE(SetStringTableEntryA(nullptr, 70000, "too large a number"));
  // The executable's module handle and null reach the same table, so id 7 reads back through the
  // null module.
  EXPECT_TRUE(SetStringTableEntryA(GetModuleHandleA(nullptr), 7, "same module"));
  EXPECT_EQ(load(7), "same module");
}

TEST(StringTable, FilesSkipDamagedLines) {
  win::clearStringTable(nullptr);
  char pattern[] = "/tmp/tbx-strings-XXXXXX";
  int fd = mkstemp(pattern);
  ASSERT_GE(fd, 0);
  close(fd);
  // An id may follow leading spaces and be separated from its text by a tab, a space or "=". After
  // "1026 =" the text keeps one leading space, the \t and \n escapes are decoded and the CR LF
  // ending is dropped. A line whose id is too large, one that does not start with a number ("abc
  // 12") and one whose number runs into other characters ("1033x") are skipped, and the rest still
  // load.
  std::ofstream(pattern) << "# comment\n1025\tCmd-%c\n1026 = Untitled\\tdoc\\n\r\n"
                            "99999 out of range\nabc 12\n2200=More...\n1033x junk\n  2048 Caption\n";
  std::string windowsName = win::windowsPathFromHost(pattern);
  EXPECT_TRUE(LoadStringTableFileA(nullptr, windowsName.c_str()));
  const struct {
    UINT id;
    const char* text;
  } cases[] = {
      {1025, "Cmd-%c"}, {1026, " Untitled\tdoc\n"}, {2200, "More..."}, {2048, "Caption"}, {1033, ""}, {12, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(load(c.id), c.text);
  }
  unlink(pattern);
  // Once the file is unlinked, loading it fails, as does a null name.
  EXPECT_FALSE(LoadStringTableFileA(nullptr, windowsName.c_str()));
  EXPECT_FALSE(LoadStringTableFileA(nullptr, nullptr));
}

}  // namespace
