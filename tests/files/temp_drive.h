// A temporary directory of real files, mapped to drive T: for the test's
// lifetime, so paths like T:\DATA.BIN reach the Linux file system.
#ifndef TBX_TESTS_FILES_TEMP_DRIVE_H
#define TBX_TESTS_FILES_TEMP_DRIVE_H

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/drives.h"

class TempDrive {
 public:
  TempDrive() {
    char pattern[] = "/tmp/tbxfiles.XXXXXX";
    root_ = mkdtemp(pattern);
    setenv("TBX_DRIVES", ("T=" + root_).c_str(), 1);
    win::reloadDriveTable();
  }
  ~TempDrive() {
    std::error_code ignored;
    // Read-only files must become writable for the tree to go away.
    for (auto& e : std::filesystem::recursive_directory_iterator(root_, ignored))
      chmod(e.path().c_str(), 0755);
    std::filesystem::remove_all(root_, ignored);
    unsetenv("TBX_DRIVES");
    win::reloadDriveTable();
  }
  const std::string& root() const { return root_; }
  std::string host(const std::string& relative) const { return root_ + "/" + relative; }

  void write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(host(relative)).parent_path());
    std::ofstream(host(relative), std::ios::binary) << bytes;
  }
  std::string read(const std::string& relative) const {
    std::ifstream in(host(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool exists(const std::string& relative) const { return std::filesystem::exists(host(relative)); }
  void makeReadOnly(const std::string& relative) const { chmod(host(relative).c_str(), 0444); }

 private:
  std::string root_;
};

#endif
