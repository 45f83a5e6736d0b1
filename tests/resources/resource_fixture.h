// A fresh Memory Manager, file-handle table and Resource Manager for each
// test, and helpers for names and fixture paths.
#ifndef TBX_TESTS_RESOURCES_RESOURCE_FIXTURE_H
#define TBX_TESTS_RESOURCES_RESOURCE_FIXTURE_H

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MacMemory.h"
#include "Resources.h"
#include "TBXLib.h"
#include "kernel/drives.h"
#include "session/subsystems.h"

namespace restest {

using Bytes = std::vector<unsigned char>;

constexpr ResType fourCC(const char (&s)[5]) {
  return static_cast<ResType>(static_cast<unsigned char>(s[0])) << 24 |
         static_cast<ResType>(static_cast<unsigned char>(s[1])) << 16 |
         static_cast<ResType>(static_cast<unsigned char>(s[2])) << 8 | static_cast<unsigned char>(s[3]);
}

// A Pascal string that lives as long as the object.
struct Pascal {
  explicit Pascal(const std::string& text) {
    bytes[0] = static_cast<unsigned char>(text.size());
    text.copy(reinterpret_cast<char*>(bytes + 1), 255);
  }
  operator const unsigned char*() const { return bytes; }
  unsigned char bytes[256] = {};
};

inline std::string outsidePath(const std::string& name) { return std::string(TBX_FIXTURES_DIR) + "/rsrc/" + name; }
inline std::string ourPath(const std::string& name) {
  return std::string(TBX_SOURCE_DIR) + "/tests/resources/fixtures/" + name;
}

// The Windows form of a Linux path, as a Pascal string for OpenResFile.
inline Pascal windowsName(const std::string& linuxPath) {
  std::string windows;
  EXPECT_TRUE(win::windowsFormOf(linuxPath, windows)) << linuxPath;
  return Pascal(windows);
}

inline Bytes readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Unknown types in outside files are reported on every load; keep quiet.
    savedFlags_ = TBX_SetFlags(kSessionQuiet, kSessionQuiet, 0, 0);
    tbx::memoryStartUp();
    tbx::fileHandlesReset();
    SetResLoad(true);
  }
  void TearDown() override {
    tbx::resourcesCloseAll();
    tbx::fileHandlesCloseAll();
    tbx::memoryShutDown();
    TBX_SetFlags(0xFFFFFFFFu, savedFlags_, 0, 0);
  }

  UInt32 savedFlags_ = 0;

  static short open(const std::string& linuxPath) { return OpenResFile(windowsName(linuxPath)); }
};

// A ResourceTest with a temporary directory of its own for the files it
// writes, removed afterwards.
class ResourceFileTest : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    char pattern[] = "/tmp/tbxresources.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override {
    ResourceTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  std::string local(const std::string& name) const { return directory_ + "/" + name; }

  std::string directory_;
};

}  // namespace restest

#endif
