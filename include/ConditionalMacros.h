/*
 * ConditionalMacros.h: the compile-time switches classic sources test. The
 * host is neither a 68000 nor a PowerPC; calls are made directly.
 */
#ifndef TBX_CONDITIONALMACROS_H
#define TBX_CONDITIONALMACROS_H

#include "MacTypes.h"

#ifndef TARGET_CPU_68K
#define TARGET_CPU_68K 0
#define TARGET_CPU_PPC 0
#endif
#ifndef TARGET_OS_MAC
#define TARGET_OS_MAC 1
#define TARGET_OS_WIN32 0
#endif
#ifndef TARGET_RT_LITTLE_ENDIAN
#define TARGET_RT_LITTLE_ENDIAN 1
#define TARGET_RT_BIG_ENDIAN 0
#endif
#ifndef GENERATINGPOWERPC
#define GENERATINGPOWERPC 0
#define GENERATING68K 0
#define GENERATINGCFM 0
#endif
#ifndef USESROUTINEDESCRIPTORS
#define USESROUTINEDESCRIPTORS 0
#endif
#ifndef SystemSevenOrLater
#define SystemSevenOrLater 1
#endif
#ifndef OLDROUTINENAMES
#define OLDROUTINENAMES 1
#endif
#ifndef OLDROUTINELOCATIONS
#define OLDROUTINELOCATIONS 0
#endif

#endif
