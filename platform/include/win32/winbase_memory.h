/*
 * winbase_memory.h: kernel memory calls of the stand-in platform: the local
 * heap and the memory status. Every local-memory handle, fixed or moveable,
 * is a handle of the object table; LocalLock gives the block's address (for a
 * fixed block too, which is always at the same address). Addresses handed out
 * are aligned to 16 bytes.
 */
#ifndef TBXWIN_WINBASE_MEMORY_H
#define TBXWIN_WINBASE_MEMORY_H

#include "windef.h"

WIN_EXTERN_C_BEGIN

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_NOCOMPACT 0x0010
#define LMEM_NODISCARD 0x0020
#define LMEM_ZEROINIT 0x0040
#define LMEM_MODIFY 0x0080
#define LMEM_DISCARDABLE 0x0F00
#define LMEM_VALID_FLAGS 0x0F72
#define LMEM_INVALID_HANDLE 0x8000
#define LMEM_DISCARDED 0x4000
#define LMEM_LOCKCOUNT 0x00FF
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define NONZEROLHND LMEM_MOVEABLE
#define NONZEROLPTR LMEM_FIXED
#define ERROR_NOT_LOCKED 158

/* NULL (and ERROR_NOT_ENOUGH_MEMORY or ERROR_INVALID_PARAMETER) on failure. */
HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes);
/* Without LMEM_MOVEABLE the block must stay where it is, or the call fails
   and leaves it unchanged. With LMEM_ZEROINIT the bytes added are zero. */
HLOCAL WINAPI LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags);
LPVOID WINAPI LocalLock(HLOCAL mem);
/* TRUE while the block stays locked; FALSE with NO_ERROR once unlocked. */
BOOL WINAPI LocalUnlock(HLOCAL mem);
SIZE_T WINAPI LocalSize(HLOCAL mem);
/* Lock count in the low byte; LMEM_INVALID_HANDLE for a bad handle. */
UINT WINAPI LocalFlags(HLOCAL mem);
/* The handle of the block at `address`, or NULL. */
HLOCAL WINAPI LocalHandle(LPCVOID address);
/* NULL on success, else `mem`. */
HLOCAL WINAPI LocalFree(HLOCAL mem);
/* The largest block that could be allocated now (host memory is never
   fragmented in a way the caller can mend, so nothing moves). */
SIZE_T WINAPI LocalCompact(UINT minFree);
SIZE_T WINAPI LocalShrink(HLOCAL mem, UINT newSize);

typedef struct _MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;
  SIZE_T dwAvailVirtual;
} MEMORYSTATUS, *LPMEMORYSTATUS;

/* From the host: physical memory, and as the "page file" the commit figures
   (physical plus swap), as the Windows kernel counts them. */
void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS status);

/* The global heap is the local heap (as in 32-bit Windows): GMEM_ flags
   have the LMEM_ values, and clipboard data is handed over in its blocks. */
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags);
LPVOID WINAPI GlobalLock(HGLOBAL mem);
BOOL WINAPI GlobalUnlock(HGLOBAL mem);
SIZE_T WINAPI GlobalSize(HGLOBAL mem);
HGLOBAL WINAPI GlobalFree(HGLOBAL mem);

WIN_EXTERN_C_END

#endif
