/*
 * The global heap calls (GlobalAlloc family), which 32-bit Windows serves
 * from the same heap as the local ones: each is its local counterpart.
 */
#include "windows.h"

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) { return LocalAlloc(flags & LMEM_VALID_FLAGS, bytes); }
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
  return LocalReAlloc(mem, bytes, flags & (LMEM_VALID_FLAGS | LMEM_MODIFY));
}
LPVOID WINAPI GlobalLock(HGLOBAL mem) { return LocalLock(mem); }
BOOL WINAPI GlobalUnlock(HGLOBAL mem) { return LocalUnlock(mem); }
SIZE_T WINAPI GlobalSize(HGLOBAL mem) { return LocalSize(mem); }
HGLOBAL WINAPI GlobalFree(HGLOBAL mem) { return LocalFree(mem); }

}  // extern "C"
