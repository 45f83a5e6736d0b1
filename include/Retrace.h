/*
 * Retrace.h: vertical-blanking tasks, counted down by the message pump
 * while the mouse button is down and by TBX_VBL_Interrupt.
 */
#ifndef TBX_RETRACE_H
#define TBX_RETRACE_H

#include "MacTypes.h"

TBX_EXTERN_C_BEGIN

typedef void (*VBLProcPtr)(void);
typedef VBLProcPtr VBLUPP;

#pragma pack(push, 2)
typedef struct VBLTask {
  QElemPtr qLink;
  SInt16 qType;
  VBLUPP vblAddr;
  SInt16 vblCount;
  SInt16 vblPhase;
} VBLTask;
typedef VBLTask* VBLTaskPtr;
#pragma pack(pop)

enum { vType = 1 };

/* Installing a task that is already installed is refused with qErr. */
EXTERN_API(OSErr) VInstall(QElemPtr vblTaskPtr);
EXTERN_API(OSErr) VRemove(QElemPtr vblTaskPtr);

#ifndef TBX_NO_TOOLBOX_NAMES
#define NewVBLProc(userRoutine) (userRoutine)
#define NewVBLUPP(userRoutine) (userRoutine)
#endif

TBX_EXTERN_C_END

#endif
