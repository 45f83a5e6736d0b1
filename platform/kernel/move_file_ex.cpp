/*
 * MoveFileExA: MoveFileA, or a rename that replaces an existing file in one
 * step, so that a file rewritten under a temporary name takes the place of
 * the original with no moment at which neither exists.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "kernel/paths.h"
#include "windows.h"

BOOL WINAPI MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
  if (!(flags & MOVEFILE_REPLACE_EXISTING)) return MoveFileA(existingFileName, newFileName);
  win::ResolvedPath from;
  win::ResolvedPath to;
  if (!win::resolvePath(existingFileName, from) || !win::resolvePath(newFileName, to)) return FALSE;
  struct stat source;
  if (!from.exists || lstat(from.host.c_str(), &source) != 0) {
    SetLastError(from.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (from.isRoot || to.isRoot || S_ISDIR(source.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!to.exists && !to.parentExists) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  struct stat target;
  if (to.exists && lstat(to.host.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // An existing target keeps the name it has on disk (case-insensitive match).
  if (std::rename(from.host.c_str(), to.host.c_str()) != 0) {
    SetLastError(win::errorFromErrno(errno, from));
    return FALSE;
  }
  win::noteEntryRemoved(from.hostParent, from.leaf);
  win::noteEntryAdded(to.hostParent, to.leaf);
  return TRUE;
}
