/*
 * Controls of the stand-in's system services for tests and the sample
 * application: the reported version, a clock that can be driven by hand,
 * modules provided by the platform itself, and the recorded debugger output.
 */
#ifndef TBXWIN_KERNEL_SYSTEM_CONTROL_H
#define TBXWIN_KERNEL_SYSTEM_CONTROL_H

#include <cstdint>
#include <string>

#include "windef.h"

namespace win {

// The value GetVersion reports. The default is Windows NT 4.0 (0x00000004).
void setVersion(DWORD version);
void resetVersion();

// The clock behind GetTickCount. Under the manual clock time stands still
// except when advanced here or by Sleep, which then returns at once.
void useManualClock(DWORD startMilliseconds);
void advanceManualClock(DWORD milliseconds);
void useHostClock();

// A module the platform provides: LoadLibraryA finds it by file name (case
// insensitive, ".DLL" assumed when no extension is given) and
// GetProcAddress by name or ordinal.
struct ModuleExport {
  const char* name;  // null for an export by ordinal only
  WORD ordinal;      // 0 for an export by name only
  FARPROC procedure;
};
void provideModule(const char* fileName, const ModuleExport* exports, int count);
void withdrawModule(const char* fileName);
// Number of LoadLibraryA references a provided module holds now.
int moduleLoadCount(const char* fileName);

// Everything OutputDebugStringA wrote, and the number of DebugBreak calls,
// since the last clearDebugRecord.
const std::string& debugOutput();
int debugBreakCount();
void clearDebugRecord();

// Windows form of a host path ("/a/b" gives "C:\a\b") and back ("C:\a\b",
// "c:/a/b" and "\a\b" give "/a/b"; a relative path stays relative). Other
// drive letters are refused (empty result).
std::string windowsPathFromHost(const std::string& hostPath);
std::string hostPathFromWindows(const char* windowsPath);
// The host path of an existing file or directory whose name matches
// `hostPath` without regard to case, one component at a time; the path
// itself when nothing matches.
std::string findPathIgnoringCase(const std::string& hostPath);

}  // namespace win

#endif
