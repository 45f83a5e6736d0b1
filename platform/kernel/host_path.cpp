/*
 * The two directions between Windows-form paths and host paths that the
 * system services need, on the drive table and path resolution of the file
 * layer (drives.h, paths.h).
 */
#include "kernel/drives.h"
#include "kernel/paths.h"
#include "kernel/system_control.h"

namespace win {

std::string windowsPathFromHost(const std::string& hostPath) {
  std::string windows;
  return windowsFormOf(hostPath, windows) ? windows : std::string();
}

std::string hostPathFromWindows(const char* windowsPath) {
  ResolvedPath resolved;
  if (windowsPath == nullptr || !resolvePath(windowsPath, resolved)) return std::string();
  return resolved.host;
}

}  // namespace win
