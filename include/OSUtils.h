/*
 * OSUtils.h: operating-system utilities: the debugger calls, delays and the
 * beep, the clock, the environment records, and the calls kept only so that
 * applications link (they report themselves or do nothing).
 */
#ifndef TBX_OSUTILS_H
#define TBX_OSUTILS_H

#include "MacTypes.h"

TBX_EXTERN_C_BEGIN

#pragma pack(push, 2)

#ifndef TBX_DATETIMEREC_DEFINED
#define TBX_DATETIMEREC_DEFINED
typedef struct DateTimeRec {
  short year;
  short month; /* 1-12 */
  short day;
  short hour;
  short minute;
  short second;
  short dayOfWeek; /* 1 = Sunday */
} DateTimeRec;
#endif

typedef struct SysEnvRec {
  short environsVersion;
  short machineType;
  short systemVersion;
  short processor;
  Boolean hasFPU;
  Boolean hasColorQD;
  short keyBoardType;
  short atDrvrVersNum;
  short sysVRefNum;
} SysEnvRec;
typedef SysEnvRec* SysEnvRecPtr;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(DateTimeRec) == 14, "DateTimeRec is 14 bytes");
static_assert(sizeof(SysEnvRec) == 16, "SysEnvRec is 16 bytes");
#endif

/* Debugger calls. DebugStr returns the message box answer, or 0. */
EXTERN_API(SInt32) DebugStr(ConstStr255Param debuggerMsg);
EXTERN_API(void) Debugger(void);
EXTERN_API(void) SysError(short errorCode);

/* Waits until the tick count (system milliseconds / 16) has advanced by
   `numTicks`; returns the ticks waited. */
EXTERN_API(SInt32) Delay(SInt32 numTicks, UInt32* finalTicks);
EXTERN_API(void) SysBeep(short duration);

/* Local time in seconds since 1 January 1904. */
EXTERN_API(void) GetDateTime(UInt32* secs);
EXTERN_API(OSErr) ReadDateTime(UInt32* secs);
EXTERN_API(OSErr) SetDateTime(UInt32 secs);
EXTERN_API(void) GetTime(DateTimeRec* d);

EXTERN_API(OSErr) SysEnvirons(short versionRequested, SysEnvRec* theWorld);
EXTERN_API(void) Environs(short* rom, short* machine);

EXTERN_API(SInt32) SetCurrentA5(void);
EXTERN_API(SInt32) SetA5(SInt32 newA5);

/* Kept so that applications link: they report themselves and return 0. */
EXTERN_API(UInt32) KeyTranslate(const void* transData, UInt16 keycode, UInt32* state);
EXTERN_API_C(SInt32) CallPascal(void* procedure, ...);
EXTERN_API_C(SInt32) CallPascalB(void* procedure, ...);
EXTERN_API_C(SInt32) CallPascalW(void* procedure, ...);
EXTERN_API_C(SInt32) CallPascalL(void* procedure, ...);
EXTERN_API(void) ClearIntlResourceCache(void);

TBX_EXTERN_C_END

#endif
