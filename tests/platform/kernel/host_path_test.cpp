// Windows-form paths and the host paths behind them, names matched on disk
// without regard to case.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/system_control.h"

namespace {

TEST(HostPath, ConvertsBothWays) {
  char pattern[] = "/tmp/tbx-path-XXXXXX";
  std::string root = mkdtemp(pattern);
  std::filesystem::create_directory(root + "/Sub");
  std::ofstream(root + "/Sub/File.Txt") << "x";
  std::string windowsRoot = win::windowsPathFromHost(root);
  EXPECT_EQ(windowsRoot, "C:" + std::string(root).replace(0, 1, "\\").replace(4, 1, "\\"));
  const struct {
    std::string windows;
    std::string host;
  } cases[] = {
      {windowsRoot + "\\SUB\\file.txt", root + "/Sub/File.Txt"},
      {windowsRoot + "/sub/New.txt", root + "/Sub/New.txt"},  // to be created
      {"D:\\data", ""},                                        // no such drive
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.windows);
    EXPECT_EQ(win::hostPathFromWindows(c.windows.c_str()), c.host);
  }
  EXPECT_EQ(win::hostPathFromWindows(nullptr), "");
  EXPECT_EQ(win::windowsPathFromHost("/"), "C:\\");
  std::filesystem::remove_all(root);
}

}  // namespace
