/*
 * Scrap.h: the Scrap Manager, over the clipboard: the application's scrap
 * procedure decides, format by format, what each call means for its data.
 */
#ifndef TBX_SCRAP_H
#define TBX_SCRAP_H

#include "MacTypes.h"

/* The scrap information record. The library keeps no scrap data of its
   own: scrapSize and scrapHandle stay 0 (both 32-bit, as published). */
#pragma pack(push, 2)
typedef struct ScrapStuff {
  SInt32 scrapSize;
  UInt32 scrapHandle;
  SInt16 scrapCount;
  SInt16 scrapState;
  StringPtr scrapName;
} ScrapStuff;
#pragma pack(pop)
typedef ScrapStuff* PScrapStuff;
typedef ScrapStuff* ScrapStuffPtr;

#ifdef __cplusplus
static_assert(offsetof(ScrapStuff, scrapName) == 12, "ScrapStuff layout");
#endif

/* The operations the scrap procedure is called with. */
enum {
  kScrapProcGet = 0,
  kScrapProcPut = 1,
  kScrapProcChanged = 2,
  kScrapProcSuspend = 3,
  kScrapProcResume = 4
};

TBX_EXTERN_C_BEGIN

EXTERN_API(PScrapStuff) InfoScrap(void);
EXTERN_API(SInt32) ZeroScrap(void);
EXTERN_API(SInt32) GetScrap(Handle destination, ResType type, SInt32* offset);
EXTERN_API(SInt32) PutScrap(SInt32 length, ResType type, const void* source);
EXTERN_API(SInt32) LoadScrap(void);
EXTERN_API(SInt32) LodeScrap(void);
EXTERN_API(SInt32) UnloadScrap(void);
EXTERN_API(SInt32) UnlodeScrap(void);
/* The application calls it when the clipboard changed (WM_DRAWCLIPBOARD). */
EXTERN_API(void) TBX_DrawClipboard(void);
/* The hand-offs of an application switch (TBX_ActivateApp): suspending
   (`resuming` 0) or resuming. The scrap procedure is told, and the call
   returns, whether the scrap changed since the last resume (or since the
   start, before the first). */
EXTERN_API(Boolean) TBX_ScrapActivate(Boolean resuming);

TBX_EXTERN_C_END

/* BEGIN long out-parameters (tools/long_out_params.py) */
#ifndef TBX_NO_TOOLBOX_NAMES
#ifdef __cplusplus
extern "C++" {
template <class T0>
inline SInt32 GetScrap(Handle destination, ResType type, T0* offset) {
  TBX_Out32<T0> offset32(offset);
  return GetScrap(destination, type, offset32.s());
}
}
#elif defined(TBX_OUT_KIND)
static __inline__ SInt32 TBX_GetScrap32(Handle destination, ResType type, void* offset, int offsetKind) {
  SInt32 offset32 = (SInt32)TBX_LoadOut32(offset, offsetKind);
  SInt32 result = (GetScrap)(destination, type, offset != 0 ? &offset32 : 0);
  TBX_StoreOut32(offset, offsetKind, (SInt32)offset32);
  return result;
}
#define GetScrap(destination, type, offset) TBX_GetScrap32((destination), (type), TBX_OUT_PTR(offset), TBX_OUT_KIND(offset))
#endif
#endif
/* END long out-parameters */

#endif
