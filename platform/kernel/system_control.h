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
// GetTickCount at the resolution the platform's own tick count has (a few
// milliseconds): cheap enough to stamp every message, never ahead of
// GetTickCount.
DWORD coarseTickCount();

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

// Where the running program's file seems to lie, as GetModuleFileNameA
// reports it (a Windows path); null restores the real one.
void setExecutablePath(const char* windowsPath);

// Everything OutputDebugStringA wrote, and the number of DebugBreak calls,
// since the last clearDebugRecord.
const std::string& debugOutput();
int debugBreakCount();
void clearDebugRecord();

// Windows form of a host path ("/a/b" gives "C:\a\b" while C: is the root;
// empty when no drive holds it), and the host path of a Windows path, its
// names matched on disk without regard to case (empty for an unmapped drive
// or a name the platform refuses).
std::string windowsPathFromHost(const std::string& hostPath);
std::string hostPathFromWindows(const char* windowsPath);

}  // namespace win

#endif
