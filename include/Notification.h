/*
 * Notification.h: the Notification Manager. The installed request's icon is
 * shown in the main window's frame.
 */
#ifndef TBX_NOTIFICATION_H
#define TBX_NOTIFICATION_H

#include "MacTypes.h"

TBX_EXTERN_C_BEGIN

enum { nmType = 8 };

struct NMRec;
typedef void (*NMProcPtr)(struct NMRec* nmReqPtr);
typedef NMProcPtr NMUPP;

#pragma pack(push, 2)
typedef struct NMRec {
  QElemPtr qLink;
  short qType;
  short nmFlags;
  SInt32 nmPrivate;
  short nmReserved;
  short nmMark;
  Handle nmIcon; /* a 32-byte 16 x 16 one-bit image */
  Handle nmSound;
  StringPtr nmStr;
  NMUPP nmResp;
  SInt32 nmRefCon;
} NMRec;
typedef NMRec* NMRecPtr;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(offsetof(NMRec, qType) == sizeof(void*), "NMRec layout");
#endif

/* Nil icon (or one shorter than 32 bytes): nmTypErr. */
EXTERN_API(OSErr) NMInstall(NMRecPtr nmReqPtr);
/* noErr when a notification was installed, else -1. */
EXTERN_API(OSErr) NMRemove(NMRecPtr nmReqPtr);

TBX_EXTERN_C_END

#endif
