/*
 * TBXLib.h: the library's own calls (TBX_...) and the two session records an
 * application fills in: the session parameter block and the globals pointer
 * block. Pointer and handle fields are native width, in the published order.
 */
#ifndef TBX_TBXLIB_H
#define TBX_TBXLIB_H

#include "MacTypes.h"
#include "windef.h"

TBX_EXTERN_C_BEGIN

/* Session flags (TBX_SessionBlock.flags, TBX_SetFlags). */
enum {
  kSessionMDI = 0x00000001,
  kSessionRawItemText = 0x00000002,
  kSessionHeapCheck = 0x00000004,
  kSessionSubAllocate = 0x00000008,
  kSessionScaleDialogs = 0x00000040,
  kSessionDirectProcs = 0x00000200,
  kSessionSwapProcWithID = 0x00008000,
  kSessionQuiet = 0x00020000,
  kSession3D = 0x00100000
};

typedef void* (*TBX_MakeProcPtr)(void* procedure, HINSTANCE instance);
typedef void (*TBX_FreeProcPtr)(void* address);

#pragma pack(push, 2)

/* The session parameter block handed to TBX_InitSession. `size` counts the
   bytes the caller supplies, at most sizeof(TBX_SessionBlock). */
typedef struct TBX_SessionBlock {
  SInt16 size;
  SInt16 reserved;
  SInt32 started;
  HINSTANCE hInstance;
  HWND hwndMain;
  HWND hwndMDIClient;
  UInt32 flags;
  HACCEL hAccel;
  TBX_MakeProcPtr makeProc;
  TBX_FreeProcPtr freeProc;
  void* scrapProc;
  void* swapResourceProc;
  const ResType* swapResourceTypes;
  const char* commandLine;
  void* printDlgHook;
  const char* startDirectory;
  const char* mainClassName;
  const char* subClassName;
  const char* subMDIClassName;
  const char* systemResFileName;
  const char* dibDriverName;
  void* prSetupDlgHook;
  const char* threeDBaseClassName;
} TBX_SessionBlock;

/* The globals pointer block handed to TBX_InitGlobals: 59 slots, each the
   address of application storage that holds one Toolbox global. */
enum { kTBXGlobalSlots = 59 };
typedef struct TBX_GlobalsBlock {
  SInt16 size;
  SInt16 reserved;
  void* slot[kTBXGlobalSlots];
} TBX_GlobalsBlock;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(offsetof(TBX_SessionBlock, hInstance) == 8, "session block layout");
static_assert(offsetof(TBX_GlobalsBlock, slot) == 4, "globals block layout");
#endif

/* ---- Session start-up, settings and shutdown ---------------------------- */

/* ---- Byte order and character sets ---------------------------------------- */

/* In-place conversions between big-endian (file) and host order; each is its
   own inverse. Pointers are not checked. */
TBXAPI void TBX_ByteSwapWORD(void* p);
TBXAPI void TBX_ByteSwapLONG(void* p);
TBXAPI void TBX_ByteSwapRect(void* p);
TBXAPI void TBX_ByteSwapWORDS(void* p, SInt32 byteCount);
TBXAPI void TBX_ByteSwapLONGS(void* p, SInt32 byteCount);
TBXAPI void TBX_ByteSwapFLOAT(void* p);
TBXAPI void TBX_ByteSwapFLOATS(void* p, SInt16 byteCount);
TBXAPI void TBX_ByteSwapDOUBLE(void* p);
TBXAPI void TBX_ByteSwapEXTENDED(void* p);
TBXAPI void TBX_ByteSwap881(void* p);
TBXAPI void TBX_ByteSwapCLUT(SInt16 toHost, void* ctab);

/* Big-endian reads that leave the data as it is (any alignment). */
TBXAPI UInt16 TBX_GetByteSwapWORD(const void* p);
TBXAPI UInt32 TBX_GetByteSwapLONG(const void* p);
TBXAPI void TBX_GetByteSwapRect(const void* src, Rect* dst);

/* Macintosh rectangles to Windows rectangles and back. */
TBXAPI void TBX_ConvMRtoWR(const Rect* macRect, RECT* winRect);
TBXAPI void TBX_ConvWRtoMR(const RECT* winRect, Rect* macRect);

/* Converts one resource's data in place by its type (no fallback procedure). */
TBXAPI SInt32 TBX_ByteSwap(SInt16 toHost, ResType type, SInt16 id, SInt32 size, void* data);

/* Macintosh <-> Windows ANSI characters while the conversion switch
   (TBX_SystemValue selector 24) is on; src and dst may be the same. */
TBXAPI SInt16 TBX_MacToAnsiBuf(const void* src, void* dst, SInt16 count, SInt16 options);
TBXAPI SInt16 TBX_AnsiToMacBuf(const void* src, void* dst, SInt16 count);

/* ---- Path strings, file specifications and the file-handle layer ---------- */

/* ---- Resource data conversion ---------------------------------------------- */

/* Conversion procedures of the application, called with 32-bit arguments.
   The session's procedure gets the index of the type in swapResourceTypes,
   a file's procedure the type itself; the ID comes second when
   kSessionSwapProcWithID is set. */
typedef void (*TBX_SwapProcWithID)(SInt32 toHost, SInt32 typeOrIndex, SInt32 id, SInt32 size, void* data);
typedef void (*TBX_SwapProc)(SInt32 toHost, SInt32 typeOrIndex, SInt32 size, void* data);

TBXAPI SInt32 TBX_ByteSwap_Code(SInt16 toHost, ResType type, SInt16 id, SInt32 size, void* data,
                                void* fallbackProc);
TBXAPI void* TBX_SetSwapResourceProc(SInt16 refNum, void* proc);

TBX_EXTERN_C_END

#endif
