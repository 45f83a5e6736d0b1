/*
 * Traps.h: the trap table. Twenty-seven Toolbox routines dispatch through a
 * slot that an application may patch; a few more trap numbers only answer
 * that they are implemented.
 */
#ifndef TBX_TRAPS_H
#define TBX_TRAPS_H

#include "MacTypes.h"

TBX_EXTERN_C_BEGIN

typedef SInt8 TrapType;
enum {
  OSTrap = 0,
  ToolTrap = 1,
  kOSTrapType = 0,
  kToolboxTrapType = 1
};

enum {
  _Unimplemented = 0xA89F,
  _WaitNextEvent = 0xA860,
  _GetNextEvent = 0xA970,
  _SystemTask = 0xA9B4,
  _Gestalt = 0xA1AD
};

/* The procedure in a patchable trap's slot; a trap that only counts as
   implemented gives its own number; any other gives -1. */
EXTERN_API(UniversalProcPtr) NGetTrapAddress(UInt16 trapNum, TrapType tTyp);
EXTERN_API(UniversalProcPtr) GetTrapAddress(UInt16 trapNum);
EXTERN_API(UniversalProcPtr) GetToolboxTrapAddress(UInt16 trapNum);
/* Installs `trapAddr` in a patchable trap's slot (nil: the library's own
   routine again). Other traps are left alone. */
EXTERN_API(void) NSetTrapAddress(UniversalProcPtr trapAddr, UInt16 trapNum, TrapType tTyp);
EXTERN_API(void) SetTrapAddress(UniversalProcPtr trapAddr, UInt16 trapNum);

/* The desk-accessory time slice: the message pump does that work here. */
EXTERN_API(void) SystemTask(void);

TBX_EXTERN_C_END

#endif
