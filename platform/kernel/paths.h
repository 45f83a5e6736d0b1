/*
 * Windows paths to Linux paths, converted only at the system call. Each
 * component is looked up without regard to case (an exact match first) and
 * the name found on disk is used, so "TBXPORT.RSR" opens tbxport.rsr. The
 * listing of each directory met is cached: resolving a path whose directories
 * are already known makes no system call at all. A miss is checked against
 * the directory's modification time before it is believed, and the calls
 * that change directories here keep the cache in step.
 */
#ifndef TBXWIN_KERNEL_PATHS_H
#define TBXWIN_KERNEL_PATHS_H

#include <cstdint>
#include <string>

#include "windef.h"

namespace win {

struct ResolvedPath {
  std::string windows;     // the full Windows path, normalised ("C:\a\b")
  std::string host;        // the Linux path to hand to the system call
  std::string hostParent;  // its directory ("/" for an entry of the root)
  std::string leaf;        // the name in that directory (as on disk when found)
  bool isRoot = false;     // the path is a drive root
  bool exists = false;     // the leaf was found
  bool parentExists = false;
};

// Normalises `windowsPath` (relative to the current directory, '/' or '\',
// "." and ".." components, trailing dots and blanks of names dropped) and
// resolves it. False with the last error set for a name Windows refuses or a
// drive that is not mapped.
bool resolvePath(LPCSTR windowsPath, ResolvedPath& out);

// Forgets the cached listings along `resolved` and resolves it again: for a
// call that failed with ENOENT on a path the cache said exists.
bool resolveAgain(ResolvedPath& resolved);

// The Windows error for `error` (an errno) met on `resolved`.
DWORD errorFromErrno(int error, const ResolvedPath& resolved);

// Keeps the cached listing of `hostDir` in step with a change made here.
void noteEntryAdded(const std::string& hostDir, const std::string& name);
void noteEntryRemoved(const std::string& hostDir, const std::string& name);
// Drops every cached listing at or below `hostDir` (a directory moved away).
void forgetDirectoryTree(const std::string& hostDir);
void forgetPathCache();

// Directory reads and status calls made by resolution so far (to show that
// resolving known paths makes none).
uint64_t pathLookupSystemCalls();

// Windows path helpers shared with the drive calls.
std::string trimmedRoot(std::string dir);
std::string joinHost(const std::string& dir, const std::string& name);

}  // namespace win

#endif
