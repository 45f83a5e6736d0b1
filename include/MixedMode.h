/*
 * MixedMode.h: routine descriptors. Procedures are called directly here,
 * so a descriptor is the procedure itself.
 */
#ifndef TBX_MIXEDMODE_H
#define TBX_MIXEDMODE_H

#include "MacTypes.h"

typedef UInt32 ProcInfoType;
typedef SInt8 ISAType;
enum { kM68kISA = 0, kPowerPCISA = 1 };
enum { kPascalStackBased = 0, kCStackBased = 1, kRegisterBased = 2 };
#define GetCurrentISA() ((ISAType)kPowerPCISA)
#define GetCurrentArchitecture() ((ISAType)kPowerPCISA)

#define NewRoutineDescriptor(theProc, theProcInfo, theISA) ((UniversalProcPtr)(theProc))
#define DisposeRoutineDescriptor(theProcPtr) ((void)(theProcPtr))
#define NewRoutineDescriptorTrap NewRoutineDescriptor
#define DisposeRoutineDescriptorTrap DisposeRoutineDescriptor

#endif
