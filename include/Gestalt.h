/*
 * Gestalt.h: the environment query by four-character selector.
 */
#ifndef TBX_GESTALT_H
#define TBX_GESTALT_H

#include "MacTypes.h"

TBX_EXTERN_C_BEGIN

/* Selectors, as the 32-bit values of their four characters. */
enum {
  gestaltVersion = 0x76657273,          /* 'vers' */
  gestaltMachineType = 0x6D616368,      /* 'mach' */
  gestaltSystemVersion = 0x73797376,    /* 'sysv' */
  gestaltProcessorType = 0x70726F63,    /* 'proc' */
  gestaltFPUType = 0x66707520,          /* 'fpu ' */
  gestaltQuickdrawVersion = 0x71642020, /* 'qd  ' */
  gestaltKeyboardType = 0x6B626420,     /* 'kbd ' */
  gestaltScriptMgrVersion = 0x73637269, /* 'scri' */
  gestaltTextEditVersion = 0x74652020,  /* 'te  ' */
  gestaltFindFolderAttr = 0x666F6C64,   /* 'fold' */
  gestaltAppleTalkVersion = 0x61746C6B, /* 'atlk' */
  gestaltHardwareAttr = 0x68647772,     /* 'hdwr' */
  gestaltOSAttr = 0x6F732020,           /* 'os  ' */
  gestaltEditionMgrAttr = 0x6564746E,   /* 'edtn' */
  gestaltHelpMgrAttr = 0x68656C70,      /* 'help' */
  gestaltAliasMgrAttr = 0x616C6973,     /* 'alis' */
  gestaltPopupAttr = 0x706F7021,        /* 'pop!' */
  gestaltFontMgrAttr = 0x666F6E74       /* 'font' */
};

/* The response is 0 first; an unknown selector gives gestaltUndefSelectorErr. */
EXTERN_API(OSErr) Gestalt(OSType selector, SInt32* response);

TBX_EXTERN_C_END

/* BEGIN long out-parameters (tools/long_out_params.py) */
#ifndef TBX_NO_TOOLBOX_NAMES
#ifdef __cplusplus
extern "C++" {
template <class T0>
inline OSErr Gestalt(OSType selector, T0* response) {
  TBX_Out32<T0> response32(response);
  return Gestalt(selector, response32.s());
}
}
#elif defined(TBX_OUT_KIND)
static __inline__ OSErr TBX_Gestalt32(OSType selector, void* response, int responseKind) {
  SInt32 response32 = (SInt32)TBX_LoadOut32(response, responseKind);
  OSErr result = (Gestalt)(selector, response != 0 ? &response32 : 0);
  TBX_StoreOut32(response, responseKind, (SInt32)response32);
  return result;
}
#define Gestalt(selector, response) TBX_Gestalt32((selector), TBX_OUT_PTR(response), TBX_OUT_KIND(response))
#endif
#endif
/* END long out-parameters */

#endif
