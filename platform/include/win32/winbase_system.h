/* winbase_system.h: kernel system calls of the stand-in platform: version,
   clock, modules, atoms, debugger output and initialisation files. */
#ifndef TBXWIN_WINBASE_SYSTEM_H
#define TBXWIN_WINBASE_SYSTEM_H

#include "windef.h"

WIN_EXTERN_C_BEGIN

/* Version: low byte major, next byte minor, top bit set for non-NT systems
   (and the two top bits binary 10 for Win32s). */
DWORD WINAPI GetVersion(void);

/* Milliseconds since the platform started, wrapping at 2^32. */
DWORD WINAPI GetTickCount(void);
void WINAPI Sleep(DWORD milliseconds);
DWORD WINAPI GetCurrentThreadId(void);

/* Modules. The executable is a module; other modules exist only when the
   platform provides them (LoadLibraryA fails with ERROR_MOD_NOT_FOUND). */
HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName);
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
HMODULE WINAPI LoadLibraryA(LPCSTR fileName);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName);
BOOL WINAPI FreeLibrary(HMODULE module);
#define MAKEINTRESOURCEA(i) ((LPSTR)(ULONG_PTR)((WORD)(i)))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define IS_INTRESOURCE(p) (((ULONG_PTR)(p) >> 16) == 0)

/* Atoms: strings get values 0xC000-0xFFFF; "#123" and MAKEINTATOM(123)
   name integer atoms below 0xC000. */
#define MAKEINTATOM(i) ((LPCSTR)(ULONG_PTR)((WORD)(i)))
#define MAXINTATOM 0xC000
ATOM WINAPI GlobalAddAtomA(LPCSTR name);
ATOM WINAPI GlobalFindAtomA(LPCSTR name);
ATOM WINAPI GlobalDeleteAtom(ATOM atom);
UINT WINAPI GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size);
ATOM WINAPI AddAtomA(LPCSTR name);
ATOM WINAPI FindAtomA(LPCSTR name);
ATOM WINAPI DeleteAtom(ATOM atom);
UINT WINAPI GetAtomNameA(ATOM atom, LPSTR buffer, int size);

/* Debugger: the output goes to the standard error stream; a break is
   recorded, never trapped. */
void WINAPI OutputDebugStringA(LPCSTR text);
void WINAPI DebugBreak(void);

/* Initialisation files. A file name without a directory lies in the Windows
   directory (GetWindowsDirectoryA), which holds WIN.INI: the folder named by
   the environment variable TBX_WINDIR, else the user's home. */
UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                                      LPSTR buffer, DWORD size, LPCSTR fileName);
BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
UINT WINAPI GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue);
DWORD WINAPI GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size);
BOOL WINAPI WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value);

WIN_EXTERN_C_END

#endif
