/*
 * GetWindowsDirectoryA of the stand-in: a real folder, TBX_WINDIR when set
 * (a Linux directory), else the user's home, else /tmp, in Windows form.
 */
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/drives.h"
#include "kernel/paths.h"
#include "winbase.h"

extern "C" UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  std::string linux = "/tmp";
  for (const char* name : {"TBX_WINDIR", "HOME"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] == '/') {
      linux = value;
      break;
    }
  }
  std::string windows;
  if (!win::windowsFormOf(win::trimmedRoot(linux), windows)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  if (buffer == nullptr || size <= windows.size()) return static_cast<UINT>(windows.size() + 1);
  std::memcpy(buffer, windows.c_str(), windows.size() + 1);
  return static_cast<UINT>(windows.size());
}
