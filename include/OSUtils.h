/*
 * OSUtils.h: operating-system utilities: the debugger calls, delays and the
 * beep, the clock, the environment records, and the calls kept only so that
 * applications link (they report themselves or do nothing).
 */
#ifndef TBX_OSUTILS_H
#define TBX_OSUTILS_H

#include "MacTypes.h"

/* Opens a C-linkage block for the records and calls, which TBX_EXTERN_C_END closes before the C++
   templates. */
TBX_EXTERN_C_BEGIN

#pragma pack(push, 2)

#ifndef TBX_DATETIMEREC_DEFINED
#define TBX_DATETIMEREC_DEFINED
typedef struct DateTimeRec {
  /* The guard lets another header supply the same record first without a redefinition. There are
     seven shorts, so the record is 14 bytes, as the static_assert below checks. */
  short year;
  short month; /* 1-12 */
  short day;
  short hour;
  short minute;
  short second;
  short dayOfWeek; /* 1 = Sunday */
} DateTimeRec;
#endif

/* Four shorts (8 bytes), two Booleans (2) and three shorts (6) give the 16 bytes asserted below at
   2-byte packing. */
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
/* These asserts catch any change in packing or field types, since applications copy these records
   whole. */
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

/* Fills theWorld, the 16-byte record above, and reports an OSErr. */
EXTERN_API(OSErr) SysEnvirons(short versionRequested, SysEnvRec* theWorld);
EXTERN_API(void) Environs(short* rom, short* machine);

EXTERN_API(SInt32) SetCurrentA5(void);
EXTERN_API(SInt32) SetA5(SInt32 newA5);

/* Kept so that applications link: they report themselves and return 0. */
EXTERN_API(UInt32) KeyTranslate(const void* transData, UInt16 keycode, UInt32* state);
/* Declared with EXTERN_API_C because a variadic procedure can only use the C calling convention. */
EXTERN_API_C(SInt32) CallPascal(void* procedure, ...);
EXTERN_API_C(SInt32) CallPascalB(void* procedure, ...);
EXTERN_API_C(SInt32) CallPascalW(void* procedure, ...);
EXTERN_API_C(SInt32) CallPascalL(void* procedure, ...);
EXTERN_API(void) ClearIntlResourceCache(void);

TBX_EXTERN_C_END

/* BEGIN long out-parameters (tools/long_out_params.py) */
#ifndef TBX_NO_TOOLBOX_NAMES
#ifdef __cplusplus
extern "C++" {
/* In C++ each call gets a template overload for any pointer type T0, such as a long that is wider
   than 32 bits. TBX_Out32 wraps the caller's pointer, and its u() supplies the UInt32 pointer the
   exported call is declared with. The wrapper is a local, so it lives until the overload returns. */
template <class T0>
inline SInt32 Delay(SInt32 numTicks, T0* finalTicks) {
  TBX_Out32<T0> finalTicks32(finalTicks);
  return Delay(numTicks, finalTicks32.u());
}
/* Same wrapping as Delay's, for the seconds count. */
template <class T0>
inline void GetDateTime(T0* secs) {
  TBX_Out32<T0> secs32(secs);
  GetDateTime(secs32.u());
}
template <class T0>
inline OSErr ReadDateTime(T0* secs) {
  TBX_Out32<T0> secs32(secs);
  return ReadDateTime(secs32.u());
}
template <class T0>
inline UInt32 KeyTranslate(const void* transData, UInt16 keycode, T0* state) {
  TBX_Out32<T0> state32(state);
  return KeyTranslate(transData, keycode, state32.u());
}
}
#elif defined(TBX_OUT_KIND)
/* The C form of the wrapper. TBX_LoadOut32 reads the caller's value, of the width named by the
   kind, into a 32-bit local. The parenthesized (Delay) calls the function, not the function-like
   macro below. A null pointer is passed on as null, and TBX_StoreOut32 then writes the local back. */
static __inline__ SInt32 TBX_Delay32(SInt32 numTicks, void* finalTicks, int finalTicksKind) {
  UInt32 finalTicks32 = (UInt32)TBX_LoadOut32(finalTicks, finalTicksKind);
  SInt32 result = (Delay)(numTicks, finalTicks != 0 ? &finalTicks32 : 0);
  TBX_StoreOut32(finalTicks, finalTicksKind, (SInt32)finalTicks32);
  return result;
}
/* Defined after the helper; TBX_OUT_PTR and TBX_OUT_KIND turn the caller's argument into the
   pointer and width kind that the helper takes. */
#define Delay(numTicks, finalTicks) TBX_Delay32((numTicks), TBX_OUT_PTR(finalTicks), TBX_OUT_KIND(finalTicks))
/* Same load, call and store sequence as TBX_Delay32, with no result to return. */
static __inline__ void TBX_GetDateTime32(void* secs, int secsKind) {
  UInt32 secs32 = (UInt32)TBX_LoadOut32(secs, secsKind);
  (GetDateTime)(secs != 0 ? &secs32 : 0);
  TBX_StoreOut32(secs, secsKind, (SInt32)secs32);
}
#define GetDateTime(secs) TBX_GetDateTime32(TBX_OUT_PTR(secs), TBX_OUT_KIND(secs))
/* Returns ReadDateTime's OSErr after the store, so the caller sees both the value and the error. */
static __inline__ OSErr TBX_ReadDateTime32(void* secs, int secsKind) {
  UInt32 secs32 = (UInt32)TBX_LoadOut32(secs, secsKind);
  OSErr result = (ReadDateTime)(secs != 0 ? &secs32 : 0);
  TBX_StoreOut32(secs, secsKind, (SInt32)secs32);
  return result;
}
#define ReadDateTime(secs) TBX_ReadDateTime32(TBX_OUT_PTR(secs), TBX_OUT_KIND(secs))
/* state is loaded before the call and stored after it, so a value the caller placed there reaches
   KeyTranslate and the updated value comes back. */
static __inline__ UInt32 TBX_KeyTranslate32(const void* transData, UInt16 keycode, void* state, int stateKind) {
  UInt32 state32 = (UInt32)TBX_LoadOut32(state, stateKind);
  UInt32 result = (KeyTranslate)(transData, keycode, state != 0 ? &state32 : 0);
  TBX_StoreOut32(state, stateKind, (SInt32)state32);
  return result;
}
#define KeyTranslate(transData, keycode, state) TBX_KeyTranslate32((transData), (keycode), TBX_OUT_PTR(state), TBX_OUT_KIND(state))
#endif
#endif
/* END long out-parameters */

#endif
