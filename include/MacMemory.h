/*
 * MacMemory.h: the Memory Manager. Handles with real master pointers (so
 * **h reaches the data), pointers, purging, the grow-zone procedure, the one
 * application zone and MemError, plus the library's memory-limit calls.
 */
#ifndef TBX_MACMEMORY_H
#define TBX_MACMEMORY_H

#include "MacTypes.h"

TBX_EXTERN_C_BEGIN

/* Handle state bits as HGetState reports them and HSetState takes them. */
enum {
  kHandleIsResourceBit = 5,
  kHandlePurgeableBit = 6,
  kHandleLockedBit = 7,
  kHandleIsResourceMask = 0x20,
  kHandlePurgeableMask = 0x40,
  kHandleLockedMask = 0x80
};

enum {
  maxSize = 0x7FFFFFF0,
  defaultPhysicalEntryCount = 8
};

typedef CALLBACK_API(long, GrowZoneProcPtr)(Size cbNeeded);
typedef CALLBACK_API(void, PurgeProcPtr)(Handle blockToPurge);
typedef CALLBACK_API(void, UserFnProcPtr)(void* parameter);
typedef GrowZoneProcPtr GrowZoneUPP;
typedef PurgeProcPtr PurgeUPP;
typedef UserFnProcPtr UserFnUPP;

/* Routine descriptors are plain procedure pointers here. */
#define NewGrowZoneUPP(userRoutine) ((GrowZoneUPP)(userRoutine))
#define NewGrowZoneProc(userRoutine) ((GrowZoneUPP)(userRoutine))
#define NewPurgeUPP(userRoutine) ((PurgeUPP)(userRoutine))
#define NewPurgeProc(userRoutine) ((PurgeUPP)(userRoutine))
#define DisposeGrowZoneUPP(upp) ((void)(upp))
#define DisposePurgeUPP(upp) ((void)(upp))

#pragma pack(push, 2)

/* The zone header. There is one zone; the library reads only moreMast and
   keeps the other fields for applications that look at them. */
typedef struct Zone {
  Ptr bkLim;
  Ptr purgePtr;
  Ptr hFstFree;
  SInt32 zcbFree;
  GrowZoneUPP gzProc;
  SInt16 moreMast;
  SInt16 flags;
  SInt16 cntRel;
  SInt16 maxRel;
  SInt16 cntNRel;
  SInt8 heapType;
  SInt8 unused;
  SInt16 cntEmpty;
  SInt16 cntHandles;
  SInt32 minCBFree;
  PurgeUPP purgeProc;
  Ptr sparePtr;
  Ptr allocPtr;
  SInt16 heapData;
} Zone;
typedef Zone* THz;
typedef THz* THzPtr;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(offsetof(Zone, bkLim) == 0, "Zone starts with its block limit");
#endif

/* ---- Handles -------------------------------------------------------------- */

EXTERN_API(Handle) NewHandle(Size byteCount);
EXTERN_API(Handle) NewHandleClear(Size byteCount);
EXTERN_API(Handle) NewHandleSys(Size byteCount);
EXTERN_API(Handle) NewHandleSysClear(Size byteCount);
EXTERN_API(Handle) NewEmptyHandle(void);
EXTERN_API(void) DisposeHandle(Handle h);
EXTERN_API(Size) GetHandleSize(Handle h);
/* Both answer true when MemError() is noErr afterwards. */
EXTERN_API(Boolean) SetHandleSize(Handle h, Size newSize);
EXTERN_API(Boolean) ReallocateHandle(Handle h, Size byteCount);
EXTERN_API(void) EmptyHandle(Handle h);
EXTERN_API(void) HLock(Handle h);
EXTERN_API(void) HUnlock(Handle h);
EXTERN_API(void) HPurge(Handle h);
EXTERN_API(void) HNoPurge(Handle h);
EXTERN_API(void) HSetRBit(Handle h);
EXTERN_API(void) HClrRBit(Handle h);
EXTERN_API(void) HSetCBit(Handle h);
EXTERN_API(SInt8) HGetState(Handle h);
EXTERN_API(void) HSetState(Handle h, SInt8 flags);
EXTERN_API(Handle) RecoverHandle(Ptr p);
EXTERN_API(OSErr) HandToHand(Handle* theHndl);
EXTERN_API(OSErr) PtrToHand(const void* srcPtr, Handle* dstHndl, long size);
EXTERN_API(OSErr) PtrToXHand(const void* srcPtr, Handle dstHndl, long size);
EXTERN_API(OSErr) HandAndHand(Handle hand1, Handle hand2);
EXTERN_API(OSErr) PtrAndHand(const void* ptr1, Handle hand2, long size);
EXTERN_API(void) MoreMasters(void);
EXTERN_API(Handle) TempNewHandle(Size logicalSize, OSErr* resultCode);
EXTERN_API(void) TempDisposeHandle(Handle h, OSErr* resultCode);
EXTERN_API(OSErr) HoldMemory(void* address, unsigned long count);
EXTERN_API(OSErr) UnholdMemory(void* address, unsigned long count);

/* ---- Pointers ------------------------------------------------------------- */

EXTERN_API(Ptr) NewPtr(Size byteCount);
EXTERN_API(Ptr) NewPtrClear(Size byteCount);
EXTERN_API(Ptr) NewPtrSys(Size byteCount);
EXTERN_API(Ptr) NewPtrSysClear(Size byteCount);
EXTERN_API(void) DisposePtr(Ptr p);
EXTERN_API(Size) GetPtrSize(Ptr p);
/* Resizes in place only; true when MemError() is noErr afterwards. */
EXTERN_API(Boolean) SetPtrSize(Ptr p, Size newSize);

/* ---- Zones and memory figures --------------------------------------------- */

EXTERN_API(THz) GetZone(void);
EXTERN_API(THz) ApplicationZone(void);
EXTERN_API(THz) HandleZone(Handle h);
EXTERN_API(THz) SystemZone(void);
EXTERN_API(Handle) GZSaveHnd(void);
EXTERN_API(Ptr) TopMem(void);
EXTERN_API(long) TempFreeMem(void);
EXTERN_API(void) InitZone(GrowZoneUPP pgrowZone, short cmoreMasters, void* limitPtr, void* startPtr);
EXTERN_API(void) SetZone(THz hz);
EXTERN_API(void) SetApplLimit(void* zoneLimit);
EXTERN_API(void) MaxApplZone(void);
EXTERN_API(void) ReserveMem(Size cbNeeded);
EXTERN_API(long) FreeMem(void);
EXTERN_API(long) MaxBlock(void);
EXTERN_API(void) PurgeSpace(SInt32* total, SInt32* contig);
EXTERN_API(Size) MaxMem(Size* grow);
EXTERN_API(Size) CompactMem(Size cbNeeded);
EXTERN_API(void) PurgeMem(Size cbNeeded);
EXTERN_API(long) StackSpace(void);
EXTERN_API(Ptr) GetApplLimit(void);
EXTERN_API(void) SetGrowZone(GrowZoneUPP growZone);
EXTERN_API(OSErr) MemError(void);
EXTERN_API(void) BlockMove(const void* srcPtr, void* destPtr, Size byteCount);
EXTERN_API(void) BlockMoveData(const void* srcPtr, void* destPtr, Size byteCount);

/* ---- The library's own memory calls --------------------------------------- */

/* Switches the memory limit on or off. With it on, requests of at least
   `threshold` bytes purge and ask the grow-zone procedure before the library
   holds more than `limit` bytes or `maxBlocks` system blocks (0: 0x7FFF). */
EXTERN_API(void) TBX_SetMemoryLimits(Boolean enabled, long limit, long threshold, short maxBlocks);
/* Refreshes the system memory status and stores the figures into the
   pointers that are not nil; `held` is what the library holds. */
EXTERN_API(void) TBX_ComputeMemorySize(unsigned long* totalPageFile, unsigned long* availPageFile,
                                       unsigned long* totalPhys, unsigned long* availPhys,
                                       unsigned long* held);
/* Percentage of free system resources of kind 0 (both), 1 (GDI) or 2 (USER). */
EXTERN_API(short) TBX_GetFreeSystemResources(short kind);
/* Checks every small-block segment; 1 when sound (or checking is off). */
EXTERN_API(short) TBX_MemCheck(void);
EXTERN_API(void) TBX_SetMemLimits(void);
EXTERN_API(void) TBX_CheckMacHeap(void);
EXTERN_API(void) TBX_ATHCA(void);
EXTERN_API(long) xInitMemManDLL(void);

/* Older names. */
#define DisposHandle(h) DisposeHandle(h)
#define DisposPtr(p) DisposePtr(p)
#define ResrvMem(cb) ReserveMem(cb)
#define ApplicZone() ApplicationZone()

TBX_EXTERN_C_END

/* BEGIN long out-parameters (tools/long_out_params.py) */
#ifndef TBX_NO_TOOLBOX_NAMES
#ifdef __cplusplus
extern "C++" {
template <class T0>
inline Size MaxMem(T0* grow) {
  TBX_Out32<T0> grow32(grow);
  return MaxMem(grow32.s());
}
template <class T0, class T1>
inline void PurgeSpace(T0* total, T1* contig) {
  TBX_Out32<T0> total32(total);
  TBX_Out32<T1> contig32(contig);
  PurgeSpace(total32.s(), contig32.s());
}
}
#elif defined(TBX_OUT_KIND)
static __inline__ Size TBX_MaxMem32(void* grow, int growKind) {
  SInt32 grow32 = (SInt32)TBX_LoadOut32(grow, growKind);
  Size result = (MaxMem)(grow != 0 ? &grow32 : 0);
  TBX_StoreOut32(grow, growKind, (SInt32)grow32);
  return result;
}
#define MaxMem(grow) TBX_MaxMem32(TBX_OUT_PTR(grow), TBX_OUT_KIND(grow))
static __inline__ void TBX_PurgeSpace32(void* total, int totalKind, void* contig, int contigKind) {
  SInt32 total32 = (SInt32)TBX_LoadOut32(total, totalKind);
  SInt32 contig32 = (SInt32)TBX_LoadOut32(contig, contigKind);
  (PurgeSpace)(total != 0 ? &total32 : 0, contig != 0 ? &contig32 : 0);
  TBX_StoreOut32(total, totalKind, (SInt32)total32);
  TBX_StoreOut32(contig, contigKind, (SInt32)contig32);
}
#define PurgeSpace(total, contig) TBX_PurgeSpace32(TBX_OUT_PTR(total), TBX_OUT_KIND(total), TBX_OUT_PTR(contig), TBX_OUT_KIND(contig))
#endif
#endif
/* END long out-parameters */

#endif
