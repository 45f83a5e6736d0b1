// Modules: the executable's name in Windows form, absent libraries, and
// modules the platform provides, found by name and by ordinal.
#include <gtest/gtest.h>

#include <string>

#include "kernel/system_control.h"
#include "winbase.h"

namespace {

// Exports with distinct results, so a call through GetProcAddress shows which entry was found.
INT_PTR answer42() { return 42; }
INT_PTR answer7() { return 7; }

// Whether given null or the executable's own handle, the file name is the same Windows-form path:
// it starts with "C:\\", contains no slashes, and converts back to an absolute host path.
TEST(Module, ExecutableNameIsInWindowsForm) {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  ASSERT_GT(n, 3u);
  EXPECT_EQ(std::string(path, 3), "C:\\");
  EXPECT_EQ(std::string(path).find('/'), std::string::npos);
  EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), path, sizeof path), n);
  EXPECT_EQ(win::hostPathFromWindows(path)[0], '/');

  char small[6];
  // A 6-byte buffer receives 5 characters and a terminator; the return equals the buffer size, and
  // the last error is ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), sizeof small);  // cut
  EXPECT_EQ(std::string(small), std::string(path, 5));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(Module, AbsentLibrariesFailToLoad) {
  // Bare, extensionless and full-path names all fail with ERROR_MOD_NOT_FOUND.
  const char* names[] = {"CTL3D32.DLL", "ctl3d32", "C:\\WINDOWS\\SYSTEM\\CTL3D32.DLL", "wing.dll"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(name), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  }
  EXPECT_EQ(LoadLibraryA(""), nullptr);
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
}

// The module registered as "Helper.DLL" is found without regard to case, extension or directory.
// Each LoadLibraryA returns the same handle and adds one to the load count.
TEST(Module, ProvidedModulesAreCountedAndFoundByNameOrOrdinal) {
  const win::ModuleExport exports[] = {{"Answer", 0, answer42}, {nullptr, 12, answer7}};
  win::provideModule("Helper.DLL", exports, 2);
  HMODULE first = LoadLibraryA("helper");
  HMODULE second = LoadLibraryA("C:\\ANYWHERE\\HELPER.DLL");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(win::moduleLoadCount("HELPER.DLL"), 2);
  EXPECT_EQ(GetModuleHandleA("helper.dll"), first);

  EXPECT_EQ(GetProcAddress(first, "Answer")(), 42);
  // An ordinal goes through MAKEINTRESOURCEA, while export names must match exactly, including
  // case.
  EXPECT_EQ(GetProcAddress(first, MAKEINTRESOURCEA(12))(), 7);
  EXPECT_EQ(GetProcAddress(first, "answer"), nullptr);  // names are exact
  EXPECT_EQ(GetProcAddress(first, MAKEINTRESOURCEA(13)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(GetProcAddress(GetModuleHandleA(nullptr), "Answer"), nullptr);

  // Each FreeLibrary drops the count by one. At zero the handle is stale and both freeing and
  // lookup fail. The executable cannot be freed, and after withdrawModule the name no longer
  // loads.
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(win::moduleLoadCount("helper"), 1);
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(win::moduleLoadCount("helper"), 0);
  EXPECT_FALSE(FreeLibrary(first));  // stale
  EXPECT_EQ(GetProcAddress(first, "Answer"), nullptr);
  EXPECT_FALSE(FreeLibrary(GetModuleHandleA(nullptr)));  // the executable stays
  win::withdrawModule("HELPER.DLL");
  EXPECT_EQ(LoadLibraryA("helper"), nullptr);
}

}  // namespace
