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

/* ---- Path strings, file specifications and the file-handle layer ---------- */

/* ---- Resource data conversion ---------------------------------------------- */

TBX_EXTERN_C_END

#endif
