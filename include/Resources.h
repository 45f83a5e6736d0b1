/*
 * Resources.h: the Resource Manager. Resource files are separate host files
 * in the Macintosh resource-fork format; resource data is converted to host
 * order when loaded and back when written (TBXLib.h, TBX_ByteSwap_Code).
 */
#ifndef TBX_RESOURCES_H
#define TBX_RESOURCES_H

#include "MacTypes.h"

/* Opens the C-linkage block around every declaration below and is paired with the TBX_EXTERN_C_END
   after TBX_CodeResource. */
TBX_EXTERN_C_BEGIN

struct FSSpec;

/* Resource attributes (GetResAttrs, SetResAttrs). */
enum {
  /* Each attribute has a bit number and, below, a mask equal to 1 shifted by that number, e.g.
     resLocked 16 = 1 << resLockedBit (4); resSysRefBit has no mask of its own. */
  resSysRefBit = 7,
  resSysHeapBit = 6,
  resPurgeableBit = 5,
  resLockedBit = 4,
  resProtectedBit = 3,
  resPreloadBit = 2,
  resChangedBit = 1,

  resSysHeap = 64,
  resPurgeable = 32,
  resLocked = 16,
  resProtected = 8,
  resPreload = 4,
  resChanged = 2
};

/* Resource file attributes (GetResFileAttrs, SetResFileAttrs). */
enum {
  /* Same pattern for the whole file: mapReadOnly 128 = 1 << 7 and mapChanged 32 = 1 << 5. */
  mapReadOnlyBit = 7,
  mapCompactBit = 6,
  mapChangedBit = 5,

  mapReadOnly = 128,
  mapCompact = 64,
  mapChanged = 32
};

/* Code resources the application supplies as native procedures. */
enum {
  /* Values for the op argument of TBX_CodeResource, which pairs a resource type and ID with a
     native ProcPtr. */
  kCodeResourceRemove = 0,
  kCodeResourceRegister = 1,
  kCodeResourceClearAll = 2,
  kCodeResourceFind = 3,
  kCodeResourceUnregister = 4,
  kCodeResourceIsRegistered = 5
};

/* ---- Files and the chain --------------------------------------------------- */
EXTERN_API(short) InitResources(void);
/* Each open call returns a short reference number of the kind CloseResFile, UseResFile,
   UpdateResFile and the attribute calls take. */
EXTERN_API(short) OpenResFile(ConstStr255Param fileName);
EXTERN_API(short) OpenRFPerm(ConstStr255Param fileName, short vRefNum, SInt8 permission);
EXTERN_API(short) HOpenResFile(short vRefNum, long dirID, ConstStr255Param fileName, SInt8 permission);
EXTERN_API(short) FSpOpenResFile(const struct FSSpec* fileSpec, SInt8 permission);
EXTERN_API(void) FSpCreateResFile(const struct FSSpec* fileSpec, OSType creator, OSType fileType, ScriptCode scriptTag);
EXTERN_API(void) CloseResFile(short refNum);
EXTERN_API(void) UseResFile(short refNum);
EXTERN_API(short) CurResFile(void);
EXTERN_API(short) HomeResFile(Handle theResource);
/* Reports the result of the most recent Resource Manager call, so check it right after the call
   whose failure matters. */
EXTERN_API(OSErr) ResError(void);
EXTERN_API(void) SetResLoad(Boolean load);
EXTERN_API(void) SetResPurge(Boolean install);
EXTERN_API(short) GetResFileAttrs(short refNum);

/* ---- Finding and loading --------------------------------------------------- */
EXTERN_API(Handle) GetResource(ResType theType, short theID);
/* The calls with a 1 in their name search only the current resource file, not the whole chain of
   open files. */
EXTERN_API(Handle) Get1Resource(ResType theType, short theID);
EXTERN_API(Handle) RGetResource(ResType theType, short theID);
EXTERN_API(Handle) GetNamedResource(ResType theType, ConstStr255Param name);
EXTERN_API(Handle) Get1NamedResource(ResType theType, ConstStr255Param name);
/* Following the Toolbox convention, indices count from 1 up to the matching CountResources or
   Count1Resources result. */
EXTERN_API(Handle) GetIndResource(ResType theType, short index);
EXTERN_API(Handle) Get1IndResource(ResType theType, short index);
EXTERN_API(short) CountResources(ResType theType);
EXTERN_API(short) Count1Resources(ResType theType);
EXTERN_API(short) CountTypes(void);
EXTERN_API(short) Count1Types(void);
EXTERN_API(void) GetIndType(ResType* theType, short index);
EXTERN_API(void) Get1IndType(ResType* theType, short index);
/* LoadResource under the shortened name: Windows has a LoadResource. */
EXTERN_API(void) LoadResourc(Handle theResource);
/* ReleaseResource frees the data and drops the handle from the map, while DetachResource keeps the
   data and makes the handle independent of the file. */
EXTERN_API(void) ReleaseResource(Handle theResource);
EXTERN_API(void) DetachResource(Handle theResource);
EXTERN_API(void) GetResInfo(Handle theResource, short* theID, ResType* theType, Str255 name);
EXTERN_API(short) GetResAttrs(Handle theResource);
EXTERN_API(long) SizeRsrc(Handle theResource);
EXTERN_API(long) GetResourceSizeOnDisk(Handle theResource);
EXTERN_API(long) GetMaxResourceSize(Handle theResource);
/* Offset and count are in bytes within the resource data and let a large resource be read or
   written without loading it whole. */
EXTERN_API(void) ReadPartialResource(Handle theResource, long offset, void* buffer, long count);
EXTERN_API(void) WritePartialResource(Handle theResource, long offset, const void* buffer, long count);
EXTERN_API(void) SetResourceSize(Handle theResource, long newSize);

/* ---- Creating and writing -------------------------------------------------- */
EXTERN_API(void) CreateResFile(ConstStr255Param fileName);
EXTERN_API(void) HCreateResFile(short vRefNum, long dirID, ConstStr255Param fileName);
/* The handle becomes a resource of the current file, and changes reach disk through WriteResource
   or UpdateResFile. */
EXTERN_API(void) AddResource(Handle theData, ResType theType, short theID, ConstStr255Param name);
EXTERN_API(void) ChangedResource(Handle theResource);
EXTERN_API(void) RemoveResource(Handle theResource);
EXTERN_API(void) SetResInfo(Handle theResource, short theID, ConstStr255Param name);
EXTERN_API(void) SetResAttrs(Handle theResource, short attrs);
EXTERN_API(void) SetResFileAttrs(short refNum, short attrs);
/* Returns an ID that no resource of the given type is using yet, for use with AddResource. */
EXTERN_API(short) UniqueID(ResType theType);
EXTERN_API(short) Unique1ID(ResType theType);
EXTERN_API(void) WriteResource(Handle theResource);
EXTERN_API(void) UpdateResFile(short refNum);

/* ---- Native procedures in place of code resources -------------------------- */
EXTERN_API(ProcPtr) TBX_CodeResource(short op, ResType type, short id, ProcPtr proc);

/* Closes the C-linkage block; the Toolbox-name macros that follow stay outside it. */
TBX_EXTERN_C_END

/* Toolbox names of the calls exported under shortened names, and older
   names. */
#ifndef TBX_NO_TOOLBOX_NAMES
#define LoadResource LoadResourc
#define SizeResource SizeRsrc
#define MaxSizeRsrc GetMaxResourceSize
#define RmveResource RemoveResource
#endif

#endif
