// The fixture of the File Manager tests: a temporary drive T: of real files,
// fresh volume and directory tables, an empty file-handle table, and the
// process's working directory put back afterwards.
#ifndef TBX_TESTS_FILES_FILES_FIXTURE_H
#define TBX_TESTS_FILES_FILES_FIXTURE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "Files.h"
#include "TBXLib.h"
#include "session/subsystems.h"
#include "temp_drive.h"

// Volume numbers with the drives C: (/) and T: mapped: A and B are always
// entered, so C is slot 3 and T slot 4.
constexpr SInt16 kVolumeC = -3;
constexpr SInt16 kVolumeT = -4;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char buffer[4096];
    saved_ = getcwd(buffer, sizeof buffer) ? buffer : "/";
    tbx::volumesBuild();
    tbx::fileHandlesReset();
  }
  void TearDown() override {
    tbx::fileHandlesCloseAll();
    if (chdir(saved_.c_str()) != 0) ADD_FAILURE() << "cannot restore the working directory";
  }

  // Pascal string of a C string (for names in calls).
  static const unsigned char* P(const char* text) {
    static unsigned char buffers[4][256];
    static int next = 0;
    unsigned char* out = buffers[next++ % 4];
    TBX_CopyCtoP(text, out);
    return out;
  }
  static std::string C(const unsigned char* text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  // The ID of T:\<dir>, created on disk.
  SInt32 directory(const std::string& relative) {
    std::filesystem::create_directories(drive.host(relative));
    return TBX_DirIDFromPath(("T:\\" + relative).c_str(), nullptr, nullptr);
  }

  TempDrive drive;
  std::string saved_;
};

#endif
