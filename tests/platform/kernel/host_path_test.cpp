// Windows-form paths and the host paths behind them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/system_control.h"

namespace {

TEST(HostPath, ConvertsBothWays) {
  const struct {
    const char* windows;
    const char* host;
  } toHost[] = {
      {"C:\\work\\x\\app", "/work/x/app"}, {"c:/work/x", "/work/x"}, {"C:\\", "/"}, {"C:", "/"},
      {"\\a\\b", "/a/b"},                  {"rel\\name.ini", "rel/name.ini"},  {"D:\\data", ""},
  };
  for (const auto& c : toHost) {
    SCOPED_TRACE(c.windows);
    EXPECT_EQ(win::hostPathFromWindows(c.windows), c.host);
  }
  EXPECT_EQ(win::hostPathFromWindows(nullptr), "");
  EXPECT_EQ(win::windowsPathFromHost("/work/x/app"), "C:\\work\\x\\app");
  EXPECT_EQ(win::windowsPathFromHost("/"), "C:\\");
}

TEST(HostPath, FindsNamesWithoutRegardToCase) {
  char pattern[] = "/tmp/tbx-path-XXXXXX";
  std::string root = mkdtemp(pattern);
  std::filesystem::create_directory(root + "/Sub");
  std::ofstream(root + "/Sub/File.Txt") << "x";
  EXPECT_EQ(win::findPathIgnoringCase(root + "/SUB/file.txt"), root + "/Sub/File.Txt");
  EXPECT_EQ(win::findPathIgnoringCase(root + "/sub/New.txt"), root + "/Sub/New.txt");  // to be created
  EXPECT_EQ(win::findPathIgnoringCase(root + "/none/x"), root + "/none/x");
  std::filesystem::remove_all(root);
}

}  // namespace
