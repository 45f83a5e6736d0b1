/*
 * QDOffscreen.h: graphics worlds, the offscreen graphics ports whose pixels
 * live in memory the application can reach through GetPixBaseAddr.
 */
#ifndef TBX_QDOFFSCREEN_H
#define TBX_QDOFFSCREEN_H

#include "MacTypes.h"
#include "Quickdraw.h"

/* Opens the C-linkage block that TBX_EXTERN_C_END closes after GDeviceChanged. */
TBX_EXTERN_C_BEGIN

typedef CGrafPtr GWorldPtr;
/* A 32-bit set of single-bit flags, wide enough for gwFlagErr in the top bit. */
typedef UInt32 GWorldFlags;

/* Each constant is one bit, so flags are combined with OR; for example, pixelsPurgeable |
   pixelsLocked is 0x40 | 0x80 = 0xC0. */
enum {
  /* NewGWorld and UpdateGWorld flags */
  pixPurge = 1L << 0,
  noNewDevice = 1L << 1,
  useTempMem = 1L << 2,
  keepLocal = 1L << 3,
  pixelsPurgeable = 1L << 6,
  pixelsLocked = 1L << 7,
  mapPix = 1L << 16,
  newDepth = 1L << 17,
  alignPix = 1L << 18,
  newRowBytes = 1L << 19,
  reallocPix = 1L << 20,
  clipPix = 1L << 28,
  stretchPix = 1L << 29,
  ditherPix = 1L << 30
};
/* Beyond the range of an enumerator in C. */
#define gwFlagErr ((GWorldFlags)0x80000000UL)

/* Writes the new world through offscreenGWorld; with GetGWorld and SetGWorld a caller saves the
   current port and device, draws into the world and then restores them. */
EXTERN_API(short) NewGWorld(GWorldPtr* offscreenGWorld, short pixelDepth, const Rect* boundsRect,
                            CTabHandle cTable, GDHandle aGDevice, GWorldFlags flags);
EXTERN_API(void) DisposeGWorld(GWorldPtr offscreenGWorld);
EXTERN_API(void) GetGWorld(CGrafPtr* port, GDHandle* gdh);
EXTERN_API(void) SetGWorld(CGrafPtr port, GDHandle gdh);
/* Returns GWorldFlags rather than an error code; gwFlagErr is a value of that type, so the result
   can be tested against it. */
EXTERN_API(GWorldFlags) UpdateGWorld(GWorldPtr* offscreenGWorld, short pixelDepth, const Rect* boundsRect,
                                     CTabHandle cTable, GDHandle aGDevice, GWorldFlags flags);
EXTERN_API(PixMapHandle) GetGWorldPixMap(GWorldPtr offscreenGWorld);
/* Returns a Boolean, so a caller can test the result before reading pixels through GetPixBaseAddr. */
EXTERN_API(Boolean) LockPixels(PixMapHandle pm);
EXTERN_API(void) UnlockPixels(PixMapHandle pm);
EXTERN_API(void) AllowPurgePixels(PixMapHandle pm);
EXTERN_API(void) NoPurgePixels(PixMapHandle pm);
/* Returns the same GWorldFlags type that SetPixelsState takes, so a state read here can be given
   back after LockPixels or NoPurgePixels. */
EXTERN_API(GWorldFlags) GetPixelsState(PixMapHandle pm);
EXTERN_API(void) SetPixelsState(PixMapHandle pm, GWorldFlags state);
EXTERN_API(Ptr) GetPixBaseAddr(PixMapHandle pm);
EXTERN_API(void) CTabChanged(CTabHandle ctab);
EXTERN_API(void) PortChanged(GrafPtr port);
EXTERN_API(void) GDeviceChanged(GDHandle gdh);

/* Closes C linkage. */
TBX_EXTERN_C_END

#endif
